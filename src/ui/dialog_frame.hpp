#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

namespace mg {

struct LauncherApp;

// The common frame of the name dialogs: a 400 x 250 window (or `size`) in the middle of the
// screen, owned by the UI root, not resizable, destroyed when closed. Not modal: several may be
// open together, and each reads only its own fields.
class NameDialog : public QWidget {
  public:
    NameDialog(LauncherApp& app, const QString& name, const QString& title,
               QSize size = QSize(400, 250));

  protected:
    LauncherApp& app_;
};

}  // namespace mg

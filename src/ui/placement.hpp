#pragma once

#include <QColor>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace mg {

// Where a placed widget sits in its parent: its anchor point at (relx, rely) of the parent plus
// an offset in pixels; its size a fraction of the parent's plus pixels, or its natural size.
struct Placement {
    double relx = 0.5;
    double rely = 0.5;
    int offset_x = 0;
    int offset_y = 0;
    double relwidth = 0;  // 0 with extra_width 0: the widget's natural width
    double relheight = 0;
    int extra_width = 0;
    int extra_height = 0;
    Qt::Alignment anchor = Qt::AlignCenter;  // which point of the widget sits there
};

// Places `widget` in its parent and keeps it there when the parent or the widget's natural
// size changes.
void place(QWidget* widget, const Placement& placement);

// Stacks widgets from the top (or from the bottom) of a parent, each centred horizontally, with
// padding above and below.
class Packer {
  public:
    explicit Packer(QWidget* parent);
    void top(QWidget* widget, int pad_above = 0, int pad_below = 0);
    void bottom(QWidget* widget, int pad_above = 0, int pad_below = 0);

  private:
    QVBoxLayout* layout_;
    QSpacerItem* stretch_;
};

// Background and text colour of a widget (no style sheet, so tests can read the palette).
void paint(QWidget* widget, const QColor& background, const QColor& foreground = Qt::white);

// A frame that only shows its background colour.
QWidget* make_frame(QWidget* parent, const QString& name, const QColor& background);

}  // namespace mg

// The floor for a Qt program on this machine: one empty window, shown and painted.
#include <QApplication>
#include <QWidget>

#include "first_paint.hpp"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QuitOnFirstPaint quit({});
    application.installEventFilter(&quit);
    QWidget window;
    window.resize(800, 500);
    window.setWindowTitle("Minimal");
    window.show();
    return application.exec();
}

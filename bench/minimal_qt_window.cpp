// The floor for a Qt program on this machine: one empty window, shown and painted.
// With --label the window holds one line of text, so the font machinery is paid for too.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "first_paint.hpp"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QuitOnFirstPaint quit({});
    application.installEventFilter(&quit);
    QWidget window;
    window.resize(800, 500);
    window.setWindowTitle("Minimal");
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
        new QLabel("Mossgrove Launcher", &window);
    }
    window.show();
    return application.exec();
}

#include <gtest/gtest.h>

#include <QApplication>

#include "ui/error_guard.hpp"

int main(int argc, char** argv) {
    // Offscreen unless the run names a platform (the Windows suite draws on Windows' own).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    mg::LauncherApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

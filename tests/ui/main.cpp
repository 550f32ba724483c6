#include <gtest/gtest.h>

#include <QApplication>

#include "ui/error_guard.hpp"

int main(int argc, char** argv) {
    // The build's platform for the window tests (offscreen; Windows' own for the Windows suite)
    // unless the run names one. Wine does not hand QT_QPA_PLATFORM on to Windows programs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", MG_UI_TEST_PLATFORM);
    }
    mg::LauncherApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

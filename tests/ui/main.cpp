#include <gtest/gtest.h>

#include <QApplication>

#include "platform/media_backend.hpp"
#include "ui/error_guard.hpp"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const auto backend = mg::preferred_media_backend()) {
        qputenv("QT_MEDIA_BACKEND", QByteArray::fromStdString(*backend));
    }
    mg::LauncherApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Pins the reduction to plain sampling, where pixel (x, y) of the result is pixel (4x, 4y) of the
 * source, on a generated picture and on the shipped one.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "ui/splash.hpp"

namespace mg {
namespace {

TEST(SplashPicture, KeepsEveryFourthPixelOfEveryFourthRowWithoutSmoothing) {
    QImage source(9, 5, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            source.setPixel(x, y, qRgb(x * 20, y * 40, 7));
        }
    }

    const QImage reduced = reduce_by_four(source);

    // Columns 0, 4, 8 and rows 0, 4 are kept, so 9 by 5 rounds up to 3 by 2.
    ASSERT_EQ(reduced.size(), QSize(3, 2));
    for (int y = 0; y < reduced.height(); ++y) {
        for (int x = 0; x < reduced.width(); ++x) {
            // Result pixel (2, 1) comes from source (8, 4), which holds 8 * 20 = 160 and 4 * 40 =
            // 160.
            EXPECT_EQ(reduced.pixel(x, y), qRgb(x * 80, y * 160, 7)) << x << "," << y;
        }
    }
}

TEST(SplashPicture, TheShippedSplashBecomesFourHundredByTwoHundredPixelForPixel) {
    const QImage shipped(MG_SHIPPED_DIR "/loading.png");
    const QImage reduced = reduce_by_four(shipped);
    ASSERT_EQ(reduced.size(), QSize(400, 200));
    for (const QPoint point : {QPoint(0, 0), QPoint(123, 45), QPoint(399, 199)}) {
        EXPECT_EQ(reduced.pixel(point), shipped.pixel(point * 4)) << point.x() << "," << point.y();
    }
}

}  // namespace
}  // namespace mg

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

    ASSERT_EQ(reduced.size(), QSize(3, 2));
    for (int y = 0; y < reduced.height(); ++y) {
        for (int x = 0; x < reduced.width(); ++x) {
            EXPECT_EQ(reduced.pixel(x, y), qRgb(x * 80, y * 160, 7)) << x << "," << y;
        }
    }
}

TEST(SplashPicture, TheShippedSplashBecomesFourHundredByTwoHundred) {
    const QImage reduced = reduce_by_four(QImage(MG_SHIPPED_DIR "/loading.png"));
    EXPECT_EQ(reduced.size(), QSize(400, 200));
}

}  // namespace
}  // namespace mg

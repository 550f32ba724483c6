/*
 * Checks how progress_of turns a byte count and a total into a whole-number bar and a title with
 * one decimal. The two are rounded separately: 163840 of 200000 gives bar 82 beside 81.9%. A
 * second test makes the title under a comma locale.
 */
#include "builds/download_progress.hpp"

#include <gtest/gtest.h>

#include <clocale>

namespace mg {
namespace {

TEST(DownloadProgress, BarRoundsHalvesToEvenAndTitleShowsOneDecimal) {
    struct Case {
        long long downloaded, total;
        int bar;
        std::string title;
    };
    const std::vector<Case> cases = {
        {81920, 200000, 41, "Chargement 41.0%"},   // 40.96
        {163840, 200000, 82, "Chargement 81.9%"},  // 81.92
        {200000, 200000, 100, "Chargement 100.0%"},
        {1, 8, 12, "Chargement 12.5%"},  // 12.5 goes down to even
        {3, 8, 38, "Chargement 37.5%"},  // 37.5 goes up to even
        {1, 200, 0, "Chargement 0.5%"},  // 0.5 goes down to 0
        {3, 200, 2, "Chargement 1.5%"},  // 1.5 goes up to 2
        {1, 3, 33, "Chargement 33.3%"},
        {2, 3, 67, "Chargement 66.7%"},
        {1, 1000000, 0, "Chargement 0.0%"},
    };
    for (const Case& c : cases) {
        const DownloadProgress progress = progress_of(c.downloaded, c.total);
        EXPECT_EQ(progress.bar, c.bar) << c.downloaded << "/" << c.total;
        EXPECT_EQ(progress.title, c.title) << c.downloaded << "/" << c.total;
    }
}

TEST(DownloadProgress, TitleKeepsItsDotUnderACommaLocale) {
    // A null locale only queries. The name is copied, since a later setlocale call may overwrite
    // the returned buffer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    const std::string title = progress_of(1, 8).title;
    // The locale belongs to the whole process, so it is restored before the check and does not
    // leak into later tests.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(title, "Chargement 12.5%");
}

}  // namespace
}  // namespace mg

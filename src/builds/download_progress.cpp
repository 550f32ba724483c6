#include "builds/download_progress.hpp"

#include <charconv>
#include <cmath>

namespace mg {
namespace {

// Halves go to the even neighbour whatever the floating-point rounding mode is.
int round_half_even(double value) {
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double rounded = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) {
        rounded = lower + 1.0;
    }
    return static_cast<int>(rounded);
}

// One decimal with a dot, whatever locale the process runs in.
std::string one_decimal(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

}  // namespace

DownloadProgress progress_of(long long downloaded, long long total) {
    DownloadProgress progress;
    progress.percent = static_cast<double>(downloaded) / static_cast<double>(total) * 100.0;
    progress.bar = round_half_even(progress.percent);
    progress.title = "Chargement " + one_decimal(progress.percent) + "%";
    return progress;
}

}  // namespace mg

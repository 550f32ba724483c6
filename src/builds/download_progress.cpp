#include "builds/download_progress.hpp"

#include <charconv>

#include "core/rounding.hpp"

namespace mg {
namespace {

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

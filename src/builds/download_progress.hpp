#pragma once

#include <string>

namespace mg {

// What the download window shows after `downloaded` of `total` bytes: the bar at the
// percentage rounded to a whole number (halves to even), the title "Chargement 41.0%".
struct DownloadProgress {
    double percent = 0;
    int bar = 0;
    std::string title;
};

DownloadProgress progress_of(long long downloaded, long long total);

}  // namespace mg

#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>

#include "builds/download_progress.hpp"
#include "core/stop_requested.hpp"

namespace mg {

// Pieces the body is written and shown in.
constexpr std::size_t archive_piece_size = 81920;

// A download that stays slower than `bytes_per_second` for `seconds` on end is given up.
struct SlowDownloadLimit {
    long bytes_per_second = 1024;
    long seconds = 60;
};

// Downloads `address` into `file` (created or emptied), verifying the server against
// `ca_bundle` when it is not empty (the system's certificates otherwise), printing the server and
// size lines, and calls `on_progress` after each piece written. Returns false, having printed
// "serveur down" and written nothing, when the final reply's status is not 200. A reply
// without a content-length fails right after its first piece is written. When `stop` is
// requested the transfer ends promptly and StopRequested is thrown. A body that arrives slower
// than `slow_limit` ends in an HttpError ErrorKind::timeout that says so. Throws LauncherError.
bool download_archive(const std::string& address, const std::string& ca_bundle,
                      const std::filesystem::path& file,
                      const std::function<void(const DownloadProgress&)>& on_progress,
                      const std::stop_token& stop, const SlowDownloadLimit& slow_limit);

}  // namespace mg

#pragma once

#include <chrono>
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

// A download cut off part-way (the connection closed or reset before the whole body came, or
// slower than the SlowDownloadLimit) is resumed at most `resumes` times, the n-th time after a
// pause of n times `pause` (2 s, 4 s, ... 10 s by default).
struct DownloadRetries {
    int resumes = 5;
    std::chrono::milliseconds pause{2000};
};

// Downloads `address` into `file` (created or emptied), verifying the server against
// `ca_bundle` when it is not empty (the system's certificates otherwise), printing the server and
// size lines once, and calls `on_progress` after each piece written; the progress it reports
// never goes back. Returns false, having printed "serveur down" and written nothing, when the
// first reply's status is not 200; a first request that fails outright throws at once.
//
// A body cut off part-way is resumed as `retries` says, each time printing "resuming the
// download at byte N" and asking for the rest ("Range: bytes=N-", with "If-Range" and the first
// reply's ETag or else its Last-Modified, so that a file changed on the server is never
// spliced). A 206 whose Content-Range starts at N and has the first reply's total is appended; a
// 200 (range ignored, or the file changed) starts the file over from zero; a 416 or a 206 with
// any other range makes the next try ask for the whole file again; any other status counts as a
// failed try. Nothing is written past the range a 206 announced, nor past the size the reply
// that began the file gave: a reply that goes on is cut off there and counts as a failed try. A
// try never asks for bytes from the end of the file on; with all of them there after a failed
// try, it asks for the whole file again. When the tries run out, the last failure is thrown as
// an HttpError: a body slower than `slow_limit` as ErrorKind::timeout saying so, any other with
// "download abandoned after N tries".
//
// When `stop` is requested, during a transfer or a pause, it ends promptly and StopRequested is
// thrown; it is never retried. A reply without a content-length fails right after its first
// piece is written. Throws LauncherError.
bool download_archive(const std::string& address, const std::string& ca_bundle,
                      const std::filesystem::path& file,
                      const std::function<void(const DownloadProgress&)>& on_progress,
                      const std::stop_token& stop, const SlowDownloadLimit& slow_limit,
                      const DownloadRetries& retries = {});

}  // namespace mg

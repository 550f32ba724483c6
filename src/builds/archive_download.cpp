#include "builds/archive_download.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "builds/content_range.hpp"
#include "core/console.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/http.hpp"

namespace mg {
namespace {

// Gathers the body as it arrives into whole pieces, so progress moves in even steps. The
// pieces, and the bytes gathered towards the next one, outlive a cut: a resumed reply goes on
// filling them.
class ArchiveWriter {
  public:
    ArchiveWriter(const fs::path& file,
                  const std::function<void(const DownloadProgress&)>& on_progress)
        : file_(file), on_progress_(on_progress) {
        piece_.reserve(archive_piece_size);
    }

    // Empties the file and counts from zero again, towards `total` bytes (none: unknown). The
    // reply that starts over may bring no more than the total.
    void start_over(std::optional<long long> total) {
        total_ = total;
        reply_end_ = total;
        downloaded_ = 0;
        piece_.clear();
        out_.close();
        out_.clear();
        out_.open(file_, std::ios::binary | std::ios::trunc);
        if (!out_) {
            raise_file_error(std::error_code(errno, std::generic_category()), "cannot write",
                             file_);
        }
    }

    // The reply being taken ends at byte `end` of the file (excluded): nothing past it is kept.
    void take_reply_up_to(long long end) { reply_end_ = end; }

    // Takes the reply's bytes up to its end. A reply that goes on past it throws HttpError
    // (ErrorKind::download), which ends its transfer, having kept only the bytes before the end.
    void on_data(const char* data, std::size_t size) {
        if (reply_end_ && static_cast<long long>(size) > *reply_end_ - received()) {
            gather(data, static_cast<std::size_t>(*reply_end_ - received()));
            throw HttpError(ErrorKind::download,
                            "the server sent more than it announced (past byte " +
                                std::to_string(*reply_end_) + "); that reply was cut off there");
        }
        gather(data, size);
    }

    void finish() {
        if (!piece_.empty()) {
            write_piece();
        }
        out_.close();
        if (!out_) {
            raise_file_error(std::make_error_code(std::errc::io_error), "cannot write", file_);
        }
    }

    // Every byte taken so far, written or gathered.
    long long received() const { return downloaded_ + static_cast<long long>(piece_.size()); }
    std::optional<long long> total() const { return total_; }

  private:
    void gather(const char* data, std::size_t size) {
        while (size > 0) {
            const std::size_t take = std::min(size, archive_piece_size - piece_.size());
            piece_.insert(piece_.end(), data, data + take);
            data += take;
            size -= take;
            if (piece_.size() == archive_piece_size) {
                write_piece();
            }
        }
    }

    void write_piece() {
        out_.write(piece_.data(), static_cast<std::streamsize>(piece_.size()));
        if (!out_) {
            raise_file_error(std::make_error_code(std::errc::io_error), "cannot write", file_);
        }
        downloaded_ += static_cast<long long>(piece_.size());
        piece_.clear();
        if (!total_ || *total_ <= 0) {
            throw LauncherError(ErrorKind::download,
                                "the server gave no size for the archive; download abandoned");
        }
        // After a start over from zero the bar waits until the count passes what it showed.
        if (downloaded_ > shown_) {
            shown_ = downloaded_;
            on_progress_(progress_of(downloaded_, *total_));
        }
    }

    fs::path file_;
    const std::function<void(const DownloadProgress&)>& on_progress_;
    std::ofstream out_;
    std::vector<char> piece_;
    std::optional<long long> total_;
    // Where the reply being taken ends, as a byte of the file (excluded); none while unknown.
    std::optional<long long> reply_end_;
    long long downloaded_ = 0;
    long long shown_ = 0;
};

// The tries of one download: the first asks for the whole body, each later one for the rest
// (or for the whole body again when the server's answer left no sound way to go on).
class Download {
  public:
    Download(const fs::path& file, const std::function<void(const DownloadProgress&)>& on_progress)
        : writer_(file, on_progress) {}

    bool started() const { return first_status_ == 200; }
    ArchiveWriter& writer() { return writer_; }

    // The byte the next try asks from; nothing for the whole body. A range from the end on
    // would ask for nothing: with every byte there after a failed try, all again.
    std::optional<long long> next_range() const {
        if (!started() || start_over_ ||
            (writer_.total() && writer_.received() >= *writer_.total())) {
            return std::nullopt;
        }
        return writer_.received();
    }
    const std::string& validator() const { return validator_; }

    // A try begins: `range` is what it asks for.
    void begin_try(std::optional<long long> range) {
        asked_from_ = range;
        refusal_.clear();
    }

    bool on_reply(const ReplyHead& head) {
        if (first_status_ == 0) {
            first_status_ = head.status;
            if (head.status != 200) {
                return false;
            }
            console_line("Server disponible et fichier trouvé");
            console_line("le fichier fais: " +
                         (head.content_length ? std::to_string(*head.content_length) : "inconnu") +
                         " octes");
            return take_whole(head);
        }
        if (head.status == 200) {
            // The server ignored the range, or the resource changed (If-Range): all again.
            return take_whole(head);
        }
        if (!asked_from_) {
            return refuse("the server answered " + std::to_string(head.status) +
                          " when the download was asked again");
        }
        if (head.status == 206) {
            const auto range = parse_content_range(head.content_range);
            if (!range || range->first != *asked_from_ || range->total != writer_.total()) {
                start_over_ = true;
                return refuse("the server sent bytes other than asked (\"" + head.content_range +
                              "\" for byte " + std::to_string(*asked_from_) + " on)");
            }
            writer_.take_reply_up_to(range->last + 1);
            return true;
        }
        if (head.status == 416) {
            start_over_ = true;
        }
        return refuse("the server answered " + std::to_string(head.status) +
                      " when the download was resumed at byte " + std::to_string(*asked_from_));
    }

    const std::string& refusal() const { return refusal_; }

  private:
    bool take_whole(const ReplyHead& head) {
        writer_.start_over(head.content_length);
        start_over_ = false;
        // A strong ETag names the exact bytes; a date only when there is no ETag.
        validator_ = !head.etag.empty() ? head.etag : head.last_modified;
        return true;
    }

    bool refuse(std::string why) {
        refusal_ = std::move(why);
        return false;
    }

    ArchiveWriter writer_;
    long first_status_ = 0;
    std::string validator_;
    std::optional<long long> asked_from_;
    bool start_over_ = false;
    std::string refusal_;
};

// Waits `pause`, or less when `stop` is requested, which then throws StopRequested. Polls in
// short steps: a condition variable's wait on a stop token never returns in the mingw build.
void pause_between_tries(std::chrono::milliseconds pause, const std::stop_token& stop) {
    constexpr std::chrono::milliseconds step(20);
    const auto until = std::chrono::steady_clock::now() + pause;
    while (!stop.stop_requested() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            step, until - std::chrono::steady_clock::now()));
    }
    if (stop.stop_requested()) {
        throw StopRequested{};
    }
}

HttpError slow_download(const SlowDownloadLimit& slow_limit) {
    return HttpError(ErrorKind::timeout,
                     "the download ran slower than " + std::to_string(slow_limit.bytes_per_second) +
                         " bytes a second for " + std::to_string(slow_limit.seconds) +
                         " seconds; download abandoned");
}

}  // namespace

bool download_archive(const std::string& address, const std::string& ca_bundle,
                      const fs::path& file,
                      const std::function<void(const DownloadProgress&)>& on_progress,
                      const std::stop_token& stop, const SlowDownloadLimit& slow_limit,
                      const DownloadRetries& retries) {
    Download download(file, on_progress);
    StreamCallbacks callbacks;
    callbacks.on_reply = [&](const ReplyHead& head) { return download.on_reply(head); };
    callbacks.on_piece = [&](const char* data, std::size_t size) {
        download.writer().on_data(data, size);
    };
    callbacks.should_stop = [&] { return stop.stop_requested(); };

    for (int resumes = 0;; ++resumes) {
        HttpOptions options;
        options.ca_bundle = ca_bundle;
        options.low_speed_bytes = slow_limit.bytes_per_second;
        options.stall_seconds = slow_limit.seconds;
        options.range_from = download.next_range();
        if (options.range_from) {
            options.if_range = download.validator();
        }
        if (resumes > 0) {
            console_line("resuming the download at byte " +
                         std::to_string(options.range_from.value_or(0)));
        }
        download.begin_try(options.range_from);

        std::optional<HttpError> failure;
        try {
            http_get_streamed(address, callbacks, archive_piece_size, options);
        } catch (const HttpError& error) {
            if (!download.started()) {
                throw;  // no archive was found: nothing to resume
            }
            // Once the archive was found, a time-out is the low-speed limit (or a host too slow
            // to even answer a resumed request, which is the same to the user).
            failure = error.kind() == ErrorKind::timeout ? slow_download(slow_limit) : error;
        }
        if (stop.stop_requested()) {
            throw StopRequested{};
        }
        if (!download.started()) {
            console_line("serveur down");
            return false;
        }
        ArchiveWriter& writer = download.writer();
        if (!failure && !download.refusal().empty()) {
            failure = HttpError(ErrorKind::download, download.refusal());
        }
        if (!failure) {
            if (!writer.total() || writer.received() == *writer.total()) {
                writer.finish();
                return true;
            }
            failure = HttpError(ErrorKind::download, "the download ended at byte " +
                                                         std::to_string(writer.received()) +
                                                         " of " + std::to_string(*writer.total()));
        }
        if (resumes >= retries.resumes) {
            if (failure->kind() == ErrorKind::timeout) {
                throw *failure;  // already says the download was abandoned
            }
            throw HttpError(failure->kind(), std::string(failure->what()) +
                                                 "; download abandoned after " +
                                                 std::to_string(resumes + 1) + " tries");
        }
        pause_between_tries(retries.pause * (resumes + 1), stop);
    }
}

}  // namespace mg

#include "builds/archive_download.hpp"

#include <fstream>
#include <optional>
#include <vector>

#include "core/console.hpp"
#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/http.hpp"

namespace mg {
namespace {

// Gathers the body as it arrives into whole pieces, so progress moves in even steps.
class ArchiveWriter {
  public:
    ArchiveWriter(const fs::path& file,
                  const std::function<void(const DownloadProgress&)>& on_progress)
        : file_(file), on_progress_(on_progress) {
        piece_.reserve(archive_piece_size);
    }

    bool on_reply(long status, std::optional<long long> content_length) {
        status_ = status;
        if (status != 200) {
            return false;
        }
        console_line("Server disponible et fichier trouvé");
        total_ = content_length;
        console_line("le fichier fais: " + (total_ ? std::to_string(*total_) : "inconnu") +
                     " octes");
        out_.open(file_, std::ios::binary | std::ios::trunc);
        if (!out_) {
            raise_file_error(std::error_code(errno, std::generic_category()), "cannot write",
                             file_);
        }
        return true;
    }

    void on_data(const char* data, std::size_t size) {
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

    void finish() {
        if (!piece_.empty()) {
            write_piece();
        }
        out_.close();
        if (!out_) {
            raise_file_error(std::make_error_code(std::errc::io_error), "cannot write", file_);
        }
    }

    long status() const { return status_; }

  private:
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
        on_progress_(progress_of(downloaded_, *total_));
    }

    fs::path file_;
    const std::function<void(const DownloadProgress&)>& on_progress_;
    std::ofstream out_;
    std::vector<char> piece_;
    long status_ = 0;
    std::optional<long long> total_;
    long long downloaded_ = 0;
};

}  // namespace

bool download_archive(const std::string& address, const std::string& ca_bundle,
                      const fs::path& file,
                      const std::function<void(const DownloadProgress&)>& on_progress,
                      const std::stop_token& stop, const SlowDownloadLimit& slow_limit) {
    ArchiveWriter writer(file, on_progress);
    StreamCallbacks callbacks;
    callbacks.on_reply = [&](long status, std::optional<long long> length) {
        return writer.on_reply(status, length);
    };
    callbacks.on_piece = [&](const char* data, std::size_t size) { writer.on_data(data, size); };
    callbacks.should_stop = [&] { return stop.stop_requested(); };
    HttpOptions options;
    options.ca_bundle = ca_bundle;
    options.low_speed_bytes = slow_limit.bytes_per_second;
    options.stall_seconds = slow_limit.seconds;
    try {
        http_get_streamed(address, callbacks, archive_piece_size, options);
    } catch (const HttpError& failure) {
        // Once the body flows, a time-out can only be the low-speed limit.
        if (failure.kind() == ErrorKind::timeout && writer.status() == 200) {
            throw HttpError(ErrorKind::timeout, "the download ran slower than " +
                                                    std::to_string(slow_limit.bytes_per_second) +
                                                    " bytes a second for " +
                                                    std::to_string(slow_limit.seconds) +
                                                    " seconds; download abandoned");
        }
        throw;
    }
    if (stop.stop_requested()) {
        throw StopRequested{};
    }
    if (writer.status() != 200) {
        console_line("serveur down");
        return false;
    }
    writer.finish();
    return true;
}

}  // namespace mg

// What pushing a shared slot costs when one file of 200 (50 MB in all) changed, against the first
// push of the same slot, in bytes sent and in time, through rclone; prints the two ratios for
// two remotes. On a remote on the local disk both pushes are mostly rclone's own starts (a few
// tens of milliseconds each), since copying 50 MB on one disk takes a few hundred; a player's
// remote is across a network, so the second figure pushes to a WebDAV server on loopback with
// rclone's transfers held to an uplink of `uplink` MiB/s (8 by default, a 64 Mbit/s line).
// Usage: cloud_push_bench [runs [uplink]]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/launcher_paths.hpp"
#include "core/rclone.hpp"
#include "save_folders.hpp"
#include "slots/cloud_share.hpp"
#include "slots/cloud_slot_files.hpp"
#include "slots/marker.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Measure {
    double ms = 0;
    std::uint64_t bytes = 0;
};

// The median time of `runs` pushes, each after its own untimed `prepare`, and the bytes the
// last one sent.
Measure median_push(int runs, const std::function<void()>& prepare,
                    const std::function<mg::PushReport()>& push) {
    std::vector<double> times;
    Measure measure;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = Clock::now();
        const auto report = push();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        measure.bytes = report.bytes_sent;
    }
    std::sort(times.begin(), times.end());
    measure.ms = times[times.size() / 2];
    return measure;
}

struct Figures {
    Measure first;
    Measure one_changed;
};

// The first push of slot A to `remote` (emptied by `clear_remote` before each run), then pushes
// with one of its files changed.
Figures measure_pushes(int runs, mg::LauncherPaths& paths, const std::string& remote,
                       const std::function<void()>& clear_remote) {
    const mg::Rclone rclone("rclone", remote);
    const mg::CloudShare share{paths, rclone, "bench"};
    const auto push = [&] { return mg::push_slot(share, "A"); };
    Figures figures;
    figures.first = median_push(
        runs,
        [&] {
            clear_remote();
            fs::remove_all(mg::cloud_records_folder(paths, remote));
        },
        push);
    static int generation = 0;
    const fs::path changed = paths.slots_folder / "A" / "file17";
    figures.one_changed = median_push(
        runs,
        [&] {
            ++generation;
            std::fstream(changed, std::ios::in | std::ios::out | std::ios::binary)
                .write(reinterpret_cast<const char*>(&generation), sizeof generation);
            fs::last_write_time(
                changed, fs::file_time_type::clock::now() + std::chrono::seconds(generation));
        },
        push);
    return figures;
}

void print_figures(const char* where, const Figures& figures) {
    std::printf(
        "%s: push with 1 of 200 files changed: %llu bytes sent, first push %llu bytes: "
        "ratio %.4f (goal <= 0.1)\n",
        where, static_cast<unsigned long long>(figures.one_changed.bytes),
        static_cast<unsigned long long>(figures.first.bytes),
        static_cast<double>(figures.one_changed.bytes) / static_cast<double>(figures.first.bytes));
    std::printf(
        "%s: push with 1 of 200 files changed %.1f ms, first push %.1f ms: ratio %.4f "
        "(goal <= 0.1)\n",
        where, figures.one_changed.ms, figures.first.ms, figures.one_changed.ms / figures.first.ms);
}

bool loopback_accepts(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool accepted =
        connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return accepted;
}

// `rclone serve webdav` of `folder` on a free loopback port, ended with the object.
class WebDavServer {
  public:
    explicit WebDavServer(const fs::path& folder) {
        for (port_ = 20000 + getpid() % 20000; loopback_accepts(port_); ++port_) {
        }
        const std::string address = "127.0.0.1:" + std::to_string(port_);
        const std::string served = folder.string();
        // No directory cache: the folder is emptied behind the server's back between runs.
        const char* arguments[] = {"rclone", "serve",         "webdav",
                                   "--addr", address.c_str(), "--dir-cache-time",
                                   "0s",     served.c_str(),  nullptr};
        if (posix_spawnp(&child_, "rclone", nullptr, nullptr, const_cast<char**>(arguments),
                         environ) != 0) {
            throw std::runtime_error("cannot start rclone serve webdav");
        }
        for (int wait = 0; !loopback_accepts(port_); ++wait) {
            if (wait == 200) {
                throw std::runtime_error("rclone serve webdav did not start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~WebDavServer() {
        kill(child_, SIGTERM);
        waitpid(child_, nullptr, 0);
    }
    WebDavServer(const WebDavServer&) = delete;
    WebDavServer& operator=(const WebDavServer&) = delete;
    std::string remote() const {
        return ":webdav,url='http://127.0.0.1:" + std::to_string(port_) + "':";
    }

  private:
    pid_t child_ = 0;
    int port_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int uplink = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
    const fs::path root =
        fs::temp_directory_path() / ("mossgrove-cloud-push-" + std::to_string(getpid()));
    mg::LauncherPaths paths;
    paths.launcher_folder = root / "launcher";
    paths.slots_folder = paths.launcher_folder / "saves";
    const fs::path slot = paths.slots_folder / "A";
    bench::fill_save_folder(slot, 200, 50'000'000);
    mg::write_new_marker(slot, "A");

    const fs::path on_disk = root / "remote";
    const Figures local =
        measure_pushes(runs, paths, on_disk.string(), [&] { fs::remove_all(on_disk); });

    const fs::path served = root / "served";
    fs::create_directories(served);
    Figures network;
    {
        const WebDavServer server(served);
        // Read by every rclone the pushes start, not by the server started before.
        setenv("RCLONE_BWLIMIT", (std::to_string(uplink) + "M").c_str(), 1);
        network = measure_pushes(runs, paths, server.remote(), [&] {
            fs::remove_all(served);
            fs::create_directories(served);
        });
        unsetenv("RCLONE_BWLIMIT");
    }
    fs::remove_all(root);

    print_figures("remote on the local disk", local);
    const std::string over_network =
        "WebDAV on loopback at " + std::to_string(uplink) + " MiB/s up";
    print_figures(over_network.c_str(), network);
    return 0;
}

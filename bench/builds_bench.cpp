// Times the installer's download and unpacking against curl and unzip on the same data.
//   builds_bench WORK_FOLDER
// WORK_FOLDER is filled with about 600 MB of data; the caller removes it.

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <stop_token>
#include <string>
#include <vector>

#include "builds/archive_download.hpp"
#include "builds/archive_unpack.hpp"
#include "builds/installer.hpp"
#include "core/console.hpp"
#include "core/settings.hpp"
#include "https_test_server.hpp"

namespace fs = std::filesystem;

namespace {

// Prepares 200 MB of generated data for each of two contests, runs the launcher's code and the
// outside tool by turns on it, and prints both times with their ratio. main runs the download
// contest first, then the unpacking one, and each deletes its large files before it returns. Both
// keep the fastest of their rounds, which drops rounds slowed by other load on the machine. A
// failing command or a download of the wrong size throws, which main turns into exit code 1.
constexpr int rounds = 3;
// The size check after the downloads compares against this, but the printed text spells out 200
// MB, so change both together.
constexpr std::size_t download_size = 200u * 1000 * 1000;
// 2000 files of 100,000 bytes make the 200 MB that the unpack line prints as fixed text.
constexpr int archive_files = 2000;
constexpr std::size_t archive_file_size = 100u * 1000;

double seconds_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Throws on any non-zero status, so a missing tool or a failed transfer ends the benchmark instead
// of counting as a very fast round.
void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("failed: " + command);
    }
}

std::string shell_quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Bytes that compress to about half, like most of a game build.
std::string build_bytes(std::size_t size, std::mt19937& random) {
    // 16 symbols carry 4 bits of information in each 8-bit byte, which is where the half comes
    // from; the mask 15 picks one of them evenly.
    static const char alphabet[] = "0123456789abcdef";
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = alphabet[random() & 15];
    }
    return bytes;
}

// Stands in for the download window: it draws nothing and only counts the progress updates, so the
// time measured has no painting in it.
class CountingView : public mg::DownloadView {
  public:
    void open() override {}
    void show_progress(int, const std::string&) override { ++updates; }
    void show_unchecked(const std::string&) override {}
    void close() override {}
    long updates = 0;
};

void bench_download(const fs::path& work) {
    const fs::path served = work / "served.bin";
    {
        // The fixed seed gives the same bytes on each run, so that runs can be compared.
        std::mt19937 random(1);
        std::ofstream out(served, std::ios::binary);
        // 262,144 words of 4 bytes are 1 MiB. 190 full blocks make 199,229,440 bytes, and the min
        // below cuts the last write to the remaining 770,560. The enclosing braces close the
        // stream, and so flush it, before the server is asked for the file.
        std::vector<std::uint32_t> block(1 << 18);
        for (std::size_t written = 0; written < download_size;) {
            for (auto& word : block) {
                word = random();
            }
            const std::size_t size =
                std::min(block.size() * sizeof(std::uint32_t), download_size - written);
            out.write(reinterpret_cast<const char*>(block.data()),
                      static_cast<std::streamsize>(size));
            written += size;
        }
    }
    mg::testing::HttpsTestServer server;
    server.add_route({.path = "/file.zip", .body_file = served.string()});
    mg::LauncherSettings settings;
    settings.ca_bundle = server.ca_file();
    const std::string url = server.url("/file.zip");

    std::ostringstream console_sink;
    mg::ConsoleRedirect quiet(console_sink);
    // Larger than any real time, so the first round always replaces it.
    double ours = 1e9;
    double reference = 1e9;
    long updates = 0;
    for (int round = 0; round < rounds; ++round) {
        CountingView view;
        ours = std::min(ours, seconds_of([&] {
                            mg::download_archive(
                                url, settings.ca_bundle, work / "ours.zip",
                                [&](const mg::DownloadProgress& progress) {
                                    view.show_progress(progress.bar, progress.title);
                                },
                                std::stop_token{}, mg::SlowDownloadLimit{});
                        }));
        updates = view.updates;
        // Includes starting a shell and curl, which the launcher's in-process download doesn't pay
        // for.
        reference = std::min(reference, seconds_of([&] {
                                 run("curl -s -o " + shell_quoted(work / "curl.zip") +
                                     " --cacert " + shell_quoted(server.ca_file()) + " " + url);
                             }));
    }
    // Without its fail option curl exits with 0 even when the server answers with an error page,
    // so the exit status alone wouldn't show that. The check comes before the figures are printed
    // and sees the files of the last round.
    if (fs::file_size(work / "ours.zip") != download_size ||
        fs::file_size(work / "curl.zip") != download_size) {
        throw std::runtime_error("a download came out at the wrong size");
    }
    std::printf(
        "download 200 MB over loopback HTTPS: ours %.3f s (%ld progress updates), "
        "curl %.3f s, ratio %.3f (goal <= 1.1)\n",
        ours, updates, reference, ours / reference);
    fs::remove(served);
    fs::remove(work / "ours.zip");
    fs::remove(work / "curl.zip");
}

void make_archive(const fs::path& file) {
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        throw std::runtime_error("cannot make the archive");
    }
    std::mt19937 random(2);
    std::vector<std::string> contents;
    // libzip doesn't copy these buffers (the final 0 below leaves them ours) and reads them in
    // zip_close, so the strings must stay alive and unchanged until then.
    contents.reserve(archive_files);
    for (int i = 0; i < archive_files; ++i) {
        contents.push_back(build_bytes(archive_file_size, random));
        const std::string name =
            "v1.08/data" + std::to_string(i % 20) + "/file" + std::to_string(i) + ".dat";
        zip_source_t* source =
            zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
        if (zip_file_add(archive, name.c_str(), source, 0) < 0) {
            throw std::runtime_error(zip_strerror(archive));
        }
    }
    // The compressing and writing happen here, so most write errors show up only now.
    if (zip_close(archive) != 0) {
        throw std::runtime_error(zip_strerror(archive));
    }
}

void bench_unpack(const fs::path& work) {
    const fs::path archive = work / "build.zip";
    make_archive(archive);
    double ours = 1e9;
    double reference = 1e9;
    for (int round = 0; round < rounds; ++round) {
        // Each round unpacks into new, empty folders, so neither side has old files to replace.
        fs::remove_all(work / "ours");
        fs::remove_all(work / "unzip");
        fs::create_directories(work / "ours");
        fs::create_directories(work / "unzip");
        // Writes out pending data before each timing, so that neither side is slowed by the disk
        // still busy with the other's files.
        run("sync");
        ours = std::min(ours, seconds_of([&] { mg::unpack_archive(archive, work / "ours"); }));
        run("sync");
        reference = std::min(
            reference, seconds_of([&] {
                run("unzip -q -o " + shell_quoted(archive) + " -d " + shell_quoted(work / "unzip"));
            }));
    }
    std::printf("unpack 2000 files, 200 MB: ours %.3f s, unzip %.3f s, ratio %.3f (goal <= 1.1)\n",
                ours, reference, ours / reference);
    fs::remove_all(work / "ours");
    fs::remove_all(work / "unzip");
    fs::remove(archive);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: builds_bench WORK_FOLDER\n";
        return 2;
    }
    try {
        const fs::path work = argv[1];
        fs::create_directories(work);
        bench_download(work);
        bench_unpack(work);
    } catch (const std::exception& failure) {
        std::cerr << "builds_bench: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}

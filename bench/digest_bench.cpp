// Times the SHA-256 of a 200 MB file as the installer checks an archive, against
// `openssl dgst -sha256` of the same file, alternating, and prints the ratio of the medians.
//   digest_bench WORK_FOLDER
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "core/sha256.hpp"

namespace fs = std::filesystem;

namespace {

// Writes one file of random bytes, hashes it once to warm the cache, then times the launcher's
// hash and the openssl command in turn for each round. Alternating spreads a slow change in
// machine speed over both sides. The medians of the two series give the speeds and the ratio.
constexpr int rounds = 7;
constexpr std::size_t file_size = 200u * 1000 * 1000;

double seconds_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's series in order. With 7 rounds it returns the
// fourth smallest; the list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void write_random_file(const fs::path& file) {
    std::mt19937_64 random(42);
    std::vector<std::uint64_t> block(1 << 17);
    std::ofstream out(file, std::ios::binary);
    for (std::size_t written = 0; written < file_size;) {
        for (auto& word : block) word = random();
        // A block is 131,072 words of 8 bytes, 1 MiB, so the last write is cut to 770,560 bytes to
        // hit file_size exactly. The stream closes on return, before the file is hashed.
        const std::size_t bytes = std::min(file_size - written, block.size() * sizeof(block[0]));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(bytes));
        written += bytes;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: digest_bench WORK_FOLDER\n";
        return 2;
    }
    const fs::path archive = fs::path(argv[1]) / "file.zip";
    write_random_file(archive);
    const std::string openssl = "openssl dgst -sha256 '" + archive.string() + "' >/dev/null";

    std::string ours_digest;
    // Both read the file from the page cache, warmed here.
    ours_digest = mg::sha256_file_hex(archive);
    std::vector<double> ours, reference;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(seconds_of([&] { ours_digest = mg::sha256_file_hex(archive); }));
        // This time includes starting a shell and openssl. A failure ends the program at once, so
        // no ratio is printed from a broken reference.
        reference.push_back(seconds_of([&] {
            if (std::system(openssl.c_str()) != 0) {
                std::cerr << "openssl failed\n";
                std::exit(1);
            }
        }));
    }
    std::printf("launcher's SHA-256 of 200 MB: %.3f s (%.0f MB/s)\n", median(ours),
                file_size / 1e6 / median(ours));
    std::printf("openssl dgst -sha256:         %.3f s (%.0f MB/s)\n", median(reference),
                file_size / 1e6 / median(reference));
    std::printf("ratio: %.2f (goal <= 1.1)\n", median(ours) / median(reference));
    return 0;
}

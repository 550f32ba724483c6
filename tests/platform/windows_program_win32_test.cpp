#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace mg {
namespace {

namespace fs = std::filesystem;

// What a test needs from a program file's PE headers: its subsystem, and the raw bytes of its
// resource section, where the manifest is kept.
struct ProgramImage {
    std::uint16_t subsystem = 0;
    std::string resources;
};

template <typename T>
T read_at(const std::string& bytes, std::size_t offset) {
    T value{};
    if (offset + sizeof value <= bytes.size()) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    }
    return value;
}

std::string read_range(std::ifstream& file, std::uint64_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

ProgramImage read_program_image(const fs::path& program) {
    std::ifstream file(program, std::ios::binary);
    EXPECT_TRUE(file) << "cannot open " << program.string();
    // The DOS header, the PE signature, the file header, the optional header and the section
    // table all lie within the first 4 KiB of a program the linker made.
    const std::string headers = read_range(file, 0, 4096);
    ProgramImage image;
    const auto pe = read_at<std::uint32_t>(headers, 0x3C);
    if (headers.substr(0, 2) != "MZ" || headers.substr(pe, 4) != std::string("PE\0\0", 4)) {
        ADD_FAILURE() << program.string() << " is no PE program";
        return image;
    }
    const std::size_t file_header = pe + 4;
    const auto sections = read_at<std::uint16_t>(headers, file_header + 2);
    const auto optional_size = read_at<std::uint16_t>(headers, file_header + 16);
    const std::size_t optional_header = file_header + 20;
    // Same offset in the 32-bit and the 64-bit optional header.
    image.subsystem = read_at<std::uint16_t>(headers, optional_header + 68);
    const std::size_t section_table = optional_header + optional_size;
    for (std::uint16_t i = 0; i < sections; ++i) {
        const std::size_t section = section_table + i * 40u;
        if (headers.compare(section, 8, std::string(".rsrc\0\0\0", 8)) == 0) {
            const auto raw_size = read_at<std::uint32_t>(headers, section + 16);
            const auto raw_offset = read_at<std::uint32_t>(headers, section + 20);
            image.resources = read_range(file, raw_offset, raw_size);
        }
    }
    return image;
}

fs::path this_program() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Every program of the project shows its console lines in a console of its own, and declares
// itself able to use paths past the old 260-character limit.
TEST(WindowsProgram, IsAConsoleProgramAwareOfLongPaths) {
    const fs::path programs[] = {this_program(), fs::path(MG_STAND_IN_GAME)};
    for (const fs::path& program : programs) {
        SCOPED_TRACE(program.string());
        const ProgramImage image = read_program_image(program);
        EXPECT_EQ(image.subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI);
        const std::string declared =
            "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
            "true</longPathAware>";
        EXPECT_NE(image.resources.find(declared), std::string::npos)
            << "no manifest declaring long paths in the resource section ("
            << image.resources.size() << " bytes)";
    }
}

}  // namespace
}  // namespace mg

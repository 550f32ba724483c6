// Archives made by the tools people really use still unpack whole under the launcher's checks:
// Python's zipfile, Info-ZIP zip, 7-Zip and bsdtar, with folders, empty folders, data
// descriptors and ZIP64. Each archive is made at run time from one source tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "build_test_support.hpp"
#include "builds/archive_unpack.hpp"
#include "core/error.hpp"
#include "support/temp_folder.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempFolder;
using testing::tree_listing;
using testing::write_text;

// Walks the source tree into an archive: to a file, or to standard output (not seekable, so
// zipfile writes data descriptors) with every member forced to ZIP64.
constexpr const char* python_zipper = R"(import os, sys, zipfile
source, target, streamed = sys.argv[1], sys.argv[2], sys.argv[3] == "streamed"
out = sys.stdout.buffer if streamed else open(target, "wb")
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
    for folder, folders, files in sorted(os.walk("v1.08")):
        archive.write(folder)
        for name in sorted(files):
            path = os.path.join(folder, name)
            info = zipfile.ZipInfo.from_file(path)
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data, archive.open(info, "w", force_zip64=streamed) as member:
                member.write(data.read())
)";

// Returns the same hard-to-compress bytes on every run, because the generator starts from a fixed
// state. Deflate gains almost nothing on them, unlike the repetitive level text.
std::string noise(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 99;
    for (char& c : bytes) {
        // Unsigned arithmetic wraps by definition. The top byte is taken because the low bits of
        // such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Single quotes keep spaces and dollar signs literal for the shell; the path itself must hold no
// single quote.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Starts at the highest byte and shifts down, so the bytes 08 00 read with width 2 give 0x0008.
// The caller keeps at + width within the string, and width is at most 4.
std::uint32_t read_le(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// What an archive is made of, read from its local headers.
struct ZipFeatures {
    // Set when a member's sizes and checksum follow its data instead of standing in its local
    // header.
    bool data_descriptors = false;
    bool zip64 = false;
};

// Searches for signatures instead of stepping from member to member, because the local header of a
// streamed member need not give the length of its data.
ZipFeatures features_of(const std::string& zip) {
    ZipFeatures found;
    // The fixed part of a local header is 30 bytes, so this bound covers the reads at offsets 6,
    // 26 and 28.
    for (std::size_t at = zip.find("PK\x03\x04"); at != std::string::npos && at + 30 <= zip.size();
         at = zip.find("PK\x03\x04", at + 4)) {
        found.data_descriptors |= (read_le(zip, at + 6, 2) & 0x0008) != 0;
        const std::size_t name_length = read_le(zip, at + 26, 2);
        const std::size_t extra_end = at + 30 + name_length + read_le(zip, at + 28, 2);
        // Extra fields follow the name, each with a 2-byte id, a 2-byte length and its data. For
        // the 6-byte name "v1.08/" they start 36 bytes into the header, and a field with 16 bytes
        // of data moves the loop on by 20.
        for (std::size_t field = at + 30 + name_length;
             field + 4 <= extra_end && field + 4 <= zip.size();
             field += 4 + read_le(zip, field + 2, 2)) {
            found.zip64 |= read_le(zip, field, 2) == 0x0001;
        }
    }
    // The ZIP64 end record counts too, since an archive can carry it without a ZIP64 field in a
    // local header.
    found.zip64 |= zip.find("PK\x06\x06") != std::string::npos;
    return found;
}

struct ToolCase {
    std::string tool;
    std::string command;  // run in the source folder; makes out.zip one folder up
    // A false flag demands nothing: the tool may still use that feature.
    ZipFeatures must_use;
};

TEST(ArchiveTools, ArchivesOfTheUsualToolsUnpackWhole) {
    TempFolder temp;
    const fs::path source = temp / "source";
    const std::string game = noise(300000);
    std::string level;
    for (int i = 0; i < 2000; ++i) {
        level += "row " + std::to_string(i) + "\n";
    }
    write_text(source / "v1.08" / "MOSSGROVE.exe", game);
    ::chmod((source / "v1.08" / "MOSSGROVE.exe").c_str(), 0755);
    write_text(source / "v1.08" / "data" / "levels" / "1.dat", level);
    write_text(source / "v1.08" / "data" / "readme.txt", "read me");
    // With no file below it, this folder reaches the unpacked tree only through its own archive
    // member.
    fs::create_directories(source / "v1.08" / "empty");
    write_text(temp / "zipper.py", python_zipper);
    const std::string zipper = "python3 " + quoted(temp / "zipper.py") + " . ../out.zip";

    // The streamed commands go through cat because a pipe cannot seek, whereas a plain redirect to
    // a file could. The shell then reports the exit status of cat, so a tool that fails before the
    // pipe is caught by the feature check further down.
    const std::vector<ToolCase> cases = {
        {"python zipfile", zipper + " plain", {}},
        {"python zipfile, streamed ZIP64",
         zipper + " streamed | cat > ../out.zip",
         {.data_descriptors = true, .zip64 = true}},
        {"Info-ZIP zip", "zip -qr ../out.zip v1.08", {}},
        {"Info-ZIP zip, streamed",
         "zip -qr - v1.08 | cat > ../out.zip",
         {.data_descriptors = true}},
        // Not streamed: Info-ZIP 3.0 streaming with -fz writes an archive unzip itself rejects.
        {"Info-ZIP zip, ZIP64", "zip -qr -fz ../out.zip v1.08", {.zip64 = true}},
        {"7-Zip", "7z a -tzip -bd ../out.zip v1.08 > /dev/null", {}},
        {"bsdtar", "bsdtar --format zip -cf ../out.zip v1.08", {.data_descriptors = true}},
        {"bsdtar, ZIP64",
         "bsdtar --format zip --options zip:zip64 -cf ../out.zip v1.08",
         {.data_descriptors = true, .zip64 = true}},
    };
    const std::set<std::string> whole_build = {"v1.08",
                                               "v1.08/MOSSGROVE.exe",
                                               "v1.08/data",
                                               "v1.08/data/levels",
                                               "v1.08/data/levels/1.dat",
                                               "v1.08/data/readme.txt",
                                               "v1.08/empty"};
    for (const ToolCase& c : cases) {
        const fs::path archive = temp / "out.zip";
        const fs::path versions = temp / "versions";
        // Info-ZIP and 7-Zip add to an archive that already exists, so the previous tool's file
        // has to go first.
        fs::remove(archive);
        // Leftovers from the previous tool would hide a file that this archive failed to deliver.
        fs::remove_all(versions);
        fs::create_directories(versions);
        // Running inside the source folder makes member names start at v1.08 and puts ../out.zip
        // where the archive path points.
        const std::string command = "cd " + quoted(source) + " && " + c.command;
        ASSERT_EQ(std::system(command.c_str()), 0)
            << c.tool
            << ": cannot make the archive (./scripts/setup installs the tools): " << command;
        const ZipFeatures features = features_of(read_text(archive));
        // Fails only when the feature is demanded and absent, which would mean the case no longer
        // tests what its name says.
        EXPECT_TRUE(features.data_descriptors || !c.must_use.data_descriptors) << c.tool;
        EXPECT_TRUE(features.zip64 || !c.must_use.zip64) << c.tool;

        try {
            unpack_archive(archive, versions);
        } catch (const LauncherError& failure) {
            ADD_FAILURE() << c.tool << ": " << failure.what();
            // The failure is already recorded; going on lets the remaining tools be tried, while
            // comparing files that were not unpacked would add noise.
            continue;
        }

        EXPECT_EQ(tree_listing(versions), whole_build) << c.tool;
        EXPECT_EQ(read_text(versions / "v1.08" / "MOSSGROVE.exe"), game) << c.tool;
        EXPECT_EQ(read_text(versions / "v1.08" / "data" / "levels" / "1.dat"), level) << c.tool;
        EXPECT_EQ(read_text(versions / "v1.08" / "data" / "readme.txt"), "read me") << c.tool;
        struct stat info {};
        ASSERT_EQ(::stat((versions / "v1.08" / "MOSSGROVE.exe").c_str(), &info), 0) << c.tool;
        // The mask drops the file type, so 0100755 compares as 0755, the mode given to the source
        // file before archiving.
        EXPECT_EQ(info.st_mode & 0777, 0755u) << c.tool;
    }
}

}  // namespace
}  // namespace mg

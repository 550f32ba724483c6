/*
 * Runs unpack_archive on archives built in memory and compares the resulting folder tree, file
 * contents and error texts. Most tests start from a fresh UnpackPlace, which puts a builds folder
 * next to a saves folder and writes the archive beside them. Ordinary archives must merge into the
 * builds folder with tamed names and permission bits. Dishonest or damaged ones must end in a
 * LauncherError, and the tests then look for what was left behind, inside the builds folder or
 * outside it.
 */
#include "builds/archive_unpack.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "build_test_support.hpp"
#include "core/error.hpp"
#include "support/permission_bits.hpp"
#include "support/symbolic_links.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;
using testing::declare_member_size;
using testing::make_zip;
using testing::read_text;
using testing::TempFolder;
using testing::tree_listing;
using testing::write_text;
using testing::ZipEntry;

// A launcher-like folder: the builds folder, and a neighbour that must never change.
struct UnpackPlace {
    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order of their declaration.
    TempFolder temp;
    fs::path archive = temp / "archive.zip";
    fs::path versions = temp / "launcher" / "versions";
    fs::path outside = temp / "launcher" / "saves";

    // The saved file gives an escaping member something to overwrite, so tests can detect a
    // changed neighbour as well as a new one.
    UnpackPlace() {
        fs::create_directories(versions);
        write_text(outside / "slot" / "file0", "precious save");
    }
    void write_archive(const std::vector<ZipEntry>& entries) const {
        write_text(archive, make_zip(entries));
    }
    // Everything outside the builds folder, with the archive itself left out.
    std::set<std::string> outside_listing() const {
        // Holds names only. A file overwritten in place leaves this set unchanged, which is why
        // tests that compare it also read the saved file.
        std::set<std::string> entries;
        for (const std::string& entry : tree_listing(temp.path())) {
            // Calling rfind with position 0 asks whether the entry starts with the prefix, so the
            // builds folder and everything below it are dropped.
            if (entry.rfind("launcher/versions", 0) != 0 && entry != "archive.zip") {
                entries.insert(entry);
            }
        }
        return entries;
    }
};

// What a member's stored bits become on each system: kept on POSIX; Windows files carry no
// permission bits, so there every unpacked file is a plain writable one.
struct KeptBits {
    unsigned posix;
    unsigned windows;
    unsigned on_this_system() const { return testing::on_windows() ? windows : posix; }
};

TEST(ArchiveUnpack, UnpacksFilesAndFoldersWithTheirContent) {
    UnpackPlace place;
    // No member announces v1.08/data or v1.08/data/levels, so unpacking has to create missing
    // parents. The other folder members cover one that gets files later and one that stays empty.
    place.write_archive({
        {.name = "v1.08/", .folder = true},
        {.name = "v1.08/MOSSGROVE.exe", .content = "game"},
        {.name = "v1.08/data/levels/1.dat", .content = std::string(300000, 'x')},
        {.name = "v1.08/empty/", .folder = true},
        {.name = "readme.txt", .content = "lands beside the builds"},
    });

    unpack_archive(place.archive, place.versions);

    EXPECT_EQ(read_text(place.versions / "v1.08" / "MOSSGROVE.exe"), "game");
    EXPECT_EQ(read_text(place.versions / "v1.08" / "data" / "levels" / "1.dat"),
              std::string(300000, 'x'));
    EXPECT_TRUE(fs::is_directory(place.versions / "v1.08" / "empty"));
    EXPECT_EQ(read_text(place.versions / "readme.txt"), "lands beside the builds");
    // Nothing half-written stays behind.
    EXPECT_EQ(
        tree_listing(place.versions),
        (std::set<std::string>{"readme.txt", "v1.08", "v1.08/MOSSGROVE.exe", "v1.08/data",
                               "v1.08/data/levels", "v1.08/data/levels/1.dat", "v1.08/empty"}));
}

TEST(ArchiveUnpack, OverwritesExistingFilesAndKeepsOthers) {
    UnpackPlace place;
    write_text(place.versions / "v1.08" / "MOSSGROVE.exe", "old game");
    write_text(place.versions / "v1.08" / "mine.txt", "kept");
    // The archive names just one of the two files already there, so unpacking must merge into the
    // folder and not replace it.
    place.write_archive({{.name = "v1.08/MOSSGROVE.exe", .content = "new game"}});

    unpack_archive(place.archive, place.versions);

    EXPECT_EQ(read_text(place.versions / "v1.08" / "MOSSGROVE.exe"), "new game");
    EXPECT_EQ(read_text(place.versions / "v1.08" / "mine.txt"), "kept");
}

TEST(ArchiveUnpack, FilesCarryTheTimeOfUnpacking) {
    UnpackPlace place;
    place.write_archive({{.name = "v1/old.txt", .content = "x", .stored_time = 1000000000}});
    // The stored time lies far in the past, so five seconds of slack for coarse file timestamps
    // cannot let it pass.
    const auto before = fs::file_time_type::clock::now() - std::chrono::seconds(5);

    unpack_archive(place.archive, place.versions);

    EXPECT_GE(fs::last_write_time(place.versions / "v1" / "old.txt"), before);
}

TEST(ArchiveUnpack, KeepsStoredPermissionBitsWithoutSetuidSetgidOrSticky) {
    // In 0107755 the leading 010 marks a regular file and the 7 after it sets setuid, setgid and
    // sticky together; just 0755 may survive. A row without a stored mode leaves the attributes as
    // libzip writes them.
    const struct {
        std::string name;
        std::optional<unsigned> stored;
        KeptBits kept;
    } cases[] = {
        {"MOSSGROVE.exe", 0100755, {0755, 0666}},
        {"read_only.txt", 0100444, {0444, 0666}},
        {"setuid", 0107755, {0755, 0666}},
        {"owner_only", 0100700, {0700, 0666}},
        // libzip stores 0666 for members it made on POSIX, so the default file bits apply.
        {"plain.txt", std::nullopt, {0644, 0666}},
    };
    UnpackPlace place;
    std::vector<ZipEntry> entries;
    for (const auto& row : cases) {
        entries.push_back({.name = "v1/" + row.name, .content = row.name, .unix_mode = row.stored});
    }
    place.write_archive(entries);

    unpack_archive(place.archive, place.versions);

    for (const auto& row : cases) {
        EXPECT_EQ(testing::permission_bits(place.versions / "v1" / row.name),
                  row.kept.on_this_system())
            << row.name;
    }
}

TEST(ArchiveUnpack, NeverLetsGroupOrOthersWriteAnUnpackedFile) {
    // The group and other write bits, 022, are cleared and the rest stays: 0777 becomes 0755, 0757
    // becomes 0755 and 0622 becomes 0600.
    const std::vector<std::pair<unsigned, KeptBits>> stored_and_kept = {
        {0100777, {0755, 0666}}, {0100666, {0644, 0666}}, {0100775, {0755, 0666}},
        {0100757, {0755, 0666}}, {0100622, {0600, 0666}},
    };
    UnpackPlace place;
    std::vector<ZipEntry> entries;
    for (const auto& [stored, kept] : stored_and_kept) {
        // The mode in decimal serves as the file name, so 0100777 is unpacked as v1/33279. The
        // modes differ, so the names do too, and the loop below finds each file again in the same
        // way.
        entries.push_back(
            {.name = "v1/" + std::to_string(stored), .content = "x", .unix_mode = stored});
    }
    place.write_archive(entries);

    unpack_archive(place.archive, place.versions);

    for (const auto& [stored, kept] : stored_and_kept) {
        EXPECT_EQ(testing::permission_bits(place.versions / "v1" / std::to_string(stored)),
                  kept.on_this_system())
            << std::oct << stored;
    }
}

TEST(ArchiveUnpack, HostileNamesNeverWriteOutsideTheBuildsFolder) {
    UnpackPlace place;
    // Taken before unpacking, so that a file appearing anywhere else in the temporary folder shows
    // up as a difference.
    const auto outside_before = place.outside_listing();
    // Hostile names are tamed, not refused. Parent steps, leading slashes, the drive and the
    // server with its share are dropped, and backslashes separate folders. A question mark becomes
    // an underscore and trailing dots are cut, so "v1/dots.../x." lands as v1/dots/x. Nothing is
    // left of "../", so it adds no entry.
    place.write_archive({
        {.name = "../saves/slot/file0", .content = "overwritten!"},
        {.name = "..\\..\\escape.txt", .content = "escaped"},
        {.name = "/tmp/absolute.txt", .content = "absolute"},
        {.name = "C:\\Windows\\drive.txt", .content = "drive"},
        {.name = "\\\\server\\share\\unc.txt", .content = "unc"},
        {.name = "v1/what?.txt", .content = "question"},
        {.name = "v1/dots.../x.", .content = "dots"},
        {.name = "../", .folder = true},
    });

    unpack_archive(place.archive, place.versions);

    EXPECT_EQ(place.outside_listing(), outside_before);
    EXPECT_EQ(read_text(place.outside / "slot" / "file0"), "precious save");
    EXPECT_EQ(tree_listing(place.versions),
              (std::set<std::string>{"saves", "saves/slot", "saves/slot/file0", "escape.txt", "tmp",
                                     "tmp/absolute.txt", "Windows", "Windows/drive.txt", "unc.txt",
                                     "v1", "v1/what_.txt", "v1/dots", "v1/dots/x"}));
    // The member aimed at the real save must land under the same relative path inside the builds
    // folder, with its own content.
    EXPECT_EQ(read_text(place.versions / "saves" / "slot" / "file0"), "overwritten!");
}

TEST(ArchiveUnpack, RefusesAnArchiveWithASymbolicLinkBeforeUnpackingAnything) {
    UnpackPlace place;
    const auto outside_before = place.outside_listing();
    // Mode 0120777 marks a link and the content is its target. Were it created, the third member
    // would be written through it into the real saves. The harmless game comes first, so an empty
    // builds folder afterwards shows that the whole archive was examined before the first write.
    place.write_archive({
        {.name = "v1/MOSSGROVE.exe", .content = "game"},
        {.name = "v1/saves", .content = "../../saves", .unix_mode = 0120777},
        {.name = "v1/saves/slot/file0", .content = "through the link"},
    });

    try {
        unpack_archive(place.archive, place.versions);
        FAIL() << "an archive with a symbolic link was unpacked";
    } catch (const LauncherError& failure) {
        // Checking the words as well as the type keeps another refusal from passing for this one.
        EXPECT_NE(std::string(failure.what()).find("symbolic link"), std::string::npos)
            << failure.what();
    }
    EXPECT_TRUE(fs::is_empty(place.versions));
    EXPECT_EQ(place.outside_listing(), outside_before);
    EXPECT_EQ(read_text(place.outside / "slot" / "file0"), "precious save");
}

TEST(ArchiveUnpack, RefusesAnArchiveWithAnEncryptedMember) {
    UnpackPlace place;
    // The readable member stands first, so the test also shows that nothing is unpacked ahead of
    // the refusal.
    place.write_archive({
        {.name = "v1/MOSSGROVE.exe", .content = "game"},
        {.name = "v1/secret.dat", .content = "hidden", .encrypted = true},
    });

    EXPECT_THROW(unpack_archive(place.archive, place.versions), LauncherError);
    EXPECT_TRUE(fs::is_empty(place.versions));
}

TEST(ArchiveUnpack, DoesNotFollowALinkAlreadyInTheBuildsFolderOutOfIt) {
    UnpackPlace place;
    // Making links can need a privilege the system does not grant; the test is then skipped with
    // the reason.
    if (const std::string reason = testing::symbolic_links_unavailable(place.versions);
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    fs::create_directory_symlink(place.outside, place.versions / "shortcut");
    const auto outside_before = place.outside_listing();
    // The member's name is harmless in itself. The danger lies in the link on disk, so checking
    // names alone would not stop this write.
    place.write_archive({{.name = "shortcut/slot/file0", .content = "through the link"}});

    EXPECT_THROW(unpack_archive(place.archive, place.versions), LauncherError);
    EXPECT_EQ(place.outside_listing(), outside_before);
    EXPECT_EQ(read_text(place.outside / "slot" / "file0"), "precious save");
}

TEST(ArchiveUnpack, ABrokenArchiveFails) {
    const std::string good = make_zip({{.name = "v1/MOSSGROVE.exe", .content = "game"}});
    std::string noise(100000, '\0');
    // Poorly compressible bytes keep the member about 100000 bytes long inside the archive, which
    // puts the middle of the archive well within its data.
    unsigned state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    // A flipped byte in the middle of the stored data breaks its checksum.
    std::string flipped = make_zip({{.name = "v1/big.dat", .content = noise}});
    // XOR with a nonzero value is certain to change the byte.
    flipped[flipped.size() / 2] ^= 0x55;
    // Cutting the archive in half loses the directory at its end, while the flipped archive opens
    // normally and fails only when the member's data is read.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not a zip", "this is not an archive"},
        {"empty file", ""},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"damaged data", flipped},
    };
    for (const auto& [what, bytes] : cases) {
        // A new place for each case keeps one case's leftovers from being blamed on the next.
        UnpackPlace place;
        write_text(place.archive, bytes);
        EXPECT_THROW(unpack_archive(place.archive, place.versions), LauncherError) << what;
        // Damage may come to light midway, so the folder need not be empty; it just must not hold
        // a temporary ".partial" file.
        for (const std::string& entry : tree_listing(place.versions)) {
            EXPECT_EQ(entry.find(".partial"), std::string::npos) << what << ": " << entry;
        }
    }
}

// Turns a LauncherError into "kind: message", so a test can compare both in one string. A normal
// return gives "no failure", which matches no expected text, and other exceptions pass through to
// the test framework.
std::string failure_text(const std::function<void()>& action) {
    try {
        action();
    } catch (const LauncherError& failure) {
        return std::string(error_kind_name(failure.kind())) + ": " + failure.what();
    }
    return "no failure";
}

// Headers that promise more than the disk holds, or far more than the archive's own size could
// honestly hold: refused before anything is written.
TEST(ArchiveUnpack, RefusesAnArchiveThatDeclaresTooMuchBeforeWritingAnything) {
    UnpackPlace place;
    // Both sizes stay below 0xFFFFFFFF, the value that tells a reader to look for the real size in
    // a ZIP64 field.
    constexpr std::uint32_t two_gib = 0x80000000u;
    constexpr std::uint32_t large = 0xF0000000u;
    // Rounding down and adding one makes the sum exceed the free space. With 10737418240 bytes
    // free, the division gives 2, so 3 members declare 12079595520 bytes.
    const std::size_t past_free_space =
        static_cast<std::size_t>(fs::space(place.versions).available / large) + 1;
    struct Case {
        std::string what;
        std::size_t lying_members;
        std::uint32_t declared_each;
        std::string kind;
        std::string words;
    };
    // The second case is also far beyond 100 times the archive's size, so its expected OSError
    // shows that free space is checked first. The first case therefore relies on more than 2 GiB
    // being free.
    const std::vector<Case> cases = {
        {"2 GiB from a few hundred bytes", 1, two_gib, "UnsafeArchiveError",
         " bytes, more than 100 times its own size; archive refused"},
        {"more than the free space", past_free_space, large, "OSError", " bytes free in '"},
    };
    for (const Case& c : cases) {
        std::vector<ZipEntry> entries = {{.name = "v1/MOSSGROVE.exe", .content = "game"}};
        for (std::size_t i = 0; i < c.lying_members; ++i) {
            entries.push_back({.name = "v1/data" + std::to_string(i) + ".bin", .content = "x"});
        }
        std::string zip = make_zip(entries);
        // The sizes are changed after the archive is complete, because libzip writes the true ones
        // itself.
        for (std::size_t i = 0; i < c.lying_members; ++i) {
            declare_member_size(zip, "v1/data" + std::to_string(i) + ".bin", c.declared_each);
        }
        write_text(place.archive, zip);
        // The 4 is the honest member "game", so the first case declares 2147483652 bytes. Widening
        // before the multiplication matters, as several large members exceed 32 bits.
        const std::uint64_t declared = 4 + std::uint64_t{c.declared_each} * c.lying_members;

        const std::string failure =
            failure_text([&] { unpack_archive(place.archive, place.versions); });

        // A search limited to position 0 makes this a prefix test; the amount available varies by
        // machine, so the text stops just before it.
        EXPECT_EQ(failure.rfind(c.kind + ": the archive unpacks to " + std::to_string(declared) +
                                    " bytes, more than ",
                                0),
                  0u)
            << c.what << ": " << failure;
        EXPECT_NE(failure.find(c.words), std::string::npos) << c.what << ": " << failure;
        EXPECT_TRUE(fs::is_empty(place.versions)) << c.what;
    }
}

TEST(ArchiveUnpack, StopsAMemberThatOutgrowsItsDeclaredSize) {
    UnpackPlace place;
    // 16 MiB of zeros fit in a few kilobytes; the headers say 1000 bytes.
    std::string zip = make_zip({{.name = "v1/MOSSGROVE.exe", .content = "game"},
                                {.name = "v1/bomb.bin", .content = std::string(16 << 20, '\0')}});
    // The declared total is now a mere 1004 bytes, which passes the checks made up front. Only
    // counting the bytes while they are unpacked can stop this member.
    declare_member_size(zip, "v1/bomb.bin", 1000);
    write_text(place.archive, zip);

    const std::string failure =
        failure_text([&] { unpack_archive(place.archive, place.versions); });

    EXPECT_EQ(failure.rfind("UnsafeArchiveError: member 'v1/bomb.bin' unpacks to more than the "
                            "1000 bytes it declares",
                            0),
              0u)
        << failure;
    // Nothing is asserted about the game file, which comes earlier in the archive and may already
    // be unpacked when the failure occurs.
    EXPECT_FALSE(fs::exists(place.versions / "v1" / "bomb.bin"));
    for (const std::string& entry : tree_listing(place.versions)) {
        EXPECT_EQ(entry.find(".partial"), std::string::npos) << entry;
    }
}

// Two members of one name can show a checker one file and unpack another.
TEST(ArchiveUnpack, RefusesTwoMembersOfOneNameWithItsOwnLine) {
    UnpackPlace place;
    // libzip refuses to add a second member under an existing name, so the archive is made with
    // two names of equal length and one is renamed afterwards.
    std::string zip = make_zip({{.name = "v1/MOSSGROVE.exe", .content = "game"},
                                {.name = "v1/notes.txt", .content = "shown to a checker"},
                                {.name = "v1/notez.txt", .content = "unpacked over it"}});
    // The name occurs in the local header and again in the central directory, and both must change
    // to agree. Replacing 12 bytes by 12 keeps every stored offset and length valid.
    for (std::size_t at = zip.find("v1/notez.txt"); at != std::string::npos;
         at = zip.find("v1/notez.txt", at)) {
        zip.replace(at, 12, "v1/notes.txt");
    }
    write_text(place.archive, zip);

    const std::string failure =
        failure_text([&] { unpack_archive(place.archive, place.versions); });

    EXPECT_EQ(failure.rfind("UnsafeArchiveError: the archive holds two members named "
                            "'v1/notes.txt'; archive refused",
                            0),
              0u)
        << failure;
    EXPECT_TRUE(fs::is_empty(place.versions));
}

}  // namespace
}  // namespace mg

/*
 * Tests the JSON manifest that describes one version of a slot in the cloud: writing and reading
 * it back, the paths under which objects and manifests are kept, and the refusal of bad input. A
 * single good manifest is the base for nearly everything. The refusal table edits its parsed JSON,
 * turns it back into text and expects read_manifest to throw LauncherError, so both the parsing
 * and the checks behind it are covered.
 */
#include "slots/cloud_manifest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.hpp"

namespace mg {
namespace {

// Both digests are 64 lower-case hex digits, the one form accepted: the table below has rows for
// 63 digits, upper case and the letter g.
const std::string digest_a(64, 'a');
const std::string digest_b = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The second file holds the awkward values: size 0, a time before the epoch, read-only, and a path
// with a folder and letters beyond ASCII. The first file's modified time is odd and above 2^53, so
// a detour through a double would not bring it back exactly.
CloudManifest two_file_manifest() {
    CloudManifest manifest;
    manifest.slot = "Fern Hollow";
    manifest.version = "20261216T043000Z-0f1e2d3c4b5a6978";
    manifest.machine = "DESKTOP-7";
    manifest.based_on = "20261215T210000Z-00112233aabbccdd";
    manifest.time = 1797402600;
    manifest.files = {{"file0", 1234, 1797402599123456789, false, digest_a},
                      {"sub/été.dat", 0, -5, true, digest_b}};
    return manifest;
}

// Plain ASCII, so that dump accepts it; the loop over the cases swaps it for broken bytes once the
// text is made.
constexpr const char* bad_utf8_stand_in = "BAD-UTF-8";

// Built from the writer's own output, which the first test shows to be readable, so a refusal
// after an edit comes from that edit.
nlohmann::json good_document() { return nlohmann::json::parse(manifest_json(two_file_manifest())); }

TEST(CloudManifest, WrittenManifestReadsBackTheSame) {
    const auto read = read_manifest(manifest_json(two_file_manifest()));
    const auto expected = two_file_manifest();
    EXPECT_EQ(read.slot, expected.slot);
    EXPECT_EQ(read.version, expected.version);
    EXPECT_EQ(read.machine, expected.machine);
    EXPECT_EQ(read.based_on, expected.based_on);
    EXPECT_EQ(read.time, expected.time);
    // Stops here on a wrong count, because the loop below indexes both entries.
    ASSERT_EQ(read.files.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.files[i].path, expected.files[i].path);
        EXPECT_EQ(read.files[i].size, expected.files[i].size);
        EXPECT_EQ(read.files[i].modified, expected.files[i].modified);
        EXPECT_EQ(read.files[i].read_only, expected.files[i].read_only);
        EXPECT_EQ(read.files[i].digest, expected.files[i].digest);
    }

    // The first push of a slot has no earlier version; the field must come back unset, not as an
    // empty text.
    auto first_push = two_file_manifest();
    first_push.based_on.reset();
    EXPECT_FALSE(read_manifest(manifest_json(first_push)).based_on.has_value());
}

TEST(CloudManifest, LayoutNamesObjectsByDigestAndVersionsBySlot) {
    // The folder is the first two digits of the digest, "01" here, and the file name still carries
    // all 64.
    EXPECT_EQ(cloud_object_path(digest_b), "objects/01/" + digest_b);
    EXPECT_EQ(cloud_manifest_path("A", "v1"), "slots/A/v1.json");
}

// Each row changes one thing of a good manifest; every one must be refused with LauncherError.
TEST(CloudManifest, HostileManifestsAreRefused) {
    using Edit = void (*)(nlohmann::json&);
    // Some rows need a word. 18446744073709551615 is the largest unsigned 64-bit number and would
    // become -1 if simply cast to int64. "FILE0" collides with "file0" because Windows ignores
    // case in names, and "file0/x" would need file0 to be a file and a folder at once.
    // "sub/CON.txt" names a device on Windows in spite of its folder and extension.
    const std::vector<std::pair<const char*, Edit>> cases = {
        {"not an object", [](nlohmann::json& d) { d = nlohmann::json::array(); }},
        {"no files", [](nlohmann::json& d) { d.erase("files"); }},
        {"files not a list", [](nlohmann::json& d) { d["files"] = "file0"; }},
        {"unknown format", [](nlohmann::json& d) { d["format"] = 2; }},
        {"format as text", [](nlohmann::json& d) { d["format"] = "1"; }},
        {"slot with slash", [](nlohmann::json& d) { d["slot"] = "a/b"; }},
        {"slot dot dot", [](nlohmann::json& d) { d["slot"] = ".."; }},
        {"slot empty", [](nlohmann::json& d) { d["slot"] = ""; }},
        {"slot with line break", [](nlohmann::json& d) { d["slot"] = "a\nb"; }},
        {"version as option", [](nlohmann::json& d) { d["version"] = "--delete"; }},
        {"version with dot", [](nlohmann::json& d) { d["version"] = "../x"; }},
        {"version too long", [](nlohmann::json& d) { d["version"] = std::string(65, 'a'); }},
        {"machine empty", [](nlohmann::json& d) { d["machine"] = ""; }},
        {"machine with tab", [](nlohmann::json& d) { d["machine"] = "PC\t1"; }},
        {"machine too long", [](nlohmann::json& d) { d["machine"] = std::string(65, 'M'); }},
        {"based on a number", [](nlohmann::json& d) { d["based_on"] = 7; }},
        {"based on a path", [](nlohmann::json& d) { d["based_on"] = "a/b"; }},
        {"time as text", [](nlohmann::json& d) { d["time"] = "now"; }},
        {"time fractional", [](nlohmann::json& d) { d["time"] = 1.5; }},
        {"file not an object", [](nlohmann::json& d) { d["files"][0] = "file0"; }},
        {"size negative", [](nlohmann::json& d) { d["files"][0]["size"] = -1; }},
        {"size past int64", [](nlohmann::json& d) { d["files"][0]["size"] = 18446744073709551615u; }},
        {"size missing", [](nlohmann::json& d) { d["files"][0].erase("size"); }},
        {"read-only as number", [](nlohmann::json& d) { d["files"][0]["read_only"] = 1; }},
        {"digest upper case", [](nlohmann::json& d) { d["files"][0]["digest"] = std::string(64, 'A'); }},
        {"digest short", [](nlohmann::json& d) { d["files"][0]["digest"] = std::string(63, 'a'); }},
        {"digest not hex", [](nlohmann::json& d) { d["files"][0]["digest"] = std::string(64, 'g'); }},
        {"path parent", [](nlohmann::json& d) { d["files"][0]["path"] = "../file0"; }},
        {"path deep parent", [](nlohmann::json& d) { d["files"][0]["path"] = "a/../../x"; }},
        {"path absolute", [](nlohmann::json& d) { d["files"][0]["path"] = "/etc/passwd"; }},
        {"path drive", [](nlohmann::json& d) { d["files"][0]["path"] = "C:/x"; }},
        {"path drive relative", [](nlohmann::json& d) { d["files"][0]["path"] = "C:x"; }},
        {"path backslash", [](nlohmann::json& d) { d["files"][0]["path"] = "a\\b"; }},
        {"path empty part", [](nlohmann::json& d) { d["files"][0]["path"] = "a//b"; }},
        {"path trailing slash", [](nlohmann::json& d) { d["files"][0]["path"] = "a/"; }},
        {"path dot", [](nlohmann::json& d) { d["files"][0]["path"] = "./a"; }},
        {"path empty", [](nlohmann::json& d) { d["files"][0]["path"] = ""; }},
        {"path stream", [](nlohmann::json& d) { d["files"][0]["path"] = "file0:evil"; }},
        {"path trailing dot", [](nlohmann::json& d) { d["files"][0]["path"] = "file0."; }},
        {"path device", [](nlohmann::json& d) { d["files"][0]["path"] = "sub/CON.txt"; }},
        {"path wildcard", [](nlohmann::json& d) { d["files"][0]["path"] = "a*b"; }},
        {"path nul", [](nlohmann::json& d) { d["files"][0]["path"] = std::string("a\0b", 3); }},
        {"path bad utf-8", [](nlohmann::json& d) { d["files"][0]["path"] = bad_utf8_stand_in; }},
        {"path too long", [](nlohmann::json& d) { d["files"][0]["path"] = std::string(1025, 'p'); }},
        {"path is the marker", [](nlohmann::json& d) { d["files"][0]["path"] = "mossgrove_launcher.INI"; }},
        {"path is a temporary file", [](nlohmann::json& d) { d["files"][0]["path"] = ".mg.partial-1-2"; }},
        {"two files one path", [](nlohmann::json& d) { d["files"][1]["path"] = "FILE0"; }},
        {"file inside a file", [](nlohmann::json& d) { d["files"][1]["path"] = "file0/x"; }},
        {"too many files", [](nlohmann::json& d) {
             // Copied before the list is emptied, so each new entry has a valid size, time and
             // digest.
             auto file = d["files"][0];
             d["files"] = nlohmann::json::array();
             // The <= makes one file more than the limit. Each gets a path of its own, so the
             // count is the reason for the refusal and not a repeated path.
             for (std::size_t i = 0; i <= cloud_manifest_max_files; ++i) {
                 file["path"] = "f" + std::to_string(i);
                 d["files"].push_back(file);
             }
         }},
    };
    for (const auto& [what, edit] : cases) {
        // A fresh document for each row, so edits do not add up.
        auto document = good_document();
        edit(document);
        auto text = document.dump();
        // JSON text itself cannot be written with bytes that are not UTF-8; a remote's can.
        if (const auto at = text.find(bad_utf8_stand_in); at != std::string::npos) {
            // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte, so the pair
            // is invalid.
            text.replace(at, std::string(bad_utf8_stand_in).size(), "\xc3\x28");
        }
        EXPECT_THROW(read_manifest(text), LauncherError) << what;
    }
}

TEST(CloudManifest, TextThatIsNoManifestIsRefused) {
    const std::string good = manifest_json(two_file_manifest());
    // The 200 nested brackets are well-formed JSON but an array, not an object. The last text is a
    // good manifest followed by blanks, which JSON allows, so only the limit on bytes can refuse
    // it.
    const std::vector<std::string> texts = {
        "",
        "{",
        good.substr(0, good.size() / 2),  // an upload cut off
        std::string(200, '[') + std::string(200, ']'),
        "{\"format\": 1}",
        good + std::string(cloud_manifest_max_bytes, ' '),
    };
    for (const auto& text : texts) {
        // Shows at most 80 characters of the text, since the padded one is longer than the largest
        // manifest allowed.
        EXPECT_THROW(read_manifest(text), LauncherError) << text.substr(0, 80);
    }
}

}  // namespace
}  // namespace mg

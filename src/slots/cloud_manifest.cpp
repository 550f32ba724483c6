/*
 * Turns a slot's manifest into JSON text and back, and holds the checks its values must pass.
 * Writing lays the fields out as given, while reading goes from the text's size to its shape to
 * the single values and throws at the first that fails, so a caller gets a complete manifest or
 * none. Each file path is checked as its entry is read, but clashes between paths need the whole
 * list and are looked for last. The two path builders check nothing themselves and rely on values
 * that have passed.
 */
#include "slots/cloud_manifest.hpp"

#include <algorithm>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "core/error.hpp"
#include "core/file_system.hpp"
#include "core/names.hpp"
#include "core/outside_json.hpp"
#include "core/text_paths.hpp"
#include "slots/marker.hpp"

namespace mg {

namespace {

// Written into each manifest and the only number read_manifest accepts, so changing it makes
// manifests already stored unreadable.
constexpr int manifest_format = 1;

// Without the cast, where char is signed, the bytes of a letter such as "é" would be negative and
// count as control characters.
bool has_control_character(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

// Being noreturn lets integer_field end in a call to this without returning a value.
[[noreturn]] void refuse(const std::string& why) {
    throw LauncherError(ErrorKind::value, "not a slot manifest: " + why);
}

const nlohmann::json& field(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) {
        refuse(std::string("no \"") + name + "\"");
    }
    return *found;
}

std::string text_field(const nlohmann::json& object, const char* name) {
    const auto& value = field(object, name);
    if (!value.is_string()) {
        refuse(std::string("\"") + name + "\" is not text");
    }
    return value.get<std::string>();
}

// `lowest` is compared only for negative numbers as parsed, so it must not be above 0.
std::int64_t integer_field(const nlohmann::json& object, const char* name, std::int64_t lowest) {
    const auto& value = field(object, name);
    // The unsigned test has to come first, as is_number_integer is true for unsigned numbers too.
    // A value of 9223372036854775808 falls through to the refusal instead of wrapping to a
    // negative one, and 1.0 is refused as a fraction type.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(number);
        }
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= lowest) {
            return number;
        }
    }
    refuse(std::string("\"") + name + "\" is not a whole number in range");
}

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters stay as
// they are.
std::string folded(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// Names Windows keeps for its devices, whatever follows a dot: a file of such a name cannot be
// made there, and on Windows writing to it would reach the device.
bool is_device_name(std::string_view part) {
    // "NUL.txt" is cut to "nul" and refused. Without a dot, find gives npos and the whole part is
    // kept.
    const auto base = folded(part.substr(0, part.find('.')));
    static constexpr std::string_view devices[] = {"con", "prn", "aux", "nul"};
    for (const auto device : devices) {
        if (base == device) {
            return true;
        }
    }
    // Exactly four characters: "com1" is a device name, "com10" is not.
    return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
           base[3] >= '0' && base[3] <= '9';
}

// Adds to the plain-name rule the characters Windows does not allow in file names, so that a slot
// from one system can be placed on another.
bool is_portable_part(std::string_view part) {
    return is_plain_folder_name(part) && part.find_first_of("<>|\"?*") == std::string_view::npos &&
           !is_device_name(part);
}

CloudFile read_file_entry(const nlohmann::json& entry) {
    if (!entry.is_object()) {
        refuse("a file is not an object");
    }
    CloudFile file;
    file.path = text_field(entry, "path");
    if (!is_cloud_file_path(file.path)) {
        refuse("file path " + quoted_name(file.path) + " leaves the slot or is not a plain name");
    }
    // The lower bound of 0 is what lets the cast to unsigned keep the value.
    file.size = static_cast<std::uint64_t>(integer_field(entry, "size", 0));
    file.modified = integer_field(entry, "modified", std::numeric_limits<std::int64_t>::min());
    const auto& read_only = field(entry, "read_only");
    if (!read_only.is_boolean()) {
        refuse("\"read_only\" is not true or false");
    }
    file.read_only = read_only.get<bool>();
    file.digest = text_field(entry, "digest");
    if (!is_cloud_digest(file.digest)) {
        refuse("digest of " + quoted_name(file.path) + " is not 64 lower-case hex digits");
    }
    return file;
}

// Two files at one path, or a file where another needs a folder, could not both be placed.
void refuse_clashing_paths(const std::vector<CloudFile>& files) {
    std::set<std::string> paths;
    for (const auto& file : files) {
        // Compared without case, because "Save.dat" and "save.dat" are one file on Windows.
        if (!paths.insert(folded(file.path)).second) {
            refuse("two files at " + quoted_name(file.path));
        }
    }
    // A second pass, since the clashing file may stand anywhere in the list. For "a/b/c" it looks
    // up "a" and then "a/b".
    for (const auto& file : files) {
        const auto path = folded(file.path);
        for (auto slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            if (paths.count(path.substr(0, slash)) != 0) {
                refuse(quoted_name(file.path) + " lies inside a file");
            }
        }
    }
}

}  // namespace

// Lower case only, so one digest has one spelling and therefore one object path.
bool is_cloud_digest(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// With neither dots nor slashes allowed, an id stays a single file name in cloud_manifest_path.
bool is_cloud_version_id(std::string_view text) {
    return !text.empty() && text.size() <= 64 && text.front() != '-' &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                      (c >= 'A' && c <= 'Z') || c == '-';
           });
}

bool is_cloud_machine_name(std::string_view text) {
    return !text.empty() && text.size() <= cloud_machine_max_bytes && is_valid_utf8(text) &&
           !has_control_character(text);
}

bool is_cloud_file_path(std::string_view path) {
    if (path.empty() || path.size() > cloud_path_max_bytes || !is_valid_utf8(path)) {
        return false;
    }
    std::size_t start = 0;
    // Each part is checked before the end is tested, so "one/two.dat" has both "one" and "two.dat"
    // checked.
    while (true) {
        const auto slash = path.find('/', start);
        const auto part = path.substr(start, slash == std::string_view::npos
                                                 ? std::string_view::npos
                                                 : slash - start);
        if (!is_portable_part(part)) {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    // Only the slot's top level is held to this: a file with the marker's name inside a subfolder
    // is accepted.
    if (path.find('/') == std::string_view::npos) {
        if (folded(path) == folded(marker_file_name) || is_temporary_name(std::string(path))) {
            return false;
        }
    }
    return true;
}

std::string manifest_json(const CloudManifest& manifest) {
    nlohmann::json files = nlohmann::json::array();
    for (const auto& file : manifest.files) {
        files.push_back({{"path", file.path},
                         {"size", file.size},
                         {"modified", file.modified},
                         {"read_only", file.read_only},
                         {"digest", file.digest}});
    }
    // A missing `based_on` is written as null, not left out, because read_manifest refuses a
    // document without the field.
    nlohmann::json document = {
        {"format", manifest_format},
        {"slot", manifest.slot},
        {"version", manifest.version},
        {"machine", manifest.machine},
        {"based_on", manifest.based_on ? nlohmann::json(*manifest.based_on) : nlohmann::json()},
        {"time", manifest.time},
        {"files", files},
    };
    // dump throws the JSON library's own exception, not LauncherError, when a string is not valid
    // UTF-8.
    return document.dump(1) + "\n";
}

CloudManifest read_manifest(std::string_view text) {
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > cloud_manifest_max_bytes) {
        refuse("larger than " + std::to_string(cloud_manifest_max_bytes) + " bytes");
    }
    const auto document = parse_outside_json(text);
    if (!document.is_object()) {
        refuse("not an object");
    }
    // Comes before the other fields so that another format is reported as such and not as some
    // missing field.
    if (integer_field(document, "format", 0) != manifest_format) {
        refuse("unknown format");
    }
    CloudManifest manifest;
    manifest.slot = text_field(document, "slot");
    if (!is_valid_utf8(manifest.slot) || !is_plain_folder_name(manifest.slot) ||
        !marker_reads_back(manifest.slot)) {
        refuse("slot name " + quoted_name(manifest.slot) + " is not a plain folder name");
    }
    manifest.version = text_field(document, "version");
    if (!is_cloud_version_id(manifest.version)) {
        refuse("bad version id " + quoted_name(manifest.version));
    }
    manifest.machine = text_field(document, "machine");
    if (!is_cloud_machine_name(manifest.machine)) {
        refuse("bad machine name " + quoted_name(manifest.machine));
    }
    const auto& based_on = field(document, "based_on");
    if (!based_on.is_null()) {
        // The type is tested first, as get<std::string> on a number would throw the JSON library's
        // exception instead of LauncherError.
        if (!based_on.is_string() || !is_cloud_version_id(based_on.get<std::string>())) {
            refuse("\"based_on\" is neither null nor a version id");
        }
        manifest.based_on = based_on.get<std::string>();
    }
    manifest.time = integer_field(document, "time", std::numeric_limits<std::int64_t>::min());
    const auto& files = field(document, "files");
    if (!files.is_array()) {
        refuse("\"files\" is not a list");
    }
    // The count is limited before any entry is read.
    if (files.size() > cloud_manifest_max_files) {
        refuse("more than " + std::to_string(cloud_manifest_max_files) + " files");
    }
    for (const auto& entry : files) {
        manifest.files.push_back(read_file_entry(entry));
    }
    // Ordered by bytes, so "B" comes before "a"; the order in the text has no effect on the
    // result.
    std::sort(manifest.files.begin(), manifest.files.end(),
              [](const CloudFile& a, const CloudFile& b) { return a.path < b.path; });
    refuse_clashing_paths(manifest.files);
    return manifest;
}

// A digest starting "ab12" lands in "objects/ab/", under its full name. Files with equal digests
// share one path.
std::string cloud_object_path(const std::string& digest) {
    return "objects/" + digest.substr(0, 2) + "/" + digest;
}

// Slot "Forest" and version "v1" give "slots/Forest/v1.json".
std::string cloud_manifest_path(const std::string& slot, const std::string& version) {
    return "slots/" + slot + "/" + version + ".json";
}

}  // namespace mg

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mg {

// INI text as the launcher reads and writes it (the slot marker, the game's settings file).
//
// Reading:
// - "[name]" starts a section; section names are matched exactly.
// - "key = value" or "key: value" (the first "=" or ":" separates); keys are matched without
//   regard to letter case and kept in lower case; white space around key and value is dropped.
// - Lines whose first non-blank character is "#" or ";" are comments; empty lines are skipped.
// - An indented line continues the value of the key above it (joined with a line break).
// - A key line before the first section, a section or key given twice, or any other line
//   makes the read fail.
// - Percent signs: "%%" in a value reads as one "%". A "%" followed by anything else is kept
//   as it stands, so the game's own files read as written.
//
// Writing escapes each "%" as "%%", so any value, a slot name with a percent sign among them,
// reads back exactly as it was set.
class IniDocument {
  public:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;  // lower-case keys, in order
    };

    // Throws LauncherError (ErrorKind::parsing, ErrorKind::duplicate_section, ...) on malformed
    // text.
    static IniDocument parse(std::string_view text);

    bool has_section(std::string_view section) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Throws LauncherError (ErrorKind::no_section, ErrorKind::no_option) when the value is missing.
    std::string required_value(std::string_view section, std::string_view key) const;

    // Adds the section when missing; replaces an existing key's value.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // "[section]" lines, "key = value" lines and an empty line after each section.
    std::string write(std::string_view line_end) const;

    const std::vector<Section>& sections() const noexcept { return sections_; }

  private:
    Section* find_section(std::string_view section);
    const Section* find_section(std::string_view section) const;

    std::vector<Section> sections_;
};

}  // namespace mg

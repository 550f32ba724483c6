/*
 * Reads INI text into an ordered list of sections with their key and value pairs, answers lookups,
 * and writes the list back as text. parse() goes line by line, remembering the current section and
 * the value that an indented line may extend. Keys are lowercased both when stored and when looked
 * up, while section names are matched exactly. Values are held with percent signs unescaped; only
 * parse() and write() convert them. Comments are dropped in parsing, so writing a parsed document
 * loses them.
 */
#include "core/ini.hpp"

#include <algorithm>
#include <cctype>

#include "core/error.hpp"
#include "core/trim.hpp"

namespace mg {
namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF,
    // which bytes of UTF-8 text can be.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// What a line, a key and a value lose at both ends.
constexpr std::string_view line_blanks = " \t\r\f\v";

std::string unescape_percent(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        result += value[i];
        // A pair gives one sign and a lone one stays: "50%%" becomes "50%", and "5%" is unchanged.
        // Skipping the second sign keeps it from starting another pair, so "%%%%" becomes "%%".
        if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%') {
            ++i;
        }
    }
    return result;
}

std::string escape_percent(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (const char c : value) {
        result += c;
        if (c == '%') {
            result += '%';
        }
    }
    return result;
}

[[noreturn]] void parse_failure(ErrorKind kind, std::size_t line_number, std::string_view line,
                                std::string_view why) {
    throw LauncherError(kind, std::string(why) + " at line " + std::to_string(line_number) + ": '" +
                                  std::string(line) + "'");
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // After a final line break start equals the size, so the loop runs once more, finds nothing
    // and adds no empty last line: "a\n" gives one line, "a\n\nb" gives three.
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            if (start < text.size()) {
                lines.push_back(text.substr(start));
            }
            break;
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

IniDocument IniDocument::parse(std::string_view text) {
    // A byte-order mark is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    IniDocument document;
    // Both pointers reach into vectors that can reallocate as they grow, so each is set again
    // right after the push that could move its target.
    Section* section = nullptr;
    std::string* last_value = nullptr;
    std::size_t line_number = 0;
    for (std::string_view line : split_lines(text)) {
        // Counts blank and comment lines too, so the number in an error matches the file, starting
        // from 1.
        ++line_number;
        const std::string_view stripped = trim(line, line_blanks);
        if (stripped.empty()) {
            // A blank line closes the value: an indented line after it is read as a section or key
            // of its own.
            last_value = nullptr;
            continue;
        }
        if (stripped.front() == '#' || stripped.front() == ';') {
            // last_value is left alone, so a comment between continuation lines does not end the
            // value. Indented comments are caught here as well, before they could be joined to it.
            continue;
        }
        // Tested before sections and keys, so while a value is open an indented "b = 2" is more of
        // its text. For "a = 1" followed by an indented "2", the value becomes "1\n2".
        const bool indented = line.front() == ' ' || line.front() == '\t';
        if (indented && last_value != nullptr) {
            *last_value += '\n';
            *last_value += unescape_percent(stripped);
            continue;
        }
        if (stripped.front() == '[' && stripped.back() == ']') {
            // The first and last characters differ, so there are at least two and the length
            // cannot wrap. "[]" gives an empty name.
            const std::string name(stripped.substr(1, stripped.size() - 2));
            if (document.find_section(name) != nullptr) {
                parse_failure(ErrorKind::duplicate_section, line_number, line,
                              "section given twice");
            }
            document.sections_.push_back({name, {}});
            section = &document.sections_.back();
            last_value = nullptr;
            continue;
        }
        // The first of either sign splits the line, so "a:b=c" is key "a" with value "b=c". A line
        // that starts with one has no key and is refused.
        const auto separator = stripped.find_first_of("=:");
        if (separator == std::string_view::npos || separator == 0) {
            parse_failure(ErrorKind::parsing, line_number, line, "not a section, key or comment");
        }
        if (section == nullptr) {
            parse_failure(ErrorKind::missing_section_header, line_number, line,
                          "key before any section");
        }
        const std::string key = lower(trim(stripped.substr(0, separator), line_blanks));
        if (key.empty()) {
            parse_failure(ErrorKind::parsing, line_number, line, "empty key");
        }
        // The stored keys are already lowercase, so "Name" and "name" in one section count as the
        // same key.
        const bool duplicate = std::any_of(section->entries.begin(), section->entries.end(),
                                           [&](const auto& entry) { return entry.first == key; });
        if (duplicate) {
            parse_failure(ErrorKind::duplicate_option, line_number, line, "key given twice");
        }
        section->entries.emplace_back(
            key, unescape_percent(trim(stripped.substr(separator + 1), line_blanks)));
        // Opens this value for continuation lines, even when it is empty so far.
        last_value = &section->entries.back().second;
    }
    return document;
}

IniDocument::Section* IniDocument::find_section(std::string_view section) {
    for (Section& candidate : sections_) {
        if (candidate.name == section) {
            return &candidate;
        }
    }
    return nullptr;
}

const IniDocument::Section* IniDocument::find_section(std::string_view section) const {
    // Casting away const is sound here because the other overload only reads; the result is const
    // again.
    return const_cast<IniDocument*>(this)->find_section(section);
}

bool IniDocument::has_section(std::string_view section) const {
    return find_section(section) != nullptr;
}

// An empty result means the section or the key is absent; a key with nothing after its sign gives
// an empty string instead.
std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const Section* found = find_section(section);
    if (found == nullptr) {
        return std::nullopt;
    }
    const std::string wanted = lower(key);
    for (const auto& [name, value] : found->entries) {
        if (name == wanted) {
            return value;
        }
    }
    return std::nullopt;
}

std::string IniDocument::required_value(std::string_view section, std::string_view key) const {
    // value() gives the same empty result for both kinds of absence, so the section is tested
    // first to name the right one.
    if (!has_section(section)) {
        throw LauncherError(ErrorKind::no_section, "No section: '" + std::string(section) + "'");
    }
    auto found = value(section, key);
    if (!found) {
        throw LauncherError(ErrorKind::no_option, "No option '" + lower(key) + "' in section: '" +
                                                      std::string(section) + "'");
    }
    return *found;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    Section* target = find_section(section);
    if (target == nullptr) {
        sections_.push_back({std::string(section), {}});
        // Taken after the push, which may have moved the sections. New sections and keys go at the
        // end, while a replaced value keeps its place.
        target = &sections_.back();
    }
    const std::string name = lower(key);
    for (auto& entry : target->entries) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    target->entries.emplace_back(name, std::string(value));
}

std::string IniDocument::write(std::string_view line_end) const {
    std::string text;
    for (const Section& section : sections_) {
        text += "[" + section.name + "]";
        text += line_end;
        for (const auto& [key, value] : section.entries) {
            // The key goes out in its stored lowercase form, whatever case it was given in.
            text += key + " = ";
            // A value of several lines keeps its later lines as indented continuations.
            for (const char c : escape_percent(value)) {
                if (c == '\n') {
                    // With "\r\n" as line_end, the value "a\nb" is written as "a\r\n\tb"; the tab
                    // is what makes parse() join the second line to the first.
                    text += line_end;
                    text += '\t';
                } else {
                    text += c;
                }
            }
            text += line_end;
        }
        // Leaves a blank line after each section, the last one included.
        text += line_end;
    }
    return text;
}

}  // namespace mg

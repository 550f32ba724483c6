/*
 * Turns a name stored in an archive into plain folder and file names to be joined below a root.
 * The name loses its drive or share prefix, is cut at both kinds of slash, and then each part is
 * filtered and cleaned by itself. The steps in between pass views into the caller's text; only the
 * returned strings own their characters.
 */
#include "builds/member_names.hpp"

namespace mg {
namespace {

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::vector<std::string_view> split_parts(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the last character so the final part is stored too: "a/b/" gives "a", "b"
    // and "", and an empty name gives one empty part.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || is_separator(name[i])) {
            parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// "C:..." loses "C:"; "\\server\share\..." loses the server and share parts.
std::vector<std::string_view> drop_prefix(std::string_view name) {
    if (name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':') {
        return split_parts(name.substr(2));
    }
    std::vector<std::string_view> parts = split_parts(name);
    // The third character must not be a separator, so "///a/b" is no share and keeps "a" and "b".
    const bool network_share = name.size() >= 3 && is_separator(name[0]) && is_separator(name[1]) &&
                               !is_separator(name[2]);
    if (network_share) {
        // Two empty parts come first, then the server and the share.
        const std::size_t prefix = std::min<std::size_t>(parts.size(), 4);
        parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(prefix));
    }
    return parts;
}

std::string clean_part(std::string_view part) {
    std::string out(part);
    for (char& c : out) {
        switch (c) {
            case ':':
            case '<':
            case '>':
            case '|':
            case '"':
            case '?':
            case '*':
                c = '_';
                break;
            default:
                break;
        }
    }
    while (!out.empty() && out.back() == '.') {
        out.pop_back();
    }
    return out;
}

}  // namespace

std::vector<std::string> sanitize_member_name(std::string_view name) {
    std::vector<std::string> result;
    for (const std::string_view part : drop_prefix(name)) {
        if (part.empty() || part == "." || part == "..") {
            continue;
        }
        std::string cleaned = clean_part(part);
        // A part such as "..." passes the test above but loses all its dots in clean_part, so
        // emptiness is checked again.
        if (!cleaned.empty()) {
            result.push_back(std::move(cleaned));
        }
    }
    return result;
}

bool names_folder(std::string_view name) {
    return !name.empty() && is_separator(name.back());
}

}  // namespace mg

#include "builds/archive_unpack.hpp"

#include <zip.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "builds/member_names.hpp"
#include "core/error.hpp"
#include "core/file_attributes.hpp"
#include "core/file_system.hpp"
#include "core/text_paths.hpp"

namespace mg {
namespace {

constexpr unsigned file_type_mask = 0170000;
constexpr unsigned symbolic_link_type = 0120000;
constexpr std::size_t copy_buffer_size = 1 << 20;
// Only the owner may write what is unpacked; group and others may read and run it.
constexpr unsigned kept_permission_bits = 0755;
// Game builds compress a few times over; deflate at its best reaches about 1000 to 1. An
// archive that claims to unpack to more than this many times its own size is refused, unless
// all it unpacks to is small enough to be harmless anyway.
constexpr std::uint64_t max_unpack_ratio = 100;
constexpr std::uint64_t always_allowed_size = std::uint64_t{64} << 20;

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct MemberCloser {
    void operator()(zip_file_t* member) const { zip_fclose(member); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using MemberFile = std::unique_ptr<zip_file_t, MemberCloser>;

struct Member {
    zip_uint64_t index = 0;
    std::string name;   // as stored, for messages
    fs::path relative;  // cleaned, below the destination
    bool folder = false;
    std::uint64_t size = 0;        // as the archive declares it
    std::optional<unsigned> mode;  // unix permission bits, when the archive stored them
};

[[noreturn]] void raise_archive_error(const fs::path& archive, const std::string& what) {
    throw LauncherError(ErrorKind::bad_zip_file, what + ": '" + utf8_from_path(archive) + "'");
}

[[noreturn]] void refuse_archive(const fs::path& archive, const std::string& why) {
    throw LauncherError(ErrorKind::unsafe_archive,
                        why + "; archive refused: '" + utf8_from_path(archive) + "'");
}

// Reads and checks every member before anything is written, so a refused archive leaves the
// destination untouched.
std::vector<Member> plan_members(zip_t* archive, const fs::path& archive_path) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) {
        raise_archive_error(archive_path, "cannot list archive");
    }
    std::vector<Member> members;
    members.reserve(static_cast<std::size_t>(count));
    std::set<std::string> names;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            raise_archive_error(archive_path, "cannot read member " + std::to_string(index) + " (" +
                                                  zip_strerror(archive) + ")");
        }
        Member member;
        member.index = index;
        member.name = stat.name;
        member.size = stat.size;
        // Two members of one name can show a checker one file and unpack another.
        if (!names.insert(member.name).second) {
            refuse_archive(archive_path,
                           "the archive holds two members named '" + member.name + "'");
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            raise_archive_error(archive_path, "encrypted member '" + member.name +
                                                  "' cannot be unpacked; archive refused");
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && (attributes >> 16) != 0) {
            const unsigned mode = attributes >> 16;
            if ((mode & file_type_mask) == symbolic_link_type) {
                refuse_archive(archive_path,
                               "the archive holds a symbolic link '" + member.name + "'");
            }
            if ((mode & kept_permission_bits) != 0) {
                member.mode = mode & kept_permission_bits;
            }
        }
        const std::vector<std::string> parts = sanitize_member_name(member.name);
        if (parts.empty()) {
            continue;
        }
        for (const std::string& part : parts) {
            member.relative /= path_from_utf8(part);
        }
        member.folder = names_folder(member.name);
        members.push_back(std::move(member));
    }
    return members;
}

// Without ZIP_CHECKCONS: libzip's consistency check refuses the local headers bsdtar and a
// streaming Info-ZIP zip write (sizes given beside a data descriptor). What it guarded against
// is checked here instead: the planner refuses repeated names, the declared sizes are bounded
// (overlapping members only inflate them), and libzip still checks each member's CRC.
Archive open_archive(const fs::path& archive) {
    int code = 0;
    zip_t* handle = zip_open(utf8_from_path(archive).c_str(), ZIP_RDONLY, &code);
    if (handle == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        raise_archive_error(archive, "cannot open archive (" + text + ")");
    }
    return Archive(handle);
}

// Refuses, before anything is written, an archive whose members together claim more than the
// disk can take or more than the archive could honestly hold.
void check_declared_size(const std::vector<Member>& members, const fs::path& archive_path,
                         const fs::path& destination) {
    std::uint64_t total = 0;
    for (const Member& member : members) {
        total = member.size > UINT64_MAX - total ? UINT64_MAX : total + member.size;
    }
    const std::string claim = "the archive unpacks to " + std::to_string(total) + " bytes";
    std::error_code error;
    const fs::space_info space = fs::space(destination, error);
    if (error) {
        raise_file_error(error, "cannot read free space", destination);
    }
    if (total > space.available) {
        throw LauncherError(ErrorKind::os,
                            claim + ", more than the " + std::to_string(space.available) +
                                " bytes free in '" + utf8_from_path(destination) +
                                "'; archive refused: '" + utf8_from_path(archive_path) + "'");
    }
    const std::uintmax_t archive_size = fs::file_size(archive_path, error);
    if (error) {
        raise_file_error(error, "cannot read size", archive_path);
    }
    if (total > always_allowed_size && total / max_unpack_ratio > archive_size) {
        refuse_archive(archive_path, claim + ", more than " + std::to_string(max_unpack_ratio) +
                                         " times its own size");
    }
}

bool is_inside(const fs::path& candidate, const fs::path& root) {
    auto it = candidate.begin();
    for (const auto& part : root) {
        if (it == candidate.end() || *it != part) {
            return false;
        }
        ++it;
    }
    return true;
}

// Creates folders below the destination, after making sure that no link already there leads
// them elsewhere. Each folder is checked once.
class FolderMaker {
  public:
    explicit FolderMaker(const fs::path& destination)
        : destination_(destination), root_(fs::canonical(destination)) {}

    void make(const fs::path& relative) {
        if (relative.empty() || !made_.insert(relative).second) {
            return;
        }
        const fs::path folder = destination_ / relative;
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(folder, error);
        if (error) {
            raise_file_error(error, "cannot resolve", folder);
        }
        if (!is_inside(resolved, root_)) {
            throw LauncherError(ErrorKind::unsafe_archive,
                                "refusing to write outside '" + utf8_from_path(destination_) +
                                    "' through '" + utf8_from_path(folder) + "'");
        }
        create_folders(folder);
    }

  private:
    fs::path destination_;
    fs::path root_;
    std::set<fs::path> made_;
};

void write_member(zip_t* archive, const fs::path& archive_path, const Member& member,
                  const fs::path& target, std::vector<char>& buffer) {
    MemberFile source(zip_fopen_index(archive, member.index, 0));
    if (!source) {
        raise_archive_error(archive_path, "cannot read member '" + member.name + "' (" +
                                              zip_strerror(archive) + ")");
    }
    replace_through_temporary(target, [&](const fs::path& temporary) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            raise_file_error(std::error_code(errno, std::generic_category()), "cannot write",
                             target);
        }
        std::uint64_t written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(source.get(), buffer.data(), buffer.size());
            if (got < 0) {
                raise_archive_error(archive_path, "cannot read member '" + member.name + "' (" +
                                                      zip_file_strerror(source.get()) + ")");
            }
            if (got == 0) {
                break;
            }
            // The declared sizes were checked against the disk; a member may not outgrow its own.
            if (static_cast<std::uint64_t>(got) > member.size - written) {
                refuse_archive(archive_path,
                               "member '" + member.name + "' unpacks to more than the " +
                                   std::to_string(member.size) + " bytes it declares");
            }
            written += static_cast<std::uint64_t>(got);
            out.write(buffer.data(), static_cast<std::streamsize>(got));
        }
        out.close();
        if (!out) {
            raise_file_error(std::make_error_code(std::errc::io_error), "cannot write", target);
        }
        if (member.mode) {
            apply_stored_permissions(temporary, *member.mode);
        }
    });
}

}  // namespace

void unpack_archive(const fs::path& archive_path, const fs::path& destination) {
    Archive archive = open_archive(archive_path);
    const std::vector<Member> members = plan_members(archive.get(), archive_path);
    check_declared_size(members, archive_path, destination);
    FolderMaker folders(destination);
    std::vector<char> buffer(copy_buffer_size);
    for (const Member& member : members) {
        if (member.folder) {
            folders.make(member.relative);
            continue;
        }
        folders.make(member.relative.parent_path());
        write_member(archive.get(), archive_path, member, destination / member.relative, buffer);
    }
}

}  // namespace mg

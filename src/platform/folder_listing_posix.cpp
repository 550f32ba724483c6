/*
 * Reads a folder through a directory stream and removes single entries, handing failures back as
 * errno values in the generic category. The listing takes an entry's kind from the directory
 * record and asks the file system only when that kind is unknown or a link's target matters, so
 * plain files and folders usually cost no extra call.
 */
#include "platform/folder_listing.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mg {
namespace {

// Call it straight after the failure, before another call can overwrite errno.
std::error_code last_error() {
    return {errno, std::generic_category()};
}

bool is_folder_following_links(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// An open folder stream closed on every path out.
class FolderStream {
  public:
    explicit FolderStream(const std::filesystem::path& folder)
        : stream_(::opendir(folder.c_str())) {}
    ~FolderStream() {
        if (stream_ != nullptr) {
            ::closedir(stream_);
        }
    }
    FolderStream(const FolderStream&) = delete;
    FolderStream& operator=(const FolderStream&) = delete;
    DIR* get() const { return stream_; }

  private:
    DIR* stream_;
};

}  // namespace

std::vector<FolderEntry> list_folder(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    std::vector<FolderEntry> entries;
    const FolderStream stream(folder);
    if (stream.get() == nullptr) {
        error = last_error();
        return entries;
    }
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent* found = ::readdir(stream.get());
        if (found == nullptr) {
            if (errno != 0) {
                error = last_error();
            }
            return entries;
        }
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0) {
            continue;
        }
        FolderEntry entry{.name = found->d_name};
        unsigned char type = found->d_type;
        if (type == DT_UNKNOWN) {
            // Some file systems leave the type out of the listing.
            struct stat status {};
            // lstat keeps a link visible as a link. If it fails, the entry is still listed, as
            // neither folder nor link.
            if (::lstat((folder / entry.name).c_str(), &status) == 0) {
                type = S_ISLNK(status.st_mode) ? DT_LNK : S_ISDIR(status.st_mode) ? DT_DIR : DT_REG;
            }
        }
        entry.is_link = type == DT_LNK;
        // A dangling link fails the stat and so counts as a link but no folder.
        entry.is_folder =
            type == DT_DIR || (entry.is_link && is_folder_following_links(folder / entry.name));
        entries.push_back(std::move(entry));
    }
}

void remove_entry(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    // remove() unlinks a file or link and removes an empty folder; it never follows a link.
    if (std::remove(path.c_str()) != 0) {
        error = last_error();
    }
}

}  // namespace mg

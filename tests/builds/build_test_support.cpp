/*
 * Makes the archives, release JSON and folder listings the build tests compare, and records calls
 * made to a download view. Archives are written by libzip into a memory buffer and returned as a
 * string. A second step can then patch that string in place, so that its headers declare a size
 * libzip would not have written. Failures here throw std::runtime_error, which keeps a broken test
 * setup apart from the LauncherError under test. The recorder guards its list with a mutex, as
 * calls may arrive from another thread.
 */
#include "build_test_support.hpp"

#include <nlohmann/json.hpp>

#include <zip.h>

#include <chrono>
#include <stdexcept>

namespace mg::testing {
namespace {

std::string zip_failure(zip_t* archive) {
    return std::string("cannot make test archive: ") + zip_strerror(archive);
}

// The members' contents are not copied when added: libzip reads them during zip_close, so the
// entries must stay alive and unchanged until then.
std::string build_zip(const std::vector<ZipEntry>& entries, const std::string& comment) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (target == nullptr) {
        throw std::runtime_error("cannot make test archive buffer");
    }
    // Closing the archive gives up its own reference to the buffer. This extra one keeps the bytes
    // readable afterwards.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(target);
        throw std::runtime_error("cannot open test archive buffer");
    }
    for (const ZipEntry& entry : entries) {
        zip_int64_t index = 0;
        if (entry.folder) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source =
                zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            // libzip takes over the source only when adding succeeds, so on failure it is still
            // ours to free.
            if (index < 0) {
                zip_source_free(source);
            }
        }
        if (index < 0) {
            throw std::runtime_error(zip_failure(archive));
        }
        const auto at = static_cast<zip_uint64_t>(index);
        // For the Unix system type the mode sits in the upper 16 bits of the attributes: 0100755
        // is 0x81ED and is stored as 0x81ED0000.
        if (entry.unix_mode && zip_file_set_external_attributes(
                                   archive, at, 0, ZIP_OPSYS_UNIX,
                                   static_cast<zip_uint32_t>(*entry.unix_mode) << 16) != 0) {
            throw std::runtime_error(zip_failure(archive));
        }
        if (entry.stored_time != 0 &&
            zip_file_set_mtime(archive, at, static_cast<time_t>(entry.stored_time), 0) != 0) {
            throw std::runtime_error(zip_failure(archive));
        }
        if (entry.encrypted &&
            zip_file_set_encryption(archive, at, ZIP_EM_AES_256, "secret") != 0) {
            throw std::runtime_error(zip_failure(archive));
        }
    }
    if (!comment.empty() &&
        zip_set_archive_comment(archive, comment.data(),
                                static_cast<zip_uint16_t>(comment.size())) != 0) {
        throw std::runtime_error(zip_failure(archive));
    }
    // This is where the archive is really written. A failed close leaves it open, so its error
    // text is copied before the discard destroys it.
    if (zip_close(archive) != 0) {
        const std::string why = zip_failure(archive);
        zip_discard(archive);
        zip_source_free(target);
        throw std::runtime_error(why);
    }
    std::string bytes;
    zip_stat_t stat;
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        bytes.resize(stat.size);
        zip_source_read(target, bytes.data(), stat.size);
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

// The cast stops bytes above 0x7F from being sign-extended. The bytes 50 4B 03 04 read as
// 0x04034b50, the form in which signatures are passed below.
std::uint32_t read_le(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Lowest byte first, so 1000 is written as E8 03 00 00. Four bytes replace four, and nothing after
// them moves.
void write_le32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// Where each header of one kind stands, given its signature and the offsets of its name length
// and name.
std::vector<std::size_t> headers_naming(const std::string& zip, std::uint32_t signature,
                                        std::size_t name_length_at, std::size_t name_at,
                                        const std::string& name) {
    std::vector<std::size_t> found;
    // The bound reaches to the end of the name, which lies behind the signature and the length
    // field, so it covers all three reads.
    for (std::size_t at = 0; at + name_at + name.size() <= zip.size(); ++at) {
        // Comparing the length as well keeps "v1/data1" from matching a header for "v1/data10".
        if (read_le(zip, at, 4) == signature &&
            read_le(zip, at + name_length_at, 2) == name.size() &&
            zip.compare(at + name_at, name.size(), name) == 0) {
            found.push_back(at);
        }
    }
    return found;
}

}  // namespace

void declare_member_size(std::string& zip, const std::string& name, std::uint32_t size) {
    const auto local = headers_naming(zip, 0x04034b50, 26, 30, name);
    const auto central = headers_naming(zip, 0x02014b50, 28, 46, name);
    // Exactly one header of each kind is required, so a misspelt or repeated name stops the test
    // instead of patching the wrong bytes.
    if (local.size() != 1 || central.size() != 1) {
        throw std::runtime_error("cannot find the headers of test archive member " + name);
    }
    // The uncompressed size is at offset 22 in a local header and 24 in a central one. The
    // compressed size, checksum and data stay true.
    write_le32(zip, local.front() + 22, size);
    write_le32(zip, central.front() + 24, size);
}

std::string release_json(const std::vector<ReleaseAsset>& assets) {
    nlohmann::json listed = nlohmann::json::array();
    for (const ReleaseAsset& asset : assets) {
        nlohmann::json entry = {{"name", asset.name}, {"size", 200000}, {"state", "uploaded"}};
        // Without a digest the key is left out altogether, not written as null.
        if (asset.digest) {
            entry["digest"] = *asset.digest;
        }
        listed.push_back(entry);
    }
    return nlohmann::json{{"tag_name", "v1.08"}, {"draft", false}, {"assets", listed}}.dump();
}

std::string make_zip(const std::vector<ZipEntry>& entries, std::optional<std::size_t> exact_size) {
    std::string bytes = build_zip(entries, {});
    if (exact_size && bytes.size() != *exact_size) {
        // Testing for a smaller target first keeps the subtraction from wrapping. The upper limit
        // is the largest comment length a ZIP archive can store in its 16-bit field.
        if (*exact_size < bytes.size() + 1 || *exact_size - bytes.size() > 65535) {
            throw std::runtime_error("cannot pad the test archive to the size asked");
        }
        // A comment lengthens the archive by exactly its own size: 250 bytes padded to 1000 need
        // 750 characters.
        bytes = build_zip(entries, std::string(*exact_size - bytes.size(), 'x'));
        if (bytes.size() != *exact_size) {
            throw std::runtime_error("padding the test archive went wrong");
        }
    }
    return bytes;
}

std::set<std::string> tree_listing(const std::filesystem::path& root) {
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // relative() resolves symbolic links, so a link below the root is listed under its
        // target's path. Generic form gives forward slashes on every system.
        entries.insert(std::filesystem::relative(entry.path(), root).generic_string());
    }
    return entries;
}

// Returns a copy made under the lock, so the caller can read it while further calls are recorded.
std::vector<std::string> RecordingView::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

bool RecordingView::wait_for_calls(std::size_t count) const {
    std::unique_lock lock(mutex_);
    // The condition is tested before waiting and after each wake-up, so calls made earlier count
    // and a spurious wake-up does no harm.
    return changed_.wait_for(lock, std::chrono::seconds(30),
                             [&] { return calls_.size() >= count; });
}

void RecordingView::record(std::string call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Notified after the lock is released, so a woken thread can take it at once. All waiters are
    // woken because they may wait for different counts.
    changed_.notify_all();
}

}  // namespace mg::testing

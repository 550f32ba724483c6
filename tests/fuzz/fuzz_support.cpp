/*
 * Gives the harnesses a scratch folder, a way to write an input to a file, and a check that
 * aborts. The folder is made by the first scratch_folder() call and belongs to a static object, so
 * an abort leaves it on disk because no destructor runs.
 */
#include "fuzz_support.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace mg::fuzzing {
namespace {

class ScratchFolder {
  public:
    ScratchFolder() {
        // The process id in the name lets ./scripts/fuzz clear what an interrupted run leaves.
        std::string pattern = (std::filesystem::temp_directory_path() /
                               ("mossgrove-fuzz-" + std::to_string(::getpid()) + "-XXXXXX"))
                                  .string();
        // mkdtemp replaces the six X in the string itself, so path_ can be set from the pattern
        // only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("cannot make the scratch folder");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& scratch_folder() {
    static const ScratchFolder folder;
    return folder.path();
}

void write_input(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffered bytes, so the check must come after it to notice a full disk.
    out.close();
    require(static_cast<bool>(out), "the input could not be written to the scratch folder");
}

void require(bool holds, std::string_view what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %.*s\n", static_cast<int>(what.size()), what.data());
        std::abort();
    }
}

}  // namespace mg::fuzzing

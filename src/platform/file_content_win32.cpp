#include "platform/file_content.hpp"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/long_paths.hpp"

namespace mg {
namespace {

// Two blocks stay in the processor's cache while they are compared, and come from the heap,
// which keeps them for the next file.
constexpr DWORD block_size = DWORD{32} * 1024;

std::error_code last_error() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

// A handle closed on every path out; a failed open leaves its code in `error`.
class Handle {
  public:
    Handle(HANDLE handle, std::error_code& error) : handle_(handle) {
        if (handle_ == INVALID_HANDLE_VALUE) {
            error = last_error();
        }
    }
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// Every sharing mode: the game may go on writing, rename a new save over the file or delete it.
HANDLE open_for_reading(const std::filesystem::path& file) {
    return CreateFileW(extended_length_path(file).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Reads up to `size` bytes, fewer only at the end of the file. Returns how many, -1 on failure.
long long read_fully(HANDLE file, char* data, DWORD size) {
    DWORD done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!ReadFile(file, data + done, size - done, &got, nullptr)) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

// Copies what is left of `from` into `to` from both files' current positions.
void copy_rest(HANDLE from, HANDLE to, std::error_code& error) {
    const std::unique_ptr<char[]> block(new char[block_size]);
    for (;;) {
        const long long got = read_fully(from, block.get(), block_size);
        if (got < 0) {
            error = last_error();
            return;
        }
        DWORD put = 0;
        if (got > 0 && (!WriteFile(to, block.get(), static_cast<DWORD>(got), &put, nullptr) ||
                        put != static_cast<DWORD>(got))) {
            error = last_error();
            return;
        }
        if (got < block_size) {
            return;
        }
    }
}

bool rewind(HANDLE file) {
    LARGE_INTEGER start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) != 0;
}

// Whether both files hold the same bytes from their starts on.
bool same_from_start(HANDLE one, HANDLE other, std::error_code& error) {
    if (!rewind(one) || !rewind(other)) {
        error = last_error();
        return false;
    }
    const std::unique_ptr<char[]> first(new char[block_size]);
    const std::unique_ptr<char[]> second(new char[block_size]);
    for (;;) {
        const long long got_one = read_fully(one, first.get(), block_size);
        const long long got_other = got_one < 0 ? 0 : read_fully(other, second.get(), block_size);
        if (got_one < 0 || got_other < 0) {
            error = last_error();
            return false;
        }
        if (got_one != got_other ||
            std::memcmp(first.get(), second.get(), static_cast<std::size_t>(got_one)) != 0) {
            return false;
        }
        if (got_one < block_size) {
            return true;
        }
    }
}

}  // namespace

bool copy_and_compare_file(const std::filesystem::path& from, const std::filesystem::path& to,
                           std::error_code& error) {
    error.clear();
    const Handle source(open_for_reading(from), error);
    if (!source.is_open()) {
        return false;
    }
    const Handle copy(CreateFileW(extended_length_path(to).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                      error);
    if (!copy.is_open()) {
        return false;
    }
    copy_rest(source.get(), copy.get(), error);
    return !error && same_from_start(source.get(), copy.get(), error);
}

void write_file_content(const std::filesystem::path& file, std::string_view content,
                        std::error_code& error) {
    error.clear();
    const Handle out(CreateFileW(extended_length_path(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                     error);
    if (!out.is_open()) {
        return;
    }
    std::size_t done = 0;
    while (done < content.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(content.size() - done, block_size));
        DWORD put = 0;
        if (!WriteFile(out.get(), content.data() + done, chunk, &put, nullptr)) {
            error = last_error();
            return;
        }
        done += put;
    }
}

}  // namespace mg

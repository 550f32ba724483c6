/*
 * Gives a test a drive letter that leads to its own folder, or the prefix's drive under Wine. The
 * constructor picks the case and the destructor undoes it, telling the two apart by whether a
 * mapped folder was recorded.
 */
#include "test_system_drive.hpp"

#include <windows.h>

#include <stdexcept>
#include <system_error>

#include "platform/user_environment.hpp"
#include "scoped_environment.hpp"
#include "system.hpp"

namespace mg::testing {
namespace {

namespace fs = std::filesystem;

void remove_live_save_folder(const std::string& drive) {
    std::error_code ignored;
    fs::remove_all(live_save_folder(drive, login_name()), ignored);
}

}  // namespace

TestSystemDrive::TestSystemDrive(const fs::path& folder) {
    if (!wine_version().empty()) {
        drive_ = environment_value("SystemDrive").value_or("C:");
        remove_live_save_folder(drive_);
        return;
    }
    // The last free letter: the letters of real disks come first.
    const DWORD used = GetLogicalDrives();
    // GetLogicalDrives sets bit 0 for A, so D is tested as 1 << 3. A letter whose mapping fails is
    // passed over for the next.
    for (char letter = 'Z'; letter >= 'D'; --letter) {
        if ((used & (1u << (letter - 'A'))) != 0) {
            continue;
        }
        const std::wstring name{static_cast<wchar_t>(letter), L':'};
        if (DefineDosDeviceW(0, name.c_str(), folder.c_str())) {
            fs::create_directories(folder);
            drive_ = std::string{letter, ':'};
            mapped_folder_ = folder;
            return;
        }
    }
    throw std::runtime_error("no free drive letter to stand for " + folder.string());
}

TestSystemDrive::~TestSystemDrive() {
    if (mapped_folder_.empty()) {
        remove_live_save_folder(drive_);
        return;
    }
    const std::wstring name{static_cast<wchar_t>(drive_[0]), L':'};
    // The exact match removes this object's mapping and leaves another one on the same letter
    // alone.
    DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, name.c_str(),
                     mapped_folder_.c_str());
}

}  // namespace mg::testing

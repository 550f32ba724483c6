/*
 * Adds exceptions to the platform's stamp steps: each function that reads or applies something
 * calls the overload that fills an error code and turns a set code into a LauncherError naming the
 * path. apply_stamp also learns which part failed, and action_for picks the message's wording from
 * it.
 */
#include "core/file_attributes.hpp"

#include <system_error>

#include "core/file_system.hpp"

namespace mg {
namespace {

const char* action_for(StampPart part) {
    switch (part) {
        case StampPart::permission_bits:
            return "cannot set mode";
        case StampPart::read_only_flag:
            return "cannot set read-only flag";
        case StampPart::times:
            return "cannot set times";
    }
    return "cannot set times";
}

}  // namespace

FileStamp read_stamp(const std::filesystem::path& from) {
    std::error_code error;
    const FileStamp stamp = read_stamp(from, error);
    if (error) {
        raise_file_error(error, "cannot read times", from);
    }
    return stamp;
}

void apply_stamp(const std::filesystem::path& to, const FileStamp& stamp) {
    std::error_code error;
    // Read only when an error is set; starting with times gives it a defined value whatever the
    // call does.
    StampPart failed_part = StampPart::times;
    apply_stamp(to, stamp, error, failed_part);
    if (error) {
        raise_file_error(error, action_for(failed_part), to);
    }
}

void apply_stored_permissions(const std::filesystem::path& to, unsigned mode) {
    std::error_code error;
    apply_stored_permissions(to, mode, error);
    if (error) {
        raise_file_error(error, "cannot set mode", to);
    }
}

}  // namespace mg

#pragma once

#include <algorithm>
#include <cstdint>

#include "core/rclone.hpp"
#include "slots/cloud_share.hpp"

namespace mg {

// Hands rclone's progress on as part of a push or pull of `total` bytes, of which `before` were
// moved by earlier steps. `on_transfer` must outlive the handler; empty stays empty.
inline RcloneProgressHandler transfer_steps(const TransferProgressHandler& on_transfer,
                                            std::uint64_t before, std::uint64_t total) {
    if (!on_transfer) {
        return {};
    }
    return [&on_transfer, before, total](const RcloneProgress& progress) {
        on_transfer(std::min(before + progress.bytes, total), total);
    };
}

}  // namespace mg

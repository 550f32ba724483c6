// What the fuzzing harnesses share: one scratch folder per process, and the check that stops a
// run when a parser breaks its own contract.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace mg::fuzzing {

// A folder under the system's temporary folder, made on first use and removed with everything
// in it when the process ends normally. Harnesses that need files keep them here, so a run
// does not pay for making a folder.
const std::filesystem::path& scratch_folder();

// Writes `size` bytes at `data` to `file`, replacing it. Aborts the run when that fails, since
// the harness then cannot test anything.
void write_input(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

// Prints `what` and aborts (the fuzzer keeps the input as a crash) when `holds` is false.
void require(bool holds, std::string_view what);

}  // namespace mg::fuzzing

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace mg {

// What running a helper program came to.
struct ProgramRun {
    // Set when the program could not be started at all (not found, not executable); nothing ran.
    std::error_code start_error;
    int exit_code = -1;       // the program's exit status; -1 when it was ended by a signal
    std::string output;       // everything it wrote to its standard output
    std::string error_output;  // everything it wrote to its error output
};

// Runs `program` with `arguments` and waits for it to end, capturing both of its outputs; its
// standard input is empty. No shell is involved: each argument reaches the program as it is
// (on Windows quoted so that the program's own command-line parsing gives it back). `program`
// without a folder is looked up in PATH. UTF-8 throughout. The program inherits the launcher's
// environment. Never throws for the program's own failures; they come back in the result.
// `on_error_output`, when given, is also handed each piece of the error output as it arrives, on
// the calling thread, for a program that reports its progress there; pieces are not whole lines.
using OutputPieceHandler = std::function<void(std::string_view)>;
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const OutputPieceHandler& on_error_output = {});

}  // namespace mg

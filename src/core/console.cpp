/*
 * Prints whole lines under one mutex shared by both outputs and by the guard that swaps the
 * ordinary stream, so a swap cannot fall in the middle of a line.
 */
#include "core/console.hpp"

#include <iostream>
#include <mutex>

namespace mg {
namespace {

std::mutex& console_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::ostream*& console_sink() {
    static std::ostream* sink = &std::cout;
    return sink;
}

}  // namespace

void console_line(std::string_view text) {
    std::lock_guard lock(console_mutex());
    std::ostream& out = *console_sink();
    out << text << '\n';
    out.flush();
}

void console_error(std::string_view text) {
    std::lock_guard lock(console_mutex());
    std::cerr << text << '\n';
    std::cerr.flush();
}

ConsoleRedirect::ConsoleRedirect(std::ostream& sink) {
    std::lock_guard lock(console_mutex());
    // Each guard restores the stream it found, so nested guards must end in reverse order.
    previous_ = console_sink();
    console_sink() = &sink;
}

ConsoleRedirect::~ConsoleRedirect() {
    std::lock_guard lock(console_mutex());
    console_sink() = previous_;
}

}  // namespace mg

#include <exception>
#include <iostream>

#include "ui/startup.hpp"

int main(int argc, char** argv) {
    try {
        return mg::run_launcher(argc, argv);
    } catch (const std::exception& failure) {
        // Before the error report exists (creating the UI root), the console is all there is.
        std::cerr << "Mossgrove Launcher could not start: " << failure.what() << '\n';
        return 1;
    }
}

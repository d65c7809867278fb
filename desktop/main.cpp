// The desktop entry point: everything lives in the host library so tests can run it too.
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "Host.h"

int main(int argc, char** argv) {
    // Nothing the host meets should throw this far; if something does, say so and exit instead
    // of aborting with a core.
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        return host::hostMain(args, std::cout, std::cerr, true);
    } catch (const std::bad_alloc&) {
        std::cerr << "glimmerloft: out of memory" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "glimmerloft: stopped by an unexpected error: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "glimmerloft: stopped by an unexpected error" << std::endl;
    }
    return 1;
}

// The desktop entry point: everything lives in the host library so tests can run it too.
#include <iostream>
#include <string>
#include <vector>

#include "Host.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return host::hostMain(args, std::cout, std::cerr);
}

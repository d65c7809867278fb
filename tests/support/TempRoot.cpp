#include "support/TempRoot.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

namespace {
struct Root {
    std::string path;
    pid_t owner = ::getpid();
    Root() {
        path = std::string(GLIMMER_TEST_TMP_BASE) + "/" + std::to_string(owner);
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
    }
    ~Root() {
        // A forked child (a death test) that exits must not take its parent's folder with it.
        if (::getpid() != owner) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

const char* testTempRoot() {
    static Root root;
    return root.path.c_str();
}

}  // namespace testing_support

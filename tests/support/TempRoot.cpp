#include "support/TempRoot.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

namespace {
struct Root {
    std::string path;
    Root() {
        path = std::string(GLIMMER_TEST_TMP_BASE) + "/" + std::to_string(::getpid());
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
    }
    ~Root() {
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

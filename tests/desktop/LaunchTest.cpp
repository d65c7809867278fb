// Programs the host starts (the desktop's opener) get their arguments and the standard streams,
// stdin from /dev/null, and no other file the host holds open; one the system cannot run is a
// failure that says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "Launch.h"
#include "support/FixtureFiles.h"

namespace fs = std::filesystem;

TEST(StartDetached, TheProgramInheritsNoFileOfTheHostButItsStandardStreams) {
    const fs::path root = fs::path(GLIMMER_TEST_TMP) / "launch-fds";
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path tool = root / "list-fds";
    const fs::path record = root / "fds.txt";
    // The stand-in program writes down what each of its open descriptors points at.
    testing_support::writeText(tool.string(),
                               "#!/bin/sh\n"
                               "out=''\n"
                               "for f in /proc/$$/fd/*; do out=\"$out${f##*/} $(readlink \"$f\")\n\"; done\n"
                               "printf '%s' \"$out\" > \"$1.part\" && mv \"$1.part\" \"$1\"\n");
    fs::permissions(tool, fs::perms::owner_all);
    // A file the host holds open without close-on-exec, as libraries often do.
    const fs::path held = fs::canonical(root) / "held-by-the-host";
    const int heldFd = ::open(held.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(heldFd, 3);

    std::string why;
    const bool started = host::startDetached({tool.string(), record.string()}, &why);
    ::close(heldFd);
    ASSERT_TRUE(started) << why;
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(record));

    std::map<int, std::string> fds;
    std::ifstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        fds[std::stoi(line.substr(0, space))] = line.substr(space + 1);
    }
    EXPECT_EQ(fds[0], "/dev/null");
    for (const auto& [fd, target] : fds) {
        if (fd < 3) continue;
        EXPECT_NE(target, held.string()) << "descriptor " << fd;
        EXPECT_NE(target, "/dev/null") << "descriptor " << fd;
    }
}

TEST(StartDetached, AProgramThatCannotRunIsAFailureWithItsReason) {
    const fs::path root = fs::path(GLIMMER_TEST_TMP) / "launch-broken";
    fs::remove_all(root);
    fs::create_directories(root);
    struct Case {
        const char* name;
        const char* body;
        const char* reason;
    };
    // Both are executable files that the system refuses to run.
    for (const Case& c :
         {Case{"not-a-program", "plain words, no program\n", "Exec format error"},
          Case{"lost-interpreter", "#!/no/such/interpreter\n", "No such file or directory"}}) {
        const fs::path tool = root / c.name;
        testing_support::writeText(tool.string(), c.body);
        fs::permissions(tool, fs::perms::owner_all);
        std::string why;
        EXPECT_FALSE(host::startDetached({tool.string(), "https://example.test/"}, &why)) << c.name;
        EXPECT_NE(why.find("could not start " + tool.string() + ": " + c.reason), std::string::npos) << why;
    }
}

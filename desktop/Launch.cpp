// fork/exec and posix_spawn with argument vectors built before any process is made.
#include "Launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace host {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<char*> pointers(std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (std::string& a : argv) out.push_back(a.data());
    out.push_back(nullptr);
    return out;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace

std::string findOnPath(const std::string& program) {
    if (program.empty()) return "";
    if (program.find('/') != std::string::npos) return isExecutableFile(program) ? program : "";
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string full = dir + "/" + program;
        if (isExecutableFile(full)) return full;
        start = end + 1;
    }
    return "";
}

bool startDetached(const std::vector<std::string>& argv, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (argv.empty()) return fail("nothing to start");
    const std::string program = findOnPath(argv[0]);
    if (program.empty()) return fail(argv[0] + " is not on PATH");
    std::vector<std::string> args = argv;
    std::vector<char*> ptrs = pointers(args);
    const long openMax = ::sysconf(_SC_OPEN_MAX);
    // The program's exec reports back through a pipe that closes itself when the exec succeeds:
    // an empty read means the program runs, an errno that it could not start. Its write end sits
    // above the standard streams, so giving the program its stdin cannot overwrite it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return fail(std::string("pipe failed: ") + std::strerror(errno));
    if (report[1] <= STDERR_FILENO) {
        const int above = ::fcntl(report[1], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(report[1]);
        report[1] = above;
        if (above < 0) {
            ::close(report[0]);
            return fail(std::string("pipe failed: ") + std::strerror(errno));
        }
    }
    const unsigned keep = unsigned(report[1]);
    // Everything the children use is ready before fork: between fork and exec only
    // async-signal-safe calls are made. The middle child exits at once, so the program is
    // adopted by init and reaped there.
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return fail(std::string("fork failed: ") + std::strerror(errno));
    }
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) ::dup2(null, STDIN_FILENO);
            // The program keeps only the standard streams: files the host holds open without
            // close-on-exec (its own, its libraries') must not live on in a browser.
            if ((keep > 3 && ::close_range(3, keep - 1, 0) != 0) || ::close_range(keep + 1, ~0U, 0) != 0)
                for (long fd = 3; fd < openMax; ++fd)
                    if (fd != long(keep)) ::close(int(fd));
            ::execv(program.c_str(), ptrs.data());
            const int err = errno;
            if (::write(int(keep), &err, sizeof err) < 0) ::_exit(126);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    const int status = waitFor(child);
    int err = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("could not start " + program);
    if (got == ssize_t(sizeof err)) return fail("could not start " + program + ": " + std::strerror(err));
    return true;
}

bool runForOutput(const std::vector<std::string>& argv, std::string& output) {
    output.clear();
    if (argv.empty()) return false;
    const std::string program = findOnPath(argv[0]);
    if (program.empty()) return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<std::string> args = argv;
    std::vector<char*> ptrs = pointers(args);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, ptrs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return false;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0) {
            output.append(buf, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fds[0]);
    const int status = waitFor(pid);
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace host

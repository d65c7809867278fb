// A disk that fails on purpose: the file layer's real write calls, except that the chosen steps
// fail the way a full or refusing disk makes them fail. Install it for a scope with
// ScopedWriteCalls; nothing else in the process changes.
#pragma once

#include <algorithm>
#include <cerrno>
#include <string>

#include "engine/files.h"

namespace testing_support {

class FaultyDisk : public engine::WriteCalls {
public:
    // The steps, which may be or-ed together: each of them fails with the one error.
    enum Step { Create = 1, Write = 2, Close = 4, Rename = 8, Link = 16, RenameNoReplace = 32, CreateNew = 64 };
    FaultyDisk(int steps, int error, size_t bytesTaken = 0) : steps_(steps), error_(error), room_(bytesTaken) {}

    int createTemporary(std::string& pattern) override {
        if (steps_ & Create) return errno = error_, -1;
        return engine::WriteCalls::createTemporary(pattern);
    }
    long write(int fd, const void* data, size_t size) override {
        if (!(steps_ & Write)) return engine::WriteCalls::write(fd, data, size);
        if (room_ == 0) return error_ ? (errno = error_, -1) : 0;
        long n = engine::WriteCalls::write(fd, data, std::min(size, room_));
        if (n > 0) room_ -= size_t(n);
        return n;
    }
    int close(int fd) override {
        int rc = engine::WriteCalls::close(fd);
        if (steps_ & Close) return errno = error_, -1;
        return rc;
    }
    int rename(const std::string& from, const std::string& to) override {
        if (steps_ & Rename) return errno = error_, -1;
        return engine::WriteCalls::rename(from, to);
    }
    // The rename over an earlier file: a plain one, or the exchange that keeps what it replaced.
    int exchange(const std::string& a, const std::string& b) override {
        if (steps_ & Rename) return errno = error_, -1;
        return engine::WriteCalls::exchange(a, b);
    }
    int link(const std::string& from, const std::string& to) override {
        if (steps_ & Link) return errno = error_, -1;
        return engine::WriteCalls::link(from, to);
    }
    int renameNoReplace(const std::string& from, const std::string& to) override {
        if (steps_ & RenameNoReplace) return errno = error_, -1;
        return engine::WriteCalls::renameNoReplace(from, to);
    }
    int createNew(const std::string& path) override {
        if (steps_ & CreateNew) return errno = error_, -1;
        return engine::WriteCalls::createNew(path);
    }

private:
    int steps_;
    int error_;
    size_t room_;
};

// Puts a set of write calls in place for the life of a scope.
class ScopedWriteCalls {
public:
    explicit ScopedWriteCalls(engine::WriteCalls* calls) { engine::Files::instance().setWriteCalls(calls); }
    ~ScopedWriteCalls() { engine::Files::instance().setWriteCalls(nullptr); }
};

}  // namespace testing_support

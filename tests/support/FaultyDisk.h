// A disk that fails on purpose: the file layer's real write calls, except that one chosen step
// fails the way a full or refusing disk makes it fail. Install it for a scope with
// ScopedWriteCalls; nothing else in the process changes.
#pragma once

#include <algorithm>
#include <cerrno>
#include <string>

#include "engine/files.h"

namespace testing_support {

class FaultyDisk : public engine::WriteCalls {
public:
    enum Step { Create, Write, Close, Rename };
    FaultyDisk(Step step, int error, size_t bytesTaken = 0) : step_(step), error_(error), room_(bytesTaken) {}

    int createTemporary(std::string& pattern) override {
        if (step_ == Create) return errno = error_, -1;
        return engine::WriteCalls::createTemporary(pattern);
    }
    long write(int fd, const void* data, size_t size) override {
        if (step_ != Write) return engine::WriteCalls::write(fd, data, size);
        if (room_ == 0) return error_ ? (errno = error_, -1) : 0;
        long n = engine::WriteCalls::write(fd, data, std::min(size, room_));
        if (n > 0) room_ -= size_t(n);
        return n;
    }
    int close(int fd) override {
        int rc = engine::WriteCalls::close(fd);
        if (step_ == Close) return errno = error_, -1;
        return rc;
    }
    int rename(const std::string& from, const std::string& to) override {
        if (step_ == Rename) return errno = error_, -1;
        return engine::WriteCalls::rename(from, to);
    }

private:
    Step step_;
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

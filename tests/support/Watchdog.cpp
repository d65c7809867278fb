// The test watchdog's thread.
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

Watchdog::Watchdog(std::chrono::milliseconds limit) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    test_ = info ? std::string(info->test_suite_name()) + "." + info->name() : "a test";
    thread_ = std::thread([this, limit] {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers a scope that ended before this wait began, and spurious wake-ups.
        if (done_.wait_for(lock, limit, [this] { return finished_; })) return;
        std::fprintf(stderr, "watchdog: %s is still running after %.1f s (a deadlock?); ending the test\n",
                     test_.c_str(), double(limit.count()) / 1000);
        std::fflush(stderr);
        // _Exit skips static destructors and exit handlers, which could hang on the stuck threads.
        std::_Exit(1);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    // Notify and join come after the lock is released: the thread needs the mutex to leave its
    // wait.
    done_.notify_one();
    thread_.join();
}

}  // namespace testing_support

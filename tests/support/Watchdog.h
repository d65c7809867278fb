// A watchdog for tests that wait on other threads: a deadlock there would otherwise hold the
// test until ctest's timeout ends it minutes later. Armed for the life of a scope; when the scope
// is still running after its limit, the watchdog names the test on stderr and ends the process
// with exit code 1, so the test fails in seconds. It only watches; it cannot unblock anything.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class Watchdog {
public:
    // The default is far beyond what any of these tests take, even under the sanitizers.
    explicit Watchdog(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Disarms the watchdog and waits for its thread.
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string test_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace testing_support

// One background thread that runs jobs strictly one after another, in the order they were handed
// in, and gives each job's result back to the game thread at a frame fixed when it was handed in.
// The work part of a job runs on the worker thread and must touch nothing the game owns; the
// done part runs on the game thread, from the frame loop (deliver) or from a drain (finishAll).
// A fixed delivery frame keeps a replayed run identical: whether the work took one millisecond or
// ten, its done part runs in the same frame (waiting only when the work is later than that).
// The worker's thread starts with the first job; at process exit it finishes the queued work
// (never a done part) and is joined.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class SerialWorker {
public:
    static SerialWorker& instance();
    SerialWorker() = default;
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Queues `work` behind everything handed in before; `done` runs on the game thread at the
    // first deliver(frame) with frame >= dueFrame, after `work` has returned. Either may be empty.
    void submit(std::function<void()> work, std::function<void()> done, uint64_t dueFrame);
    // Game thread: runs, in order, the done part of every job due by `frame`.
    void deliver(uint64_t frame);
    // Game thread: waits for all queued work and runs every done part, in order.
    void finishAll();
    // Jobs whose done part has not run yet.
    size_t pending() const { return jobs_.size(); }

private:
    struct Job {
        std::function<void()> work, done;
        uint64_t due = 0;
        bool finished = false;  // guarded by mutex_
    };
    void run();
    // Waits for `job`'s work, then runs its done part; `job` is the front of jobs_.
    void finishFront();

    // Game thread only: every job not yet delivered, in order.
    std::deque<std::shared_ptr<Job>> jobs_;
    // Shared with the worker thread.
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::shared_ptr<Job>> todo_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine

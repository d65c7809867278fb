// The in-order background worker: one thread, one queue, done parts delivered by frame.
#include "serial_worker.h"

namespace engine {

SerialWorker& SerialWorker::instance() {
    static SerialWorker worker;
    return worker;
}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

void SerialWorker::submit(std::function<void()> work, std::function<void()> done, uint64_t dueFrame) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    job->done = std::move(done);
    job->due = dueFrame;
    jobs_.push_back(job);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    todo_.push_back(std::move(job));
    wake_.notify_one();
}

void SerialWorker::run() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // At exit the queue is still worked off: a file handed in is a file written.
            wake_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
            if (todo_.empty()) return;
            job = std::move(todo_.front());
            todo_.pop_front();
        }
        if (job->work) job->work();
        std::lock_guard<std::mutex> lock(mutex_);
        job->finished = true;
        finished_.notify_all();
    }
}

void SerialWorker::finishFront() {
    std::shared_ptr<Job> job = jobs_.front();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return job->finished; });
    }
    jobs_.pop_front();
    // The done part may hand in a new job; it queues behind the ones still here.
    if (job->done) job->done();
}

void SerialWorker::deliver(uint64_t frame) {
    while (!jobs_.empty() && jobs_.front()->due <= frame) finishFront();
}

void SerialWorker::finishAll() {
    while (!jobs_.empty()) finishFront();
}

}  // namespace engine

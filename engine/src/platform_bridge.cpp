// The installed bridge port and the queue of work the platform hands to the game thread.
#include "engine/platform_bridge.h"

#include <mutex>
#include <utility>

namespace engine {

namespace {

BridgePort* g_port = nullptr;

std::mutex& postedMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& posted() {
    static std::vector<std::function<void()>> tasks;
    return tasks;
}

// Guarded by postedMutex(): no run takes posted work (after a shutdown), and what came meanwhile.
bool g_closed = false;
int g_droppedWhileClosed = 0;

}  // namespace

void setBridgePort(BridgePort* port) { g_port = port; }
BridgePort* bridgePort() { return g_port; }

bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                    const std::vector<BridgeArg>& args) {
    return g_port ? g_port->callStaticVoid(classPath, method, signature, args) : false;
}

void postToGameThread(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(postedMutex());
    if (g_closed) {
        ++g_droppedWhileClosed;
        return;
    }
    posted().push_back(std::move(task));
}

void runPostedTasks() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> lock(postedMutex());
        now.swap(posted());
    }
    // Run outside the lock: a task may post again (that waits for the next frame).
    for (auto& task : now) task();
}

void closePostedTasks() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(postedMutex());
        dropped.swap(posted());
        g_closed = true;
        g_droppedWhileClosed = 0;
    }
}

int openPostedTasks() {
    std::lock_guard<std::mutex> lock(postedMutex());
    const int dropped = g_droppedWhileClosed;
    g_closed = false;
    g_droppedWhileClosed = 0;
    return dropped;
}

}  // namespace engine

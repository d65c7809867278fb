// The bridge to the host platform's own code (on Android: static Java methods of the activity,
// reached through JNI). The game calls static methods by class path, name and signature; the
// port decides what that means: real JNI on Android, the host's own stand-in on the desktop, a
// recording port in tests. Nothing here knows any method by name; the port is owned by whoever
// installs it.
// The platform answers from threads of its own (on Android the activity's UI thread); what it
// wants done in the game is posted here and runs on the game thread at the start of the next
// frame, so nothing the game owns is ever touched from another thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// One argument of a static call.
struct BridgeArg {
    enum Kind { String, Long } kind = String;
    std::string text;
    int64_t number = 0;
    static BridgeArg string(std::string s) { return {String, std::move(s), 0}; }
    static BridgeArg int64(int64_t v) { return {Long, {}, v}; }
};

class BridgePort {
public:
    virtual ~BridgePort() = default;
    // Looks the static method up and calls it; false when the class or method is not found
    // (nothing is called then). Local references made for the call are released before returning.
    virtual bool callStaticVoid(const std::string& classPath, const std::string& method,
                                const std::string& signature, const std::vector<BridgeArg>& args) = 0;
};

// Installs the port (not owned); with none, every call reports "not found".
void setBridgePort(BridgePort* port);
BridgePort* bridgePort();

// Calls through the installed port; false (nothing called) when there is none or it has no such
// method.
bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                    const std::vector<BridgeArg>& args);

// Queues `task` to run on the game thread at the start of the next frame. Safe from any thread.
// Between the end of a run and the launch of the next, what is posted is dropped: it answers a
// game that has gone (a gallery copy that finished after the game did), not the next one.
void postToGameThread(std::function<void()> task);
// Runs, in order, what was posted before this call (the stage does it once per frame).
void runPostedTasks();
// Drops what was posted and has not run, and what is posted from now on (the stage's shutdown).
void closePostedTasks();
// Takes posted work again (the host, as it launches a run); returns how much was dropped since
// the close.
int openPostedTasks();

}  // namespace engine

// A bridge port for tests: it keeps every static call it is asked for, in order, with what the
// call returned, and hands each call on to another port when one is given (otherwise every call
// is "not found"). It owns its call list, not the port behind it.
#pragma once

#include <string>
#include <vector>

#include "engine/platform_bridge.h"

namespace engine {

struct BridgeCall {
    std::string classPath, method, signature;
    std::vector<BridgeArg> args;
    bool found = false;  // what the call returned
};

class RecordingBridge : public BridgePort {
public:
    // `behind` answers the calls (not owned; may be null).
    explicit RecordingBridge(BridgePort* behind = nullptr) : behind_(behind) {}
    bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                        const std::vector<BridgeArg>& args) override;
    void setBehind(BridgePort* behind) { behind_ = behind; }

    std::vector<BridgeCall> calls;

private:
    BridgePort* behind_;
};

}  // namespace engine

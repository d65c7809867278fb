// Recording bridge: note the call, then let the port behind answer it.
#include "port/recording/recording_bridge.h"

namespace engine {

bool RecordingBridge::callStaticVoid(const std::string& classPath, const std::string& method,
                                     const std::string& signature, const std::vector<BridgeArg>& args) {
    calls.push_back(BridgeCall{classPath, method, signature, args, false});
    // The record is taken by index: the port behind may itself call through this bridge.
    const size_t at = calls.size() - 1;
    const bool found = behind_ && behind_->callStaticVoid(classPath, method, signature, args);
    calls[at].found = found;
    return found;
}

}  // namespace engine

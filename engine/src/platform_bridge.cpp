// The installed bridge port.
#include "engine/platform_bridge.h"

namespace engine {

namespace {
BridgePort* g_port = nullptr;
}

void setBridgePort(BridgePort* port) { g_port = port; }
BridgePort* bridgePort() { return g_port; }

bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                    const std::vector<BridgeArg>& args) {
    return g_port ? g_port->callStaticVoid(classPath, method, signature, args) : false;
}

}  // namespace engine

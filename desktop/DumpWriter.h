// Turns what the game shows into JSON for the host's `dump` command: the running scene's class,
// game time, the window and where the running scene shows in it (positions and bounds are the
// scene's own pixels), the node tree of the running scene, the values the game registered for
// inspection and the audio state. Read-only: it changes nothing on the stage. Numbers are printed with a fixed
// precision so two runs of one script give byte-identical dumps.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace host {

// The whole dump of the stage as it is now.
std::string dumpStage();

// One node and its subtree, as a JSON object (for tests and bug reports).
std::string dumpNode(engine::Node* node);

// A JSON string literal of `s`, quotes included.
std::string jsonString(const std::string& s);

}  // namespace host

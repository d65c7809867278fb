// Small helpers the touch widgets share: whether a node can take input, and where a window point
// falls in a node's own space. Internal to the engine; nothing here owns anything.
#pragma once

#include "engine/math.h"
#include "engine/node.h"

namespace engine {
namespace widget {

// True when the node and every ancestor are visible and the node is on stage.
inline bool takesInput(const Node* node) {
    if (!node || !node->isRunning()) return false;
    for (const Node* n = node; n; n = n->parent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// The window point in the node's local space; false when the node's world transform collapses
// (a scale of 0 anywhere up the tree), so nothing can be hit through it.
inline bool toLocal(const Node* node, Vec2 windowPoint, Vec2& local) {
    Transform world = node->worldTransform();
    if (world.isSingular()) return false;
    local = world.inverted().apply(windowPoint);
    return true;
}

// True when the window point lies on the node's content rectangle (edges included).
inline bool hitsContent(const Node* node, Vec2 windowPoint) {
    Size s = node->contentSize();
    if (s.width <= 0 || s.height <= 0) return false;
    Vec2 local;
    if (!toLocal(node, windowPoint, local)) return false;
    return Rect(0, 0, s.width, s.height).contains(local);
}

}  // namespace widget
}  // namespace engine

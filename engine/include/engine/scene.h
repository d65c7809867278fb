// Scenes and layers: the roots of what the stage shows.
// A Scene is the root node the stage runs (one at a time, two during a fade); it has the window's
// size. A Layer is a plain full-window node that screens derive from. Both own their children.
#pragma once

#include "engine/node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    // A new scene with `layer` as its only child (an empty scene when layer is null): how every
    // screen makes the scene it runs in.
    static Scene* holding(Node* layer);
    bool init() override;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace engine

// Scenes and layers: nodes that take the window's size.
#include "engine/scene.h"

#include "engine/stage.h"

namespace engine {

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

Scene* Scene::holding(Node* layer) {
    Scene* scene = create();
    // Without a layer the caller still gets an empty scene.
    if (scene && layer) scene->addChild(layer);
    return scene;
}

bool Scene::init() {
    if (!Node::init()) return false;
    // The size is read once, at init, so the stage must know its window size before a scene is
    // created.
    setContentSize(Stage::instance().windowSize());
    return true;
}

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Stage::instance().windowSize());
    return true;
}

}  // namespace engine

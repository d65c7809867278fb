// Small helpers the touch widgets share: whether a node can take input, and where a window point
// falls in a node's own space. Internal to the engine; nothing here owns anything.
#pragma once

#include <string>

#include "engine/events.h"

#include "engine/log.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/sprite.h"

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

// A picture for one part of a widget ("normal", "knob"...); never null: a missing file gives an
// empty sprite, and the widget says which of its parts it could not make. A file that failed to
// load is not named again here: the texture cache names it once per run.
inline Sprite* makePicture(const char* widgetName, const std::string& file, const char* part) {
    Sprite* s = file.empty() ? nullptr : Sprite::create(file);
    if (!s) {
        if (file.empty()) logLine("%s: no %s picture given; it stays empty", widgetName, part);
        else logFileProblem(file, "%s: %s picture '%s' could not be made", widgetName, part, file.c_str());
        s = Sprite::createEmpty();
    }
    return s;
}

// The three state pictures of a button-like widget (missing pressed/disabled files fall back to the
// normal one), added centred to `owner`, whose content size becomes the normal picture's.
inline void addStatePictures(Node* owner, const char* widgetName, const std::string& normalFile,
                             const std::string& activeFile, const char* activeName,
                             const std::string& disabledFile, Sprite* out[3]) {
    out[0] = makePicture(widgetName, normalFile, "normal");
    out[1] = makePicture(widgetName, activeFile.empty() ? normalFile : activeFile, activeName);
    out[2] = makePicture(widgetName, disabledFile.empty() ? normalFile : disabledFile, "disabled");
    Size size = out[0]->contentSize();
    owner->setContentSize(size);
    for (int i = 0; i < 3; ++i) {
        out[i]->setAnchorPoint(Vec2(0.5f, 0.5f));
        out[i]->setPosition(size.width * 0.5f, size.height * 0.5f);
        owner->Node::addChild(out[i], 0);
    }
}

// Draws a sprite that belongs to `owner` without being its child (a glyph, a part of a stretched
// picture): placed by its own transform in the owner's space, tinted by the owner's colour and
// displayed opacity. The sprite's look is only set when it differs, so a frame that changes
// nothing counts no change.
inline void drawDetached(Sprite* part, const Node* owner, RenderQueue& queue, const Transform& ownerWorld) {
    if (!part) return;
    if (!(part->color() == owner->color())) part->setColor(owner->color());
    const uint8_t opacity = owner->displayedOpacity();
    if (part->opacity() != opacity) part->setOpacity(opacity);
    part->draw(queue, ownerWorld * part->localTransform());
}

// The swallowing touch listener a widget registers, wired to its own (possibly private) handlers.
// A widget whose end handler takes (touch, cancelled) learns of cancels; otherwise a cancel is an end.
template <class W>
TouchListener* makeWidgetListener(W* w, bool (W::*began)(Touch*), void (W::*moved)(Touch*),
                                  void (W::*ended)(Touch*, bool)) {
    TouchListener* l = TouchListener::create();
    if (!l) return nullptr;
    l->swallowTouches = true;
    l->began = [w, began](Touch* t) { return (w->*began)(t); };
    l->moved = [w, moved](Touch* t) { (w->*moved)(t); };
    l->ended = [w, ended](Touch* t) { (w->*ended)(t, false); };
    l->cancelled = [w, ended](Touch* t) { (w->*ended)(t, true); };
    return l;
}
template <class W>
TouchListener* makeWidgetListener(W* w, bool (W::*began)(Touch*), void (W::*moved)(Touch*),
                                  void (W::*ended)(Touch*)) {
    TouchListener* l = TouchListener::create();
    if (!l) return nullptr;
    l->swallowTouches = true;
    l->began = [w, began](Touch* t) { return (w->*began)(t); };
    l->moved = [w, moved](Touch* t) { (w->*moved)(t); };
    l->ended = [w, ended](Touch* t) { (w->*ended)(t); };
    l->cancelled = l->ended;
    return l;
}

}  // namespace widget
}  // namespace engine

// JSON of the stage for dumps: fixed number formats so runs compare byte for byte.
#include "DumpWriter.h"

#include <cmath>
#include <cstdio>

#include "engine/engine.h"

namespace host {

namespace {

std::string num(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == 0) v = 0;  // no "-0"
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string pair(float a, float b) { return "[" + num(a) + ", " + num(b) + "]"; }

// Two spaces per level; `depth` must not be negative, since the cast to size_t would turn it into
// a huge count.
void indent(std::string& out, int depth) { out.append(size_t(depth) * 2, ' '); }

// Appends `node` and, by recursion, its subtree to `out`. It writes its own leading indent but no
// newline after the closing brace, so the caller decides what follows. `node` must not be null.
void writeNode(std::string& out, engine::Node* node, int depth) {
    const engine::Rect box = node->worldBoundingBox();
    indent(out, depth);
    out += "{\"name\": " + jsonString(node->name());
    out += ", \"class\": " + jsonString(node->className());
    out += ", \"tag\": " + std::to_string(node->tag());
    out += ", \"z\": " + std::to_string(node->localZOrder());
    out += std::string(", \"visible\": ") + (node->isVisible() ? "true" : "false");
    out += ", \"opacity\": " + std::to_string(int(node->opacity()));
    out += ", \"position\": " + pair(node->position().x, node->position().y);
    out += ", \"scaleX\": " + num(node->scaleX()) + ", \"scaleY\": " + num(node->scaleY());
    out += ", \"rotation\": " + num(node->rotation());
    out += ", \"bounds\": [" + num(box.origin.x) + ", " + num(box.origin.y) + ", " + num(box.size.width) + ", " +
           num(box.size.height) + "]";
    // A sprite gets one picture field at most: the frame name wins over the texture's file, and
    // the texture's own name is used only when both are empty.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        if (!sprite->frameName().empty())
            out += ", \"frame\": " + jsonString(sprite->frameName());
        else if (!sprite->textureFile().empty())
            out += ", \"texture\": " + jsonString(sprite->textureFile());
        else if (sprite->texture())
            out += ", \"texture\": " + jsonString(sprite->texture()->name());
        if (engine::ProgramState* state = sprite->programState()) {
            engine::Program* stock = engine::Stage::instance().programs().stock();
            engine::Program* own = state->program();
            // The program is named only when it differs from the stock one by key as well as by
            // pointer, so a second program object under the stock key adds nothing to the dump.
            if (own && own != stock && own->key() != stock->key()) out += ", \"program\": " + jsonString(own->key());
        }
    }
    if (auto* box = dynamic_cast<engine::DialogBox*>(node))
        out += ", \"title\": " + jsonString(box->title()) + ", \"text\": " + jsonString(box->text());
    if (auto* label = dynamic_cast<engine::Label*>(node)) out += ", \"text\": " + jsonString(label->text());
    if (auto* patch = dynamic_cast<engine::NinePatch*>(node)) out += ", \"frame\": " + jsonString(patch->frameName());
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(node)) {
        if (!particles->file().empty()) out += ", \"file\": " + jsonString(particles->file());
        if (engine::Texture* tex = particles->texture()) out += ", \"texture\": " + jsonString(tex->name());
    }
    out += ", \"actions\": " + std::to_string(node->runningActionCount());
    const auto& children = node->children();
    // A leaf closes on its own line and has no "children" key, so readers of the dump must take a
    // missing key as an empty list.
    if (children.empty()) {
        out += "}";
        return;
    }
    out += ", \"children\": [\n";
    for (size_t i = 0; i < children.size(); ++i) {
        writeNode(out, children[i], depth + 1);
        // JSON allows no comma after the last element: three children get ",\n", ",\n" and "\n".
        out += i + 1 < children.size() ? ",\n" : "\n";
    }
    indent(out, depth);
    out += "]}";
}

}  // namespace

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    // The bytes are read as unsigned so that those from 0x80 up, as in UTF-8 text, don't count as
    // negative and fall under the 0x20 test; they pass through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

std::string dumpNode(engine::Node* node) {
    std::string out;
    writeNode(out, node, 0);
    return out;
}

std::string dumpStage() {
    auto& stage = engine::Stage::instance();
    engine::Scene* scene = stage.runningScene();
    // A screen is the one layer in its scene, so the scene is known by that layer's class.
    std::string sceneClass;
    if (scene) {
        const auto& children = scene->children();
        // A scene that has no children yet is reported under its own class.
        sceneClass = children.empty() ? scene->className() : children.front()->className();
    }
    auto& audio = engine::Audio::instance();
    const engine::Size win = stage.windowSize();

    std::string out = "{\n";
    out += "  \"scene\": " + (scene ? jsonString(sceneClass) : std::string("null")) + ",\n";
    out += "  \"time\": " + num(stage.gameTime()) + ",\n";
    out += "  \"frames\": " + std::to_string(stage.frameCount()) + ",\n";
    out += "  \"window\": " + pair(win.width, win.height) + ",\n";
    // A scene built before the window changed size shows fitted: its pixels to the window's.
    const engine::Transform place = stage.placement(scene);
    out += "  \"placement\": {\"scale\": " + num(place.a) + ", \"offset\": " + pair(place.tx, place.ty) + "},\n";
    out += std::string("  \"fading\": ") + (stage.isFading() ? "true" : "false") + ",\n";
    // The registered values go in unquoted and unescaped, so toJson() has to return a complete
    // JSON value.
    out += "  \"state\": " + engine::Inspect::instance().toJson() + ",\n";
    out += "  \"audio\": {\"music\": " + jsonString(audio.currentMusic()) +
           ", \"musicVolume\": " + num(audio.musicVolume()) + ", \"effectsVolume\": " + num(audio.effectsVolume()) +
           "},\n";
    // These figures belong to the last frame drawn; dumping draws nothing itself. Host::start
    // turns the overdraw measuring on before launch.
    const engine::FrameStats& drawn = stage.lastFrameStats();
    out += "  \"render\": {\"drawCalls\": " + std::to_string(drawn.drawCalls) +
           ", \"quads\": " + std::to_string(drawn.quads) + ", \"fragmentsPerPixel\": " + num(drawn.fragmentsPerPixel) +
           "},\n";
    out += "  \"tree\": ";
    if (scene) {
        std::string tree;
        // Depth 1 makes the nested lines fit under the key, but also puts two spaces before the
        // first brace. substr(2) cuts exactly those, so it has to change together with the width
        // in indent().
        writeNode(tree, scene, 1);
        out += tree.substr(2);  // the first line continues after the key
    } else {
        out += "null";
    }
    // What the engine shows over every screen (its message box), outside the scene.
    out += ",\n  \"overlay\": ";
    if (engine::Node* overlay = stage.overlayIfAny()) {
        std::string tree;
        writeNode(tree, overlay, 1);
        out += tree.substr(2);
    } else {
        out += "null";
    }
    out += "\n}\n";
    return out;
}

}  // namespace host

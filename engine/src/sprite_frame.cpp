// Sprite frames and the loader of property-list sprite sheets (docs/resource-formats.md).
#include "engine/sprite_frame.h"

#include <algorithm>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/stage.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& regionInAtlas, bool rotated, Vec2 offset,
                                 Size sourceSize, const std::string& name) {
    SpriteFrame* f = new SpriteFrame();
    f->texture_ = texture;
    f->region_ = regionInAtlas;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->sourceSize_ = sourceSize;
    f->name_ = name;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createFromTexture(Texture* texture) {
    Size s = texture ? texture->size() : Size();
    return create(texture, Rect(0, 0, s.width, s.height), false, Vec2(), s, texture ? texture->name() : "");
}

SpriteFrame* SpriteFrame::cut(const Rect& rect) const {
    const float w = region_.size.width, h = region_.size.height;
    // Where the trimmed picture lies in the untrimmed one, top-left origin (the offset is y up).
    const float left = (sourceSize_.width - w) * 0.5f + offset_.x, top = (sourceSize_.height - h) * 0.5f - offset_.y;
    const float a0 = std::max(rect.minX(), left), a1 = std::max(a0, std::min(rect.maxX(), left + w));
    const float b0 = std::max(rect.minY(), top), b1 = std::max(b0, std::min(rect.maxY(), top + h));
    // The kept part in trimmed-picture pixels, then in the atlas.
    const float u0 = a0 - left, u1 = a1 - left, v0 = b0 - top, v1 = b1 - top;
    const Vec2 at = region_.origin;
    // A frame packed turned clockwise holds picture point (u, v) at atlas (x + h - v, y + u).
    const Rect region = rotated_ ? Rect(at.x + h - v1, at.y + u0, u1 - u0, v1 - v0)
                                 : Rect(at.x + u0, at.y + v0, u1 - u0, v1 - v0);
    const float keptW = a1 - a0, keptH = b1 - b0;
    const Vec2 offset(a0 - rect.minX() - (rect.size.width - keptW) * 0.5f,
                      (rect.size.height - keptH) * 0.5f - (b0 - rect.minY()));
    return create(texture_.get(), region, rotated_, offset, rect.size, name_);
}

namespace {

// Reads the numbers of "{a,b}" or "{{a,b},{c,d}}": exactly `count` of them, nothing else.
bool parseNumbers(const char* text, float* out, int count) {
    int found = 0;
    const char* p = text;
    while (*p) {
        char c = *p;
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // NaN, infinities and numbers beyond a float would pass every range check below.
        if (end == p || found == count || !std::isfinite(float(v))) return false;
        out[found++] = float(v);
        p = end;
    }
    return found == count;
}

// The value element following <key>name</key> in a <dict>, or an empty node.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::string(k.child_value()) == name) return k.next_sibling();
    }
    return pugi::xml_node();
}

struct ParsedFrame {
    std::string name;
    Rect region;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

// Parses one frame's <dict>; on failure says why.
bool parseFrame(pugi::xml_node dict, ParsedFrame& f, std::string& why) {
    float r[4];
    pugi::xml_node frame = dictValue(dict, "frame");
    if (!frame || !parseNumbers(frame.child_value(), r, 4) || r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0) {
        why = "frame '" + f.name + "' has no valid frame rectangle";
        return false;
    }
    f.region = Rect(r[0], r[1], r[2], r[3]);
    pugi::xml_node rot = dictValue(dict, "rotated");
    f.rotated = rot && std::string(rot.name()) == "true";
    float v[2] = {0, 0};
    pugi::xml_node off = dictValue(dict, "offset");
    if (off && !parseNumbers(off.child_value(), v, 2)) {
        why = "frame '" + f.name + "' has a bad offset";
        return false;
    }
    f.offset = Vec2(v[0], v[1]);
    pugi::xml_node src = dictValue(dict, "sourceSize");
    if (src) {
        if (!parseNumbers(src.child_value(), v, 2) || v[0] < r[2] || v[1] < r[3]) {
            why = "frame '" + f.name + "' has a bad source size";
            return false;
        }
        f.sourceSize = Size(v[0], v[1]);
    } else {
        f.sourceSize = Size(r[2], r[3]);
    }
    return true;
}

}  // namespace

int FrameCache::addSheet(const std::string& plistFile) {
    std::string text, unreadable;
    if (!Files::instance().readText(plistFile, text, &unreadable)) {
        logFileProblem(plistFile, "sprite sheet '%s' could not be loaded: %s", plistFile.c_str(), unreadable.c_str());
        return 0;
    }
    auto malformed = [&](const std::string& why) {
        logFileProblem(plistFile, "sprite sheet '%s' is malformed: %s", plistFile.c_str(), why.c_str());
        return 0;
    };
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) return malformed(std::string("XML error: ") + parsed.description());
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) return malformed("no <plist><dict>");
    pugi::xml_node framesDict = dictValue(root, "frames");
    if (!framesDict || std::string(framesDict.name()) != "dict") return malformed("no frames dictionary");
    int framesKeys = 0;
    for (pugi::xml_node k = root.child("key"); k; k = k.next_sibling("key"))
        framesKeys += std::string(k.child_value()) == "frames";
    // The first list is used, as a reader of the file would take it; the sheet still says it is
    // ambiguous (only its first problem is written).
    if (framesKeys > 1)
        logFileProblem(plistFile, "sprite sheet '%s' is malformed: %d frames dictionaries, only the first is used",
                       plistFile.c_str(), framesKeys);

    // A bad frame is left out and the others kept; the sheet is named once with the first reason.
    std::vector<ParsedFrame> parsedFrames;
    int badFrames = 0;
    std::string firstWhy;
    auto skip = [&](const std::string& why) {
        if (badFrames++ == 0) firstWhy = why;
    };
    for (pugi::xml_node k = framesDict.child("key"); k; k = k.next_sibling("key")) {
        ParsedFrame f;
        f.name = k.child_value();
        pugi::xml_node d = k.next_sibling();
        std::string why;
        if (f.name.empty() || !d || std::string(d.name()) != "dict")
            skip("a frame entry is not a named dictionary");
        else if (!parseFrame(d, f, why))
            skip(why);
        else
            parsedFrames.push_back(f);
    }

    // The atlas is named relative to the sheet; without metadata it shares the sheet's base name.
    std::string atlasName;
    pugi::xml_node meta = dictValue(root, "metadata");
    pugi::xml_node texName = meta ? dictValue(meta, "textureFileName") : pugi::xml_node();
    if (texName && *texName.child_value()) {
        if (!Files::staysInFolder(texName.child_value()))
            return malformed(std::string("its atlas name '") + texName.child_value() + "' leaves the sheet's folder");
        atlasName = Files::directoryOf(plistFile) + texName.child_value();
    } else {
        size_t dot = plistFile.rfind('.');
        atlasName = (dot == std::string::npos ? plistFile : plistFile.substr(0, dot)) + ".png";
    }
    Texture* atlas = Stage::instance().textures().add(atlasName, false);
    if (!atlas->valid()) {
        logFileProblem(plistFile, "sprite sheet '%s': its atlas '%s' is unusable; no frames added", plistFile.c_str(),
                       atlasName.c_str());
        return 0;
    }
    int added = 0;
    for (const ParsedFrame& f : parsedFrames) {
        float w = f.rotated ? f.region.size.height : f.region.size.width;
        float h = f.rotated ? f.region.size.width : f.region.size.height;
        if (f.region.origin.x + w > atlas->width() || f.region.origin.y + h > atlas->height()) {
            skip("frame '" + f.name + "' lies outside the atlas");
            continue;
        }
        frames_[f.name] = SpriteFrame::create(atlas, f.region, f.rotated, f.offset, f.sourceSize, f.name);
        ++added;
    }
    if (badFrames > 0)
        logFileProblem(plistFile, "sprite sheet '%s' is malformed: %s (%d bad frame%s left out, %d kept)",
                       plistFile.c_str(), firstWhy.c_str(), badFrames, badFrames == 1 ? "" : "s", added);
    return added;
}

SpriteFrame* FrameCache::find(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    bool& logged = missLogged_[name];
    if (!logged) {
        logLine("sprite frame '%s' not found in the loaded sheets", name.c_str());
        logged = true;
    }
    return nullptr;
}

void FrameCache::add(const std::string& name, SpriteFrame* frame) {
    if (frame)
        frames_[name] = frame;
    else
        frames_.erase(name);
}

void FrameCache::reset() {
    frames_.clear();
    missLogged_.clear();
}

}  // namespace engine

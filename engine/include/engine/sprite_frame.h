// Named frames of sprite sheets, and the cache that loads sheets from property-list files
// (format in docs/resource-formats.md).
// A frame refers to a region of an atlas texture and remembers how it was trimmed; it holds a
// reference to that texture, so frames outlive texture-cache purges. The cache owns the frames.
#pragma once

#include <map>
#include <string>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& regionInAtlas, bool rotated, Vec2 offset,
                               Size sourceSize, const std::string& name);
    // The whole of a texture as one frame.
    static SpriteFrame* createFromTexture(Texture* texture);
    // The part `rect` of this frame's untrimmed picture (pixels, top-left origin) as a frame of its
    // own, with source size rect.size; the part of it outside the trimmed picture stays clear.
    SpriteFrame* cut(const Rect& rect) const;

    Texture* texture() const { return texture_.get(); }
    // Region in the atlas in pixels, top-left origin, size of the unrotated trimmed picture.
    const Rect& region() const { return region_; }
    bool rotated() const { return rotated_; }
    // Trimmed centre minus source centre, y up.
    Vec2 offset() const { return offset_; }
    // Size of the untrimmed picture: the content size of a sprite showing this frame.
    Size sourceSize() const { return sourceSize_; }
    const std::string& name() const { return name_; }

private:
    RefPtr<Texture> texture_;
    Rect region_;
    bool rotated_ = false;
    Vec2 offset_;
    Size sourceSize_;
    std::string name_;
};

class FrameCache {
public:
    // Loads every frame of a sheet and its atlas. A missing or malformed sheet logs one line naming
    // it and adds nothing; so does an atlas name that leaves the sheet's folder (it is never read).
    // Bad frames (a bad rectangle, a frame outside its atlas) are left out with one line naming the
    // sheet, and the good frames are added. An unusable atlas adds nothing (the texture cache names
    // the atlas, and one more line names the sheet). Returns the number of frames added.
    int addSheet(const std::string& plistFile);
    // A frame by name, or nullptr (a miss logs one line naming the frame, once per name).
    SpriteFrame* find(const std::string& name);
    bool has(const std::string& name) const { return frames_.count(name) != 0; }
    void add(const std::string& name, SpriteFrame* frame);
    size_t count() const { return frames_.size(); }
    void reset();

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, bool> missLogged_;
};

}  // namespace engine

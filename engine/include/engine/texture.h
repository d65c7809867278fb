// Textures and the texture cache.
// A Texture is a premultiplied RGBA picture that the render backend uploads on first draw; it keeps
// its pixels on the CPU only until then (the null backend keeps them). A texture that failed to
// load is still a valid object: size 0 x 0, `valid()` false, it draws nothing.
// The cache holds one reference per file it loaded. Sprites hold their own references, so
// `removeAll()` (the purge at scene changes) never takes a picture off the screen.
// Savings the cache makes on the pictures it loads, none changing a drawn pixel: it notes each
// picture's non-transparent rectangle, so sprites skip the empty margin (fill rate), and of a tall
// sparse one the bands of rows worth drawing, and whether
// it is opaque throughout, so what it covers need not be drawn; and it copies small pictures onto
// shared pages, so the pictures of one screen draw in few batches. A paged texture keeps its own
// name and size; its pixels live on the page, which it references.
// Larger files decode on the engine's loader threads: `add` reads the file and its header (so the
// size is known at once) and returns; the pixels are waited for where they are first needed (an
// upload, the visible rectangle), always on the game thread, which decodes them itself when no
// loader thread has begun them yet (the first screen's picture is not kept behind earlier ones).
// A file whose header is sound but whose data is not then logs its line at that moment and draws
// nothing. Decodes whose textures are all gone are skipped, and the exit never waits for one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class RenderBackend;

class Texture : public Ref {
public:
    // A texture from decoded pixels (premultiplied on the way in). `name` is for logs and dumps.
    static Texture* createFromImage(Image image, const std::string& name);

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return Size(float(width_), float(height_)); }
    bool valid() const { return width_ > 0 && height_ > 0; }
    // The file (resource name) it came from, or a descriptive name.
    const std::string& name() const { return name_; }
    // CPU pixels, present until a backend uploads them and drops them (waits for a decode).
    const Image& image() const;
    // Waits for the pixels when a loader thread is still decoding them; nothing otherwise.
    void finishLoading() const;

    // For render backends: the backend's handle (0 until uploaded).
    // 0 as well when the backend that uploaded it has gone.
    uint32_t backendHandle() const;
    void setBackendHandle(RenderBackend* owner, uint32_t handle);
    // Drops the CPU copy once uploaded. A texture made from pixels in memory keeps it: after a
    // lost context nothing else could give them back.
    void dropPixels();
    // The pixels to upload: the CPU copy, or, when an upload dropped it (the context that held it
    // was lost since), the picture read again from its file, or for a shared page from the files
    // of its pictures. Empty, with a line naming the file, when the file cannot be read again.
    const Image& pixelsForUpload();
    // Textures made and not yet destroyed, cached or not (leak checks).
    static size_t liveCount();

    // A texture whose one reference belongs to the caller (not autoreleased); an unusable image gives
    // a failed texture. The cache uses it so that a fresh texture has no pending pool reference.
    static Texture* makeOwned(Image image, const std::string& name);

    // The part of the picture worth drawing, in its pixels (top-left origin): every texel that is
    // not fully transparent, one texel more on each side for the filtering, or the whole picture
    // when the margin was not looked for. Empty for a picture with nothing visible.
    const Rect& drawnRect() const {
        finishLoading();
        return drawnRect_;
    }
    // A tall picture with much clear space inside drawnRect(): bands of rows, top to bottom, that
    // together draw what drawnRect() draws over less area. Empty: drawnRect() is drawn whole.
    const std::vector<Rect>& drawnBands() const {
        finishLoading();
        return drawnBands_;
    }
    // True when every texel of the picture is fully opaque (looked for with the margins; false
    // when they were not looked for, or for a picture made in memory).
    bool opaque() const {
        finishLoading();
        return opaque_;
    }
    // The texture whose pixels are drawn: the shared page this picture was copied onto, or itself.
    Texture* pixelSource() { return page_ ? page_.get() : this; }
    // Where this picture's top-left pixel lies in pixelSource().
    Vec2 originInSource() const { return pageOrigin_; }

    // A decode on a loader thread, shared with it (defined where the loader is).
    struct Decode;

protected:
    ~Texture() override;

private:
    friend class TextureCache;
    // A picture whose pixels are still decoding, and where they go on this page.
    struct Fill {
        std::shared_ptr<Decode> decode;
        int x, y;
    };
    void finishLoadingNow();
    // A picture copied onto this page, by file, its size, and where its top-left pixel went.
    struct PagedPicture {
        std::string file;
        int width, height, x, y;
    };
    std::shared_ptr<Decode> decode_;  // this texture's own pending pixels
    bool fromFile_ = false;           // its pixels come from the file `name_`
    bool isPage_ = false;             // a shared page: its pixels come from `paged_`
    std::vector<PagedPicture> paged_;
    std::vector<Fill> fills_;          // a page's pending pictures
    int width_ = 0, height_ = 0;
    std::string name_;
    Image image_;
    Rect drawnRect_;
    std::vector<Rect> drawnBands_;
    bool opaque_ = false;
    RefPtr<Texture> page_;
    Vec2 pageOrigin_;
    RenderBackend* owner_ = nullptr;
    uint64_t ownerSerial_ = 0;  // tells the owner from a later backend at the same address
    uint32_t handle_ = 0;
};

class TextureCache {
public:
    // Loads a picture by resource name, or returns the cached one. Never null: a missing or corrupt
    // file logs one line naming it (once per file per run) and gives a failed texture.
    // `mayShare` false keeps the picture off the shared pages (sprite-sheet atlases are pages already).
    Texture* add(const std::string& file, bool mayShare = true);
    // The cached texture of a file, or nullptr.
    Texture* find(const std::string& file) const;
    // Adds a texture made elsewhere under a key (replacing any other).
    void insert(const std::string& key, Texture* texture);
    // Drops every texture the cache holds; textures still used elsewhere live on.
    void removeAll();
    // Drops the textures that nothing but the cache uses.
    void removeUnused();
    size_t count() const { return textures_.size(); }
    // The names of the files it holds, in name order.
    std::vector<std::string> files() const;
    // Clears the cache and the memory of failed files (for tests and shutdown).
    void reset();

    // Both savings are on unless switched off (for comparing frames with and without them); a
    // switch applies to the files loaded after it. Opacity is looked for with the margins.
    void setTrimming(bool on) { trimming_ = on; }
    void setSharedPages(bool on) { sharing_ = on; }
    // Pages made so far that are still open for more pictures (0 or 1).
    size_t openPages() const { return openPage_ ? 1 : 0; }

    // Pages are this many pixels square; pictures of at most kMaxPagedSide on each side go on them.
    static constexpr int kPageSide = 1024, kMaxPagedSide = 256;

private:
    // Puts a picture on the open page (opening one when needed): its pixels now, or a slot they fill
    // when their decode ends. False when it does not qualify and stays a texture of its own.
    bool placeOnPage(Texture* texture);
    // Where a w x h picture goes on the open page, opening a page when needed; false when too big.
    bool reserveSlot(int w, int h, int& x, int& y);

    std::map<std::string, RefPtr<Texture>> textures_;
    bool trimming_ = true, sharing_ = true;
    // The page being filled, with its shelf cursor: pictures go left to right in rows.
    RefPtr<Texture> openPage_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace engine

// Textures (CPU pixels until a backend uploads them) and the cache of textures by file.
#include "engine/texture.h"

#include <algorithm>
#include <cstring>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/render.h"

namespace engine {

Texture* Texture::createFromImage(Image image, const std::string& name) {
    Texture* t = makeOwned(std::move(image), name);
    t->autorelease();
    return t;
}

Texture* Texture::createFailed(const std::string& name) {
    Texture* t = makeOwned(Image(), name);
    t->autorelease();
    return t;
}

Texture* Texture::makeOwned(Image image, const std::string& name) {
    Texture* t = new Texture();
    t->name_ = name;
    if (!image.empty() && image.pixels.size() == size_t(image.width) * size_t(image.height) * 4) {
        image.premultiply();
        t->width_ = image.width;
        t->height_ = image.height;
        t->image_ = std::move(image);
        t->drawnRect_ = Rect(0, 0, float(t->width_), float(t->height_));
    }
    return t;
}

void Texture::findDrawnRect() {
    const Image& img = image_;
    if (img.empty() || img.pixels.size() != size_t(img.width) * size_t(img.height) * 4) return;
    const size_t w = size_t(img.width);
    int top = -1, bottom = -1, left = img.width, right = -1;
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* row = &img.pixels[size_t(y) * w * 4];
        int first = -1;
        for (size_t x = 0; x < w; ++x)
            if (row[x * 4 + 3]) {
                first = int(x);
                break;
            }
        if (first < 0) continue;
        int last = first;
        for (size_t x = w; x-- > size_t(first);)
            if (row[x * 4 + 3]) {
                last = int(x);
                break;
            }
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0) {
        drawnRect_ = Rect();
        return;
    }
    // Linear filtering reaches half a texel past a visible one, so one transparent texel stays.
    const int x0 = std::max(0, left - 1), y0 = std::max(0, top - 1);
    const int x1 = std::min(img.width, right + 2), y1 = std::min(img.height, bottom + 2);
    drawnRect_ = Rect(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
}

void Texture::dropPixels() {
    // Width and height stay: they describe the uploaded picture.
    image_ = Image();
}

uint32_t Texture::backendHandle() const { return RenderBackend::isAlive(owner_, ownerSerial_) ? handle_ : 0; }

void Texture::setBackendHandle(RenderBackend* owner, uint32_t handle) {
    owner_ = owner;
    ownerSerial_ = owner ? owner->serial() : 0;
    handle_ = handle;
}

Texture::~Texture() {
    // A texture kept past its backend (a global, a test) has nothing left to free.
    if (handle_ && RenderBackend::isAlive(owner_, ownerSerial_)) owner_->releaseTexture(handle_);
}

Texture* TextureCache::add(const std::string& file, bool mayShare) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();

    std::string reason;
    Image image;
    std::string path = Files::instance().resolve(file);
    if (path.empty())
        reason = "file not found";
    else
        loadImageFile(path, image, &reason);

    Texture* t = Texture::makeOwned(std::move(image), file);
    if (t->valid()) {
        if (trimming_) t->findDrawnRect();
        if (mayShare) placeOnPage(t);
    }
    textures_[file] = t;  // the cache's reference
    t->release();         // drop the maker's one: the cache alone owns it now
    if (!t->valid()) logFileProblem(file, "texture '%s' could not be loaded: %s", file.c_str(), reason.c_str());
    return t;
}

Texture* TextureCache::find(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::insert(const std::string& key, Texture* texture) {
    if (!texture) {
        textures_.erase(key);
        return;
    }
    textures_[key] = texture;
}

bool TextureCache::placeOnPage(Texture* t) {
    const int w = t->width_, h = t->height_;
    if (!sharing_ || w > kMaxPagedSide || h > kMaxPagedSide || t->image_.pixels.empty()) return false;
    // A page that went up to a backend has dropped its pixels: later pictures start a new one.
    if (openPage_ && openPage_->image_.pixels.empty()) openPage_.reset();
    // Each picture takes a cell one texel larger on every side, filled with copies of its edge, so
    // filtering at its border reads what clamping a texture of its own would.
    const int cw = w + 2, ch = h + 2;
    if (openPage_ && shelfX_ + cw > kPageSide) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    if (openPage_ && shelfY_ + ch > kPageSide) openPage_.reset();
    if (!openPage_) {
        static int pagesMade = 0;
        Image blank;
        blank.width = blank.height = kPageSide;
        blank.premultiplied = true;
        blank.pixels.assign(size_t(kPageSide) * kPageSide * 4, 0);
        Texture* page = Texture::makeOwned(std::move(blank), "shared page " + std::to_string(++pagesMade));
        openPage_ = page;
        page->release();
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    Image& dst = openPage_->image_;
    const uint8_t* src = t->image_.pixels.data();
    const size_t rowBytes = size_t(w) * 4, pageRow = size_t(kPageSide) * 4;
    for (int y = -1; y <= h; ++y) {
        const uint8_t* from = src + size_t(std::min(std::max(y, 0), h - 1)) * rowBytes;
        uint8_t* to = &dst.pixels[size_t(shelfY_ + 1 + y) * pageRow + size_t(shelfX_) * 4];
        std::memcpy(to, from, 4);
        std::memcpy(to + 4, from, rowBytes);
        std::memcpy(to + 4 + rowBytes, from + rowBytes - 4, 4);
    }
    t->page_ = openPage_;
    t->pageOrigin_ = Vec2(float(shelfX_ + 1), float(shelfY_ + 1));
    t->image_ = Image();
    shelfX_ += cw;
    shelfHeight_ = std::max(shelfHeight_, ch);
    return true;
}

void TextureCache::removeAll() {
    textures_.clear();
    openPage_.reset();
}

void TextureCache::removeUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
    if (openPage_ && openPage_->referenceCount() == 1) openPage_.reset();
}

void TextureCache::reset() {
    textures_.clear();
    openPage_.reset();
}

}  // namespace engine

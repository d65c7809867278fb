// Textures (CPU pixels until a backend uploads them) and the cache of textures by file.
#include "engine/texture.h"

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

namespace {
size_t liveTextures = 0;
}  // namespace

size_t Texture::liveCount() { return liveTextures; }

Texture* Texture::makeOwned(Image image, const std::string& name) {
    Texture* t = new Texture();
    ++liveTextures;
    t->name_ = name;
    if (!image.empty() && image.pixels.size() == size_t(image.width) * size_t(image.height) * 4) {
        image.premultiply();
        t->width_ = image.width;
        t->height_ = image.height;
        t->image_ = std::move(image);
    }
    return t;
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
    --liveTextures;
    // A texture kept past its backend (a global, a test) has nothing left to free.
    if (handle_ && RenderBackend::isAlive(owner_, ownerSerial_)) owner_->releaseTexture(handle_);
}

Texture* TextureCache::add(const std::string& file) {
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
    textures_[file] = t;  // the cache's reference
    t->release();         // drop the maker's one: the cache alone owns it now
    if (!t->valid() && failedOnce_.insert(file).second)
        logLine("texture '%s' could not be loaded: %s", file.c_str(), reason.c_str());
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

void TextureCache::removeAll() { textures_.clear(); }

void TextureCache::removeUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::reset() {
    textures_.clear();
    failedOnce_.clear();
}

}  // namespace engine

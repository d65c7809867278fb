// Textures (CPU pixels until a backend uploads them), the cache of textures by file, its shared
// pages, and the loader threads that decode larger files while the game goes on.
#include "engine/texture.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/render.h"

namespace engine {

namespace {

// Files smaller than this decode at once: a thread hand-off would cost more than it saves.
constexpr size_t kDecodeAtOnceBelow = 4096;

// The first and last column of each row's texels that are not fully transparent; -1 for a row
// with none. Both the visible rectangle and the bands come from it.
struct RowSpans {
    std::vector<int> first, last;
};

RowSpans rowSpans(const Image& img) {
    RowSpans spans;
    if (img.empty() || img.pixels.size() != size_t(img.width) * size_t(img.height) * 4) return spans;
    const size_t w = size_t(img.width);
    spans.first.assign(size_t(img.height), -1);
    spans.last.assign(size_t(img.height), -1);
    for (size_t y = 0; y < size_t(img.height); ++y) {
        const uint8_t* row = &img.pixels[y * w * 4];
        for (size_t x = 0; x < w; ++x)
            if (row[x * 4 + 3]) {
                spans.first[y] = int(x);
                break;
            }
        if (spans.first[y] < 0) continue;
        for (size_t x = w; x-- > size_t(spans.first[y]);)
            if (row[x * 4 + 3]) {
                spans.last[y] = int(x);
                break;
            }
    }
    return spans;
}

// Every texel that is not fully transparent, with one texel more on each side, since linear
// filtering reaches half a texel past a visible one. Empty when nothing is visible.
Rect visibleRect(const Image& img, const RowSpans& spans) {
    int top = -1, bottom = -1, left = img.width, right = -1;
    for (int y = 0; y < int(spans.first.size()); ++y) {
        if (spans.first[size_t(y)] < 0) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, spans.first[size_t(y)]);
        right = std::max(right, spans.last[size_t(y)]);
    }
    if (top < 0) return Rect();
    const int x0 = std::max(0, left - 1), y0 = std::max(0, top - 1);
    const int x1 = std::min(img.width, right + 2), y1 = std::min(img.height, bottom + 2);
    return Rect(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
}

// A tall picture with much clear space inside its visible rectangle (a figure narrower at the head
// than at the shoulders) is drawn as bands of rows, each as wide as what its rows and their
// filtering need. Only where the bands save a good part of the rectangle, and only for pictures
// tall enough that a few more quads cost less than the fill they save.
constexpr int kBandRows = 32;
constexpr int kBandedFromRows = 4 * kBandRows;
constexpr double kBandsAtMost = 0.85;  // of the visible rectangle's area

// The bands of `visible` (what visibleRect gave): adjacent rows of texels, top to bottom, each
// covering every texel a sample inside it reads, so together they draw what the rectangle draws.
// Empty when one rectangle is as good.
std::vector<Rect> visibleBands(const Image& img, const RowSpans& spans, const Rect& visible) {
    std::vector<Rect> bands;
    if (img.height < kBandedFromRows || visible.size.height < kBandedFromRows) return bands;
    if (spans.first.size() != size_t(img.height)) return bands;
    const int top = int(visible.minY()), bottom = int(visible.maxY());
    double area = 0;
    for (int b0 = top; b0 < bottom; b0 += kBandRows) {
        const int b1 = std::min(bottom, b0 + kBandRows);
        // A sample in rows [b0, b1) reads texel rows b0 - 1 to b1.
        int left = img.width, right = -1;
        for (int j = std::max(0, b0 - 1); j <= std::min(img.height - 1, b1); ++j) {
            if (spans.first[size_t(j)] < 0) continue;
            left = std::min(left, spans.first[size_t(j)]);
            right = std::max(right, spans.last[size_t(j)]);
        }
        if (right < 0) continue;  // nothing there to show
        const float x0 = float(std::max(0, left - 1)), x1 = float(std::min(img.width, right + 2));
        if (!bands.empty() && bands.back().minX() == x0 && bands.back().maxX() == x1 &&
            bands.back().maxY() == float(b0)) {
            bands.back().size.height += float(b1 - b0);
        } else {
            bands.push_back(Rect(x0, float(b0), x1 - x0, float(b1 - b0)));
        }
        area += double(x1 - x0) * double(b1 - b0);
    }
    if (area > kBandsAtMost * double(visible.size.width) * double(visible.size.height)) bands.clear();
    return bands;
}

// True when every texel is fully opaque: drawn at full opacity it hides whatever lies under it.
bool everyTexelOpaque(const Image& img) {
    if (img.empty() || img.pixels.size() != size_t(img.width) * size_t(img.height) * 4) return false;
    for (size_t i = 3; i < img.pixels.size(); i += 4)
        if (img.pixels[i] != 255) return false;
    return true;
}

// What the cache notes of a picture it trims: its visible rectangle, its bands, and whether it is
// opaque throughout.
struct PictureNotes {
    Rect visible;
    std::vector<Rect> bands;
    bool opaque = false;
};

PictureNotes notePicture(const Image& img) {
    PictureNotes notes;
    const RowSpans spans = rowSpans(img);
    notes.visible = visibleRect(img, spans);
    notes.bands = visibleBands(img, spans, notes.visible);
    notes.opaque = everyTexelOpaque(img);
    return notes;
}

// Copies a premultiplied w x h picture into a page at (x, y) with a one-texel border of copies of
// its edge, so filtering at its border reads what clamping a texture of its own would.
void copyWithBorder(const Image& picture, Image& page, int x, int y) {
    const int w = picture.width, h = picture.height;
    const uint8_t* src = picture.pixels.data();
    const size_t rowBytes = size_t(w) * 4, pageRow = size_t(page.width) * 4;
    for (int r = -1; r <= h; ++r) {
        const uint8_t* from = src + size_t(std::min(std::max(r, 0), h - 1)) * rowBytes;
        uint8_t* to = &page.pixels[size_t(y + r) * pageRow + size_t(x - 1) * 4];
        std::memcpy(to, from, 4);
        std::memcpy(to + 4, from, rowBytes);
        std::memcpy(to + 4 + rowBytes, from + rowBytes - 4, 4);
    }
}

void reportFailure(const std::string& file, const std::string& reason) {
    logFileProblem(file, "texture '%s' could not be loaded: %s", file.c_str(), reason.c_str());
}

}  // namespace

// The bytes of a file going in, the premultiplied picture and its visible rectangle coming out.
struct Texture::Decode {
    std::vector<unsigned char> bytes;
    bool trim = false;
    Image image;
    PictureNotes notes;  // the whole picture, untrimmed, when trimming is off
    std::string reason;  // empty when it worked
    bool started = false, done = false;
    std::mutex mutex;
    std::condition_variable ready;

    // True for the one caller that may run it: a loader thread, or the game thread that needs
    // the pixels before any loader thread reached it.
    bool claim() {
        std::lock_guard<std::mutex> lock(mutex);
        if (started) return false;
        started = true;
        return true;
    }
    // Decodes on the game thread when no loader thread has begun, else waits for the one that has.
    void runOrWait() {
        if (claim()) run();
        else wait();
    }
    void run() {
        Image img;
        std::string why;
        if (decodeImage(bytes, img, &why)) {
            img.premultiply();
            if (trim)
                notes = notePicture(img);
            else
                notes.visible = Rect(0, 0, float(img.width), float(img.height));
        } else {
            reason = why.empty() ? "cannot decode" : why;
        }
        std::vector<unsigned char>().swap(bytes);
        std::lock_guard<std::mutex> lock(mutex);
        image = std::move(img);
        done = true;
        ready.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [this] { return done; });
    }
};

namespace {

// A few threads that decode pictures in the order they were asked for. The loader lives until
// the process ends and its threads are never joined: a decode still running when the game ends
// makes pixels nobody wants, so the exit does not wait for it. A decode whose textures have all
// gone before a thread reached it is skipped.
class Loader {
public:
    static Loader& instance() {
        static Loader* loader = new Loader();
        return *loader;
    }
    void submit(std::shared_ptr<Texture::Decode> job) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!started_) start();
        jobs_.push_back(std::move(job));
        wake_.notify_one();
    }

private:
    void start() {
        // One core stays the game thread's.
        cpu_set_t set;
        int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 2;
        const int count = std::max(1, std::min(6, cores - 1));
        for (int i = 0; i < count; ++i) std::thread([this] { work(); }).detach();
        started_ = true;
    }
    void work() {
        for (;;) {
            std::shared_ptr<Texture::Decode> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Only the queue holds it: every texture that wanted it is gone.
            if (job.use_count() == 1) continue;
            if (job->claim()) job->run();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Texture::Decode>> jobs_;
    bool started_ = false;
};

}  // namespace

Texture* Texture::createFromImage(Image image, const std::string& name) {
    Texture* t = makeOwned(std::move(image), name);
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
        t->drawnRect_ = Rect(0, 0, float(t->width_), float(t->height_));
    }
    return t;
}

const Image& Texture::image() const {
    finishLoading();
    return image_;
}

void Texture::finishLoading() const {
    if (decode_ || !fills_.empty()) const_cast<Texture*>(this)->finishLoadingNow();
}

void Texture::finishLoadingNow() {
    if (decode_) {
        std::shared_ptr<Decode> d = std::move(decode_);
        d->runOrWait();
        if (!d->reason.empty()) {
            // The header was sound, the data was not: the picture draws nothing from now on.
            reportFailure(name_, d->reason);
            width_ = height_ = 0;
            drawnRect_ = Rect();
            page_.reset();
        } else {
            drawnRect_ = d->notes.visible;
            drawnBands_ = std::move(d->notes.bands);
            opaque_ = d->notes.opaque;
            if (!page_) image_ = std::move(d->image);
        }
    }
    if (!fills_.empty()) {
        std::vector<Fill> fills;
        fills.swap(fills_);
        for (const Fill& f : fills) {
            f.decode->runOrWait();
            if (f.decode->reason.empty()) copyWithBorder(f.decode->image, image_, f.x, f.y);
        }
    }
}

void Texture::dropPixels() {
    // Width and height stay: they describe the uploaded picture.
    if (fromFile_ || isPage_) image_ = Image();
}

namespace {
// A file's picture, premultiplied, as the cache first loaded it at `width` x `height`; false
// (logged) when it cannot be read or is no longer that size.
bool readPictureAgain(const std::string& file, int width, int height, Image& out) {
    std::string reason;
    std::vector<unsigned char> bytes;
    const std::string path = Files::instance().resolve(file);
    if (path.empty())
        reason = "file not found";
    else if (readFileBytes(path, bytes, &reason) && decodeImage(bytes, out, &reason))
        out.premultiply();
    if (reason.empty() && out.empty()) reason = "cannot decode";
    if (reason.empty() && (out.width != width || out.height != height))
        reason = "its size changed on disk to " + std::to_string(out.width) + "x" + std::to_string(out.height);
    if (reason.empty()) return true;
    logFileProblem(file, "texture '%s' could not be read again after the GL context was lost: %s", file.c_str(),
                   reason.c_str());
    out = Image();
    return false;
}
}  // namespace

const Image& Texture::pixelsForUpload() {
    finishLoading();
    if (!image_.empty() || !valid() || (!fromFile_ && !isPage_)) return image_;
    Image img;
    if (isPage_) {
        img.width = width_;
        img.height = height_;
        img.premultiplied = true;
        img.pixels.assign(size_t(width_) * size_t(height_) * 4, 0);
        for (const PagedPicture& p : paged_) {
            Image picture;
            if (readPictureAgain(p.file, p.width, p.height, picture)) copyWithBorder(picture, img, p.x, p.y);
        }
    } else {
        readPictureAgain(name_, width_, height_, img);
    }
    image_ = std::move(img);
    return image_;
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

Texture* TextureCache::add(const std::string& file, bool mayShare) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();

    std::string reason;
    std::vector<unsigned char> bytes;
    int w = 0, h = 0;
    Texture* t = nullptr;
    // One open of the file: the first folder that has it gives its bytes.
    if (Files::instance().read(file, bytes, &reason)) {
        if (bytes.size() < kDecodeAtOnceBelow) {
            Image image;
            decodeImage(bytes, image, &reason);
            t = Texture::makeOwned(std::move(image), file);
            if (t->valid()) {
                if (trimming_) {
                    PictureNotes notes = notePicture(t->image_);
                    t->drawnRect_ = notes.visible;
                    t->drawnBands_ = std::move(notes.bands);
                    t->opaque_ = notes.opaque;
                }
                if (mayShare) placeOnPage(t);
            }
        } else if (readImageSize(bytes, w, h, &reason)) {
            // The size is known now; the pixels come from a loader thread.
            t = Texture::makeOwned(Image(), file);
            t->width_ = w;
            t->height_ = h;
            t->drawnRect_ = Rect(0, 0, float(w), float(h));
            auto job = std::make_shared<Texture::Decode>();
            job->bytes = std::move(bytes);
            job->trim = trimming_;
            t->decode_ = job;
            if (mayShare) placeOnPage(t);
            Loader::instance().submit(std::move(job));
        }
    }
    if (!t) t = Texture::makeOwned(Image(), file);
    t->fromFile_ = true;
    textures_[file] = t;  // the cache's reference
    t->release();         // drop the maker's one: the cache alone owns it now
    if (!t->valid()) reportFailure(file, reason);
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

bool TextureCache::reserveSlot(int w, int h, int& x, int& y) {
    if (!sharing_ || w > kMaxPagedSide || h > kMaxPagedSide || w <= 0 || h <= 0) return false;
    // A page that went up to a backend has dropped its pixels: later pictures start a new one.
    if (openPage_ && openPage_->image_.pixels.empty()) openPage_.reset();
    const int cw = w + 2, ch = h + 2;  // the picture and its border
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
        page->isPage_ = true;
        openPage_ = page;
        page->release();
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    x = shelfX_ + 1;
    y = shelfY_ + 1;
    shelfX_ += cw;
    shelfHeight_ = std::max(shelfHeight_, ch);
    return true;
}

bool TextureCache::placeOnPage(Texture* t) {
    const bool decoding = t->decode_ != nullptr;
    if (!decoding && t->image_.pixels.empty()) return false;
    int x = 0, y = 0;
    if (!reserveSlot(t->width_, t->height_, x, y)) return false;
    if (decoding) {
        openPage_->fills_.push_back({t->decode_, x, y});
    } else {
        copyWithBorder(t->image_, openPage_->image_, x, y);
        t->image_ = Image();
    }
    t->page_ = openPage_;
    t->pageOrigin_ = Vec2(float(x), float(y));
    openPage_->paged_.push_back({t->name_, t->width_, t->height_, x, y});
    return true;
}

std::vector<std::string> TextureCache::files() const {
    std::vector<std::string> names;
    for (const auto& entry : textures_) names.push_back(entry.first);
    return names;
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

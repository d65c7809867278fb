// Render targets: recorded drawing into an off-screen picture, and saving it as a JPEG.
#include "engine/render_texture.h"

#include <algorithm>
#include <deque>
#include <map>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/stage.h"
#include "serial_worker.h"

namespace engine {

namespace {
// Larger than any screen we target; keeps a typo from asking for gigabytes.
constexpr int kMaxSide = 16384;
constexpr int kJpegQuality = 90;

// The writes waiting for their turn, by full path. A path is listed (with an empty queue) while
// one save to it is on the worker and not called back yet: the next write to the same file starts
// only after that callback, so each callback, and whatever it hands the file to, finds the picture
// of its own save there, never the one of a save asked for a frame later.
std::map<std::string, std::deque<std::function<void()>>>& writesWaiting() {
    static std::map<std::string, std::deque<std::function<void()>>> waiting;
    return waiting;
}

// Starts `write` now when no save to `path` is out, else after the ones before it.
void writeInTurn(const std::string& path, std::function<void()> write) {
    auto& waiting = writesWaiting();
    auto it = waiting.find(path);
    if (it != waiting.end()) {
        it->second.push_back(std::move(write));
        return;
    }
    waiting[path];
    write();
}

// A save to `path` was called back: the next one waiting for that file starts.
void nextWriteTo(const std::string& path) {
    auto& waiting = writesWaiting();
    auto it = waiting.find(path);
    if (it == waiting.end()) return;
    if (it->second.empty()) {
        waiting.erase(it);
        return;
    }
    std::function<void()> write = std::move(it->second.front());
    it->second.pop_front();
    write();
}
}  // namespace

RenderTarget* RenderTarget::create(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        logLine("RenderTarget::create: bad size %dx%d", width, height);
        return nullptr;
    }
    RenderTarget* t = new RenderTarget();
    t->width_ = width;
    t->height_ = height;
    t->info_.width = width;
    t->info_.height = height;
    if (RenderBackend* backend = Stage::instance().backend()) {
        TargetInfo made = backend->createTarget(width, height);
        if (made.handle != 0) {
            t->info_ = made;
            t->backend_ = backend;
            t->backendSerial_ = backend->serial();
        } else {
            logLine("RenderTarget::create: the backend could not make %dx%d; the target stays blank", width, height);
        }
    }
    t->autorelease();
    return t;
}

RenderTarget::~RenderTarget() {
    auto& list = unfinished();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    queue_.clear();
    // A backend that is no longer the stage's may be gone with its context: leave it alone.
    if (RenderBackend* b = currentBackend()) b->destroyTarget(info_);
}

RenderBackend* RenderTarget::currentBackend() const {
    if (!RenderBackend::isAlive(backend_, backendSerial_) || backend_ != Stage::instance().backend()) return nullptr;
    return backend_;
}

RenderBackend* RenderTarget::drawingBackend() {
    RenderBackend* stageBackend = Stage::instance().backend();
    if (!backend_ || backend_ != stageBackend || RenderBackend::isAlive(backend_, backendSerial_))
        return currentBackend();
    // The same backend with a new context: the surface went with the old one.
    const uint32_t lost = info_.handle;
    TargetInfo made = stageBackend->createTarget(width_, height_);
    backendSerial_ = stageBackend->serial();
    if (made.handle == 0) {
        logLine("RenderTarget: the %dx%d target could not be made again after the GL context was lost", width_,
                height_);
        return nullptr;
    }
    info_ = made;
    // What was recorded for the lost surface goes into the new one, from its first band.
    for (RenderPass& pass : queue_.passes())
        if (!pass.toScreen && pass.target.handle == lost) pass.target = made;
    bandsDrawn_ = 0;
    logLine("RenderTarget: %dx%d target made again after the GL context was lost", width_, height_);
    return stageBackend;
}

void RenderTarget::begin(bool clear) {
    if (recording_) {
        logLine("RenderTarget::begin: already recording; ignored");
        return;
    }
    // A drawing already halfway through its bands is finished first, so it stays one picture.
    if (flushPending_ && bandsDrawn_ > 0) completeDrawing();
    recording_ = true;
    if (queue_.passes().empty()) {
        // The queue always opens with a screen pass; ours must leave the screen as the frame left it.
        const Size win = Stage::instance().windowSize();
        queue_.beginFrame(int(win.width), int(win.height));
        queue_.passes()[0].clear = false;
    }
    queue_.beginTarget(info_, clear, Color4F(0, 0, 0, 0));
}

void RenderTarget::visit(Node* node) {
    if (!recording_) {
        logLine("RenderTarget::visit: called outside begin/end; ignored");
        return;
    }
    if (!node) {
        logLine("RenderTarget::visit: node is null");
        return;
    }
    // The tree lands where it shows on screen: its parent's world transform places it, within the
    // placement of the scene it is in.
    const Node* root = node;
    while (root->parent()) root = root->parent();
    const Transform place = Stage::instance().placement(root);
    const Transform parentWorld = node->parent() ? place * node->parent()->worldTransform() : place;
    // A fitted scene's picture, as on screen, shows nothing beyond its own canvas.
    Rect area;
    const bool fitted = Stage::instance().fittedArea(root, area);
    if (fitted) queue_.pushClip(area);
    node->visit(queue_, parentWorld);
    if (fitted) queue_.popClip();
}

void RenderTarget::end() {
    if (!recording_) {
        logLine("RenderTarget::end: not recording; ignored");
        return;
    }
    recording_ = false;
    queue_.endTarget();
    if (!flushPending_) {
        flushPending_ = true;
        bandsDrawn_ = 0;
        noteUnfinished();
        scheduleBand();
    }
}

std::vector<RenderTarget*>& RenderTarget::unfinished() {
    static std::vector<RenderTarget*> targets;
    return targets;
}

void RenderTarget::noteUnfinished() {
    auto& list = unfinished();
    const bool listed = std::find(list.begin(), list.end(), this) != list.end();
    const bool open = flushPending_ || !readsAfterFrame_.empty();
    if (open && !listed) list.push_back(this);
    if (!open && listed) list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void RenderTarget::setDrawingFrames(int frames) { drawingFrames_ = std::max(1, std::min(frames, 60)); }

void RenderTarget::scheduleBand() {
    // The callback holds the target; a drawing finished early (completeDrawing) leaves it stale.
    RefPtr<RenderTarget> self(this);
    const uint64_t serial = drawSerial_;
    Stage::instance().afterNextFrame([self, serial] {
        if (self->flushPending_ && self->drawSerial_ == serial) self->drawBand();
    });
}

void RenderTarget::drawBand() {
    RenderBackend* b = drawingBackend();
    if (!b) {
        if (backend_) logLine("RenderTarget: the render backend changed; recorded drawing dropped");
        queue_.clear();
        finishDrawing();
        return;
    }
    const int bands = std::max(1, std::min(drawingFrames_, height_));
    if (bands == 1) {
        renderFrame(*b, queue_);
        finishDrawing();
        return;
    }
    // Band k of the picture's rows, from the bottom: every command clipped to it, so the bands
    // together give exactly the pixels of one whole drawing. A quad that lights no row of the
    // band is left out of its draw, so a band costs the driver its own quads, not the picture's;
    // a backend that reads the quads' owners (a recording one) is handed every quad in each band.
    const bool cull = !b->readsOwners();
    const int k = bandsDrawn_++;
    const float y0 = float(height_ * k / bands), y1 = float(height_ * (k + 1) / bands);
    const bool last = bandsDrawn_ >= bands;
    const Rect rows(0, y0, float(width_), y1 - y0);
    // The recorded commands stay as they were, so a drawing that starts again (after a lost
    // context) has them whole; each band is a copy, every batch clipped to the band's rows
    // within its own clip (a scroll view, a fitted scene).
    bandQueue_.beginFrame(queue_.width(), queue_.height());
    std::vector<RenderPass>& out = bandQueue_.passes();
    out.clear();
    for (RenderPass& pass : queue_.passes()) {
        RenderPass band;
        band.toScreen = pass.toScreen;
        band.target = pass.target;
        band.clear = pass.clear && (pass.toScreen || k == 0);  // a target is cleared with the first band only
        band.clearColor = pass.clearColor;
        if (last) band.after = std::move(pass.after);
        if (pass.toScreen) {
            band.quads = pass.quads;
            band.owners = pass.owners;
            band.batches = pass.batches;
            out.push_back(std::move(band));
            continue;
        }
        const bool owned = pass.owners.size() == pass.quads.size();
        for (const Batch& batch : pass.batches) {
            Batch part = batch;
            part.clip = batch.clipped ? batch.clip.intersection(rows) : rows;
            part.clipped = true;
            part.opaqueWhite = true;  // of the quads the band keeps
            part.firstQuad = band.quads.size();
            for (size_t i = batch.firstQuad; i < batch.firstQuad + batch.quadCount && i < pass.quads.size(); ++i) {
                const Quad q = pass.quads[i];
                const float lo = std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y});
                const float hi = std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y});
                // Widened by a row, as the backends round a clip to whole pixels.
                if (cull && !(hi > y0 - 1 && lo < y1 + 1)) continue;
                part.opaqueWhite = band.quads.append(&q, 1) && part.opaqueWhite;
                if (owned) band.owners.push_back(pass.owners[i]);
            }
            part.quadCount = band.quads.size() - part.firstQuad;
            if (part.quadCount > 0) band.batches.push_back(part);
        }
        out.push_back(std::move(band));
    }
    FrameStats ignored;
    b->render(bandQueue_, ignored);
    bandQueue_.clear();
    if (!last) {
        scheduleBand();
        return;
    }
    queue_.clear();
    finishDrawing();
}

void RenderTarget::completeDrawing() {
    while (flushPending_) drawBand();
}

void RenderTarget::finishDrawing() {
    flushPending_ = false;
    bandsDrawn_ = 0;
    ++drawSerial_;
    noteUnfinished();
    std::vector<std::function<void()>> reads;
    reads.swap(afterDrawn_);
    for (auto& read : reads) read();
}

void RenderTarget::runReadsAfterFrame() {
    std::vector<std::function<void()>> reads;
    reads.swap(readsAfterFrame_);
    noteUnfinished();
    for (auto& read : reads) read();
}

bool RenderTarget::readPixels(Image& out) {
    bool bottomUp = false;
    return readRows(out, bottomUp, false);
}

bool RenderTarget::readRows(Image& out, bool& bottomUp, bool anyOrder) {
    bottomUp = false;
    if (backend_) {
        if (!drawingBackend()) {
            logLine("RenderTarget: the render backend that made this %dx%d target is gone", width_, height_);
            return false;
        }
        return anyOrder ? backend_->readTargetRows(info_, out, bottomUp) : backend_->readTarget(info_, out);
    }
    // CPU-only: a blank picture of the right size.
    out = Image();
    out.width = width_;
    out.height = height_;
    out.premultiplied = true;
    out.pixels.assign(size_t(width_) * size_t(height_) * 4, 0);
    return true;
}

void RenderTarget::saveJpeg(const std::string& fileName, SaveCallback done) {
    if (recording_) {
        logLine("RenderTarget::saveJpeg: still recording; ending it first");
        end();
    }
    retain();  // given back by the completion, on the game thread
    ++readsPending_;
    auto read = [this, fileName, done = std::move(done)]() mutable {
        --readsPending_;
        startSave(fileName, std::move(done));
    };
    // Read once the recorded drawing is all in; with none pending, after the next frame.
    if (flushPending_) {
        afterDrawn_.push_back(std::move(read));
        return;
    }
    readsAfterFrame_.push_back(std::move(read));
    noteUnfinished();
    // One frame callback serves every read queued before it runs; a read taken by finishSaves first
    // leaves it nothing to do.
    if (readsAfterFrame_.size() == 1) {
        RefPtr<RenderTarget> self(this);
        Stage::instance().afterNextFrame([self] { self->runReadsAfterFrame(); });
    }
}

// What travels to the worker and back: the picture, where it goes and why it did not.
struct RenderTarget::SaveJob {
    Image picture;
    bool bottomUp = false;
    std::string path, why;
    WriteCalls* calls = nullptr;  // taken on the game thread, where tests swap them

    // On the worker thread.
    void write() {
        if (!why.empty()) return;
        // One encoder and one output buffer for every save, on the worker's own thread.
        thread_local JpegEncoder encoder;
        thread_local JpegBytes jpeg;
        if (!encoder.encode(picture, kJpegQuality, jpeg, &why, bottomUp)) {
            if (why.empty()) why = "JPEG encoding failed";
        } else if (!writeFileAtomically(path, jpeg.data(), jpeg.size(), &why, calls) && why.empty()) {
            why = "the file could not be written";
        }
    }
};

void RenderTarget::startSave(const std::string& fileName, SaveCallback done) {
    auto job = std::make_shared<SaveJob>();
    job->path = Files::instance().writablePath(fileName);
    job->calls = &Files::instance().writeCalls();
    job->picture.pixels = std::move(spare_);
    if (fileName.empty())
        job->why = "no file name given";
    else if (!readRows(job->picture, job->bottomUp, true))
        job->why = "the target's pixels could not be read";
    // A failed read still goes through the worker, so callbacks keep the order of the saves. The
    // delivery frame is fixed when the write starts, so a write that waited for its turn is still
    // given its full frames.
    writeInTurn(job->path, [this, job, done = std::move(done)]() mutable {
        SerialWorker::instance().submit(
            [job] { job->write(); },
            [this, job, done = std::move(done)] {
                if (spare_.empty()) spare_ = std::move(job->picture.pixels);
                if (!job->why.empty())
                    logLine("RenderTarget: could not save '%s': %s", job->path.c_str(), job->why.c_str());
                if (done) done(this, job->path, job->why.empty());
                release();
                nextWriteTo(job->path);
            },
            Stage::instance().frameCount() + kSaveDeliveryFrames);
    });
}

void RenderTarget::finishSaves() {
    // Each target's drawing, then its reads, in the order the targets were first left unfinished.
    while (!unfinished().empty()) {
        RefPtr<RenderTarget> t(unfinished().front());
        t->completeDrawing();
        t->runReadsAfterFrame();
    }
    SerialWorker::instance().finishAll();
}

void RenderTarget::afterSavesWritten(std::function<void()> work, std::function<void()> done) {
    SerialWorker::instance().submit(std::move(work), std::move(done), Stage::instance().frameCount() + 1);
}

}  // namespace engine

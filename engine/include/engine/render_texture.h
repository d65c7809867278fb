// Render-to-texture: an off-screen picture of W x H pixels that node trees are drawn into, and that
// can be saved as a JPEG in the writable directory.
// Drawing is recorded, not done, when a tree is visited: begin(), visit(), end() fill the target's
// own render queue with the quads as the nodes look at that moment (hidden nodes are left out), and
// the backend draws that queue right after the stage's next frame. A save reads the pixels after
// that drawing, writes the file atomically and calls its completion callback on the game thread,
// whether or not the write worked, telling it which. The target holds a reference to itself while
// drawing or a save is pending, so a caller may drop its own reference at once, or keep one until
// the callback and drop it there.
// The backend's surface belongs to the target (made at create, freed with it). With no backend the
// target is a blank CPU picture of its size. It is not a node and cannot be added to a scene.
#pragma once

#include <functional>
#include <string>

#include "engine/image.h"
#include "engine/ref.h"
#include "engine/render.h"

namespace engine {

class Node;

class RenderTarget : public Ref {
public:
    // `saved` is false when nothing new was written (the file keeps what it held before).
    using SaveCallback = std::function<void(RenderTarget* target, const std::string& fullPath, bool saved)>;

    // An autoreleased target of width x height pixels; nullptr (logged) for a size below 1.
    static RenderTarget* create(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The backend surface (handle 0 for a CPU-only target).
    const TargetInfo& info() const { return info_; }

    // Starts recording; what is already in the picture stays (no clear).
    void begin();
    // Records a node tree as it would draw now, placed as it shows on screen.
    void visit(Node* node);
    // Stops recording; the drawing runs after the stage's next frame.
    void end();
    // After the next frame's drawing: reads the picture, writes it as JPEG (no alpha) to the
    // writable directory under `fileName`, then calls `done(this, fullPath, saved)`, also when it
    // failed. The target is alive during the call; releasing a reference there is safe.
    void saveJpeg(const std::string& fileName, SaveCallback done);
    // The picture now, rows top first (what a save would write).
    bool readPixels(Image& out);

protected:
    ~RenderTarget() override;

private:
    RenderTarget() = default;
    // Draws what was recorded with the backend (once); drops it when the backend went away.
    void flush();
    // The picture's rows, top first, or with `anyOrder` as the backend holds them (`bottomUp` says
    // which way they run).
    bool readRows(Image& out, bool& bottomUp, bool anyOrder);
    void finishSave(const std::string& fileName, const SaveCallback& done);

    int width_ = 0, height_ = 0;
    TargetInfo info_;
    RenderBackend* backend_ = nullptr;  // the backend that made info_, or null (CPU only)
    uint64_t backendSerial_ = 0;
    // backend_ when it still exists and is the stage's; null otherwise.
    RenderBackend* currentBackend() const;
    RenderQueue queue_;
    bool recording_ = false, flushPending_ = false;
};

}  // namespace engine

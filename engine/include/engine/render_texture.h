// Render-to-texture: an off-screen picture of W x H pixels that node trees are drawn into, and that
// can be saved as a JPEG in the writable directory.
// Drawing is recorded, not done, when a tree is visited: begin(), visit(), end() fill the target's
// own render queue with the quads as the nodes look at that moment (hidden nodes are left out), and
// the backend draws that queue right after the stage's next frame, or spread over a few frames in
// bands (setDrawingFrames). A save reads the pixels after that drawing, on the game thread; the engine's save worker then encodes and writes the file
// atomically, one save after another in the order they were asked for, and the completion callback
// runs on the game thread kSaveDeliveryFrames frames after the read (waiting for the worker only if
// it is later than that), whether or not the write worked, telling it which. Saves to the same
// file take turns: the next one is written only after the last one's callback has returned, so a
// callback always finds its own picture in the file, however close together the saves were. The stage's shutdown
// finishes every save under way: what is left of its drawing is drawn, it is read, written and
// called back before the scenes go, also when it was asked for in the very last frame. The target
// holds a reference to itself while drawing or a save is pending, so a caller may drop its own
// reference at once, or keep one until the callback and drop it there. A target may be kept and drawn into again for later saves.
// The backend's surface belongs to the target (made at create, freed with it; made again when the
// backend's context is lost, see RenderBackend::contextReset). With no backend the
// target is a blank CPU picture of its size. It is not a node and cannot be added to a scene.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

    // Starts recording; what is already in the picture stays, unless `clear`: then it starts
    // transparent, as a new target does.
    void begin(bool clear = false);
    // Records a node tree as it would draw now, placed as it shows on screen.
    void visit(Node* node);
    // Stops recording; the drawing runs after the stage's next frame (or is spread, below).
    void end();
    // Spreads each recorded drawing over `frames` frames (1 to 60): after each one a band of the
    // picture's rows is drawn, every command clipped to it, so no frame carries the whole drawing
    // and the bands together give the same pixels. A save reads after the last band. Default 1.
    void setDrawingFrames(int frames);
    int drawingFrames() const { return drawingFrames_; }
    // After the next frame's drawing: reads the picture; the save worker writes it as JPEG (no
    // alpha) to the writable directory under `fileName`; then `done(this, fullPath, saved)` runs on
    // the game thread, also when it failed. The target is alive during the call; releasing a
    // reference there is safe.
    void saveJpeg(const std::string& fileName, SaveCallback done);
    // True while recorded drawing or a save has not been read back yet: what is drawn into the
    // target now would land in that picture.
    bool isBusy() const { return recording_ || flushPending_ || readsPending_ > 0; }
    // Frames from the start of a save's write (its read, or the callback of the save to the same
    // file before it) to its callback: the worker's time to encode and write.
    static constexpr int kSaveDeliveryFrames = 4;
    // Finishes every save now, in order: draws what is left of each target's drawing, reads the
    // pictures, waits for the worker and runs every callback (the stage's shutdown; tests that must
    // not wait for frames).
    static void finishSaves();
    // Runs `work` on the save worker behind every save handed to it so far (a step that needs the
    // written file, such as copying it), then `done` on the game thread at the next frame, or at
    // finishSaves. `work` must touch nothing the game thread owns.
    static void afterSavesWritten(std::function<void()> work, std::function<void()> done);
    // The picture now, rows top first (what a save would write).
    bool readPixels(Image& out);

protected:
    ~RenderTarget() override;

private:
    RenderTarget() = default;
    // Draws the next band of what was recorded (all of it when not spread); drops it when the
    // backend went away.
    void drawBand();
    void scheduleBand();
    // Draws every band still to come now.
    void completeDrawing();
    // The recorded drawing is all in: runs the reads waiting for it.
    void finishDrawing();
    // Targets with recorded drawing or a read still to come, in the order they got them.
    static std::vector<RenderTarget*>& unfinished();
    // Puts this target on that list or takes it off, as its state says.
    void noteUnfinished();
    // Runs the reads that were waiting for the end of a frame.
    void runReadsAfterFrame();
    // The picture's rows, top first, or with `anyOrder` as the backend holds them (`bottomUp` says
    // which way they run).
    bool readRows(Image& out, bool& bottomUp, bool anyOrder);
    // Reads the picture and hands it to the save worker.
    void startSave(const std::string& fileName, SaveCallback done);
    struct SaveJob;

    int width_ = 0, height_ = 0;
    TargetInfo info_;
    RenderBackend* backend_ = nullptr;  // the backend that made info_, or null (CPU only)
    uint64_t backendSerial_ = 0;
    // backend_ when it still exists and is the stage's; null otherwise.
    RenderBackend* currentBackend() const;
    // currentBackend(), after remaking the surface when the stage's backend is backend_ with its
    // context reset since: the lost surface's drawing starts again from its first band.
    RenderBackend* drawingBackend();
    RenderQueue queue_;
    RenderQueue bandQueue_;  // one band's commands: the quads of queue_ that reach its rows
    bool recording_ = false, flushPending_ = false;
    int drawingFrames_ = 1, bandsDrawn_ = 0;
    uint64_t drawSerial_ = 0;  // moves on when a drawing is finished; stale band callbacks see it
    std::vector<std::function<void()>> afterDrawn_;  // reads waiting for the drawing
    std::vector<std::function<void()>> readsAfterFrame_;  // reads with no drawing to wait for
    int readsPending_ = 0;       // saves asked for whose picture is not read yet
    std::vector<uint8_t> spare_;  // the memory of the last saved picture, read into by the next
};

}  // namespace engine

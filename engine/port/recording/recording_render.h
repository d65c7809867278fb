// The null render backend: no GL. It records what each frame would draw (per quad: the node that
// drew it, its texture name, program key and world corners) so logic tests can check drawing order,
// batching and visibility. Render targets are kept as CPU pictures, so saving a render target
// produces a real image of the right size (the quads are filled with their colour, untextured).
// Each batch is one draw call; a batch with a program state has its uniforms applied into
// `uniformUploads`. The screen reads back as a window-sized black picture. A context reset drops
// every target's picture, so what is not made again after it shows as an unknown target.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render.h"

namespace engine {

struct RecordedQuad {
    const Node* owner = nullptr;
    std::string ownerName;
    std::string textureName;  // "" for plain colour
    std::string programKey;   // "" for the stock program
    Quad quad;
    bool toScreen = true;
};

struct RecordedFrame {
    std::vector<RecordedQuad> quads;
    size_t drawCalls = 0;
};

class RecordingRenderBackend : public RenderBackend {
public:
    void render(RenderQueue& queue, FrameStats& stats) override;
    bool readScreen(Image& out) override;
    bool readTarget(const TargetInfo& target, Image& out) override;
    TargetInfo createTarget(int width, int height) override;
    void destroyTarget(const TargetInfo& target) override;
    uint32_t compileProgram(const std::string& vs, const std::string& fs, const std::string& key) override;
    void destroyProgram(uint32_t) override {}
    void releaseTexture(uint32_t) override {}

    // The last rendered screen frame.
    const RecordedFrame& lastFrame() const { return last_; }
    // The last drawing that went only into off-screen targets (a capture), kept apart from the screen's.
    const RecordedFrame& lastOffscreenFrame() const { return lastOffscreen_; }
    size_t framesRendered() const { return rendered_; }
    // Programs compiled so far.
    size_t compileCount() const { return compiles_; }
    // Names of the nodes drawn on screen in the last frame, in drawing order (a node drawing several
    // quads in a row is named once; the fade overlay has the name "").
    std::vector<std::string> drawnNames() const;
    // Every uniform upload made by program states in the last frame: uniform name -> values.
    std::vector<std::pair<std::string, std::vector<float>>> uniformUploads;
    // Makes compileProgram fail (to test error paths).
    bool failCompiles = false;
    // Render targets that exist now (a lost context takes every one with it).
    size_t targetCount() const { return targets_.size(); }

protected:
    // As a GL context's loss does: every target's picture is gone.
    void rebuildAfterContextReset() override;

private:
    RecordedFrame last_, lastOffscreen_;
    std::vector<std::pair<std::string, std::vector<float>>> offscreenUploads_;
    size_t rendered_ = 0, compiles_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    uint32_t nextHandle_ = 1;
    std::map<uint32_t, Image> targets_;
    Image screen_;
};

}  // namespace engine

// The OpenGL ES 2.0 render backend: draws a RenderQueue into the current GL context.
// A pass's corner places and, when a batch reads them, its corner colours go up as the queue holds
// them, each into a shared buffer of its own. Each batch is one glDrawElements of two triangles per
// quad over a shared index buffer, with the batch's texture (uploaded on first draw, then the CPU
// copy is dropped), blend function, scissor clip and program (the stock sprite program, or the
// batch's program state with its uniforms).
// Stock batches whose quads are all opaque white draw with a twin of the stock program that
// leaves the colour out: the same pixels, less work for every fragment.
// Off-screen passes draw into a texture-backed framebuffer made by createTarget.
// It does not make or own the context: whoever made it (SdlSurface) keeps it current while the
// backend lives and calls shutdown() before the context goes. This is the only code with GL headers.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render.h"

namespace engine {

class GlesRenderBackend : public RenderBackend {
public:
    // Needs the GL ES 2 context current; builds the stock program and the shared buffers.
    GlesRenderBackend();
    ~GlesRenderBackend() override;

    void render(RenderQueue& queue, FrameStats& stats) override;
    bool readScreen(Image& out) override;
    bool readTarget(const TargetInfo& target, Image& out) override;
    bool readTargetRows(const TargetInfo& target, Image& out, bool& bottomUp) override;
    TargetInfo createTarget(int width, int height) override;
    void destroyTarget(const TargetInfo& target) override;
    uint32_t compileProgram(const std::string& vertexSource, const std::string& fragmentSource,
                            const std::string& key) override;
    void destroyProgram(uint32_t handle) override;
    void releaseTexture(uint32_t handle) override;
    void shutdown() override;
    GpuObjectCounts objectCounts() const override { return counts_; }
    bool readsOwners() const override { return false; }

    // False when the stock program or the buffers could not be made (nothing will draw).
    bool ready() const { return ready_; }
    // The driver's renderer and version strings, for the start-up log.
    std::string describe() const;
    // Waits until the driver has done all the GL work queued so far. Without a buffer swap
    // nothing else ends a frame, and a software driver keeps every frame's commands meanwhile.
    void finishQueuedWork();

    // Locations of one linked program, looked up once, and the values last sent to them.
    struct ProgramInfo {
        int projection = -1, texture = -1;
        std::string key;
        std::map<std::string, int> uniforms;  // by name, -1 for names the program lacks
        std::set<std::string> reportedMissing;
        std::map<int, std::vector<float>> sent;  // by location
    };

    // How many state-setting calls reached GL: each is made only when the value differs from the
    // one the context holds, so these count real changes.
    struct StateCalls {
        size_t programs = 0, textures = 0, blends = 0, scissors = 0, uniforms = 0;
        size_t uncolouredDraws = 0;  // draws made with the stock program's uncoloured twin
    };
    const StateCalls& stateCalls() const { return calls_; }
    // Forgets what the context holds (after other code has used it), so the next values are all sent.
    void forgetContextState();
    // Sends a uniform of `count` floats (1, 4, 9 or 16) unless the program already has that value.
    void sendUniform(ProgramInfo& info, int location, const float* values, size_t count);

protected:
    // Forgets the lost context's objects and makes the stock programs and shared buffers again.
    void rebuildAfterContextReset() override;

private:
    // The stock programs, the white texture and the shared buffers, in the current context.
    void makeOwnObjects();
    struct Target {
        uint32_t framebuffer = 0, texture = 0;
        int width = 0, height = 0;
    };
    // Draws one pass into the bound framebuffer of `width` x `height` pixels.
    void drawPass(RenderPass& pass, int width, int height, FrameStats& stats);
    // The GL texture of a batch: uploaded on first use; 0 when it cannot draw.
    uint32_t textureFor(Texture* texture);
    // Reads a framebuffer's pixels; rows top first, or as GL gives them (bottom first) with `keepGlOrder`.
    bool readFramebuffer(uint32_t framebuffer, int width, int height, Image& out, bool keepGlOrder = false);
    void ensureIndices(size_t quads);
    // The context's state, set only on change.
    void useProgram(uint32_t program);
    void bindTexture(uint32_t texture);
    void setBlend(uint32_t src, uint32_t dst);
    void setScissor(bool on, int x = 0, int y = 0, int width = 0, int height = 0);

    // What the context holds; `known` false means it must be sent whatever it is.
    struct ContextState {
        bool known = false;
        uint32_t program = 0, texture = 0, blendSrc = 0, blendDst = 0;
        bool scissorOn = false;
        int scissor[4] = {0, 0, 0, 0};
        bool scissorRectKnown = false;
    };
    ContextState state_;
    StateCalls calls_;

    bool ready_ = false, alive_ = true;
    uint32_t stockProgram_ = 0, whiteTexture_ = 0;
    uint32_t uncolouredProgram_ = 0;  // the stock program for batches whose quads are all opaque white
    // Corner places, corner colours (only for passes whose batches read them) and the indices.
    uint32_t vertexBuffer_ = 0, colourBuffer_ = 0, indexBuffer_ = 0;
    size_t indexQuads_ = 0;  // quads the index buffer covers
    std::map<uint32_t, ProgramInfo> programs_;
    std::map<uint32_t, Target> targets_;
    uint32_t nextTarget_ = 1;
    std::set<uint32_t> textures_;  // textures this backend uploaded
    std::set<std::string> reported_;  // one-time log lines already written
    int screenWidth_ = 0, screenHeight_ = 0;
    GpuObjectCounts counts_;  // every glGen*/glCreate* and glDelete* this backend made
};

}  // namespace engine

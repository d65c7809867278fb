// The OpenGL ES 2.0 render backend: draws a RenderQueue into the current GL context.
// Each batch is one glDrawElements of two triangles per quad over a shared index buffer, with the
// batch's texture (uploaded on first draw, then the CPU copy is dropped), blend function, scissor
// clip and program (the stock sprite program, or the batch's program state with its uniforms).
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
    TargetInfo createTarget(int width, int height) override;
    void destroyTarget(const TargetInfo& target) override;
    uint32_t compileProgram(const std::string& vertexSource, const std::string& fragmentSource,
                            const std::string& key) override;
    void destroyProgram(uint32_t handle) override;
    void releaseTexture(uint32_t handle) override;
    void shutdown() override;

    // False when the stock program or the buffers could not be made (nothing will draw).
    bool ready() const { return ready_; }
    // The driver's renderer and version strings, for the start-up log.
    std::string describe() const;
    // Waits until the driver has done all the GL work queued so far. Without a buffer swap
    // nothing else ends a frame, and a software driver keeps every frame's commands meanwhile.
    void finishQueuedWork();

    // Locations of one linked program, looked up once.
    struct ProgramInfo {
        int projection = -1, texture = -1;
        std::string key;
        std::map<std::string, int> uniforms;  // by name, -1 for names the program lacks
        std::set<std::string> reportedMissing;
    };

private:
    struct Target {
        uint32_t framebuffer = 0, texture = 0;
        int width = 0, height = 0;
    };
    // Draws one pass into the bound framebuffer of `width` x `height` pixels.
    void drawPass(RenderPass& pass, int width, int height, FrameStats& stats);
    // The GL texture of a batch: uploaded on first use; 0 when it cannot draw.
    uint32_t textureFor(Texture* texture);
    bool readFramebuffer(uint32_t framebuffer, int width, int height, Image& out);
    void ensureIndices(size_t quads);

    bool ready_ = false, alive_ = true;
    uint32_t stockProgram_ = 0, whiteTexture_ = 0;
    uint32_t vertexBuffer_ = 0, indexBuffer_ = 0;
    size_t indexQuads_ = 0;  // quads the index buffer covers
    std::map<uint32_t, ProgramInfo> programs_;
    std::map<uint32_t, Target> targets_;
    uint32_t nextTarget_ = 1;
    std::set<uint32_t> textures_;  // textures this backend uploaded
    std::set<std::string> reported_;  // one-time log lines already written
    int screenWidth_ = 0, screenHeight_ = 0;
};

}  // namespace engine

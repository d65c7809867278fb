// One command, one table: each row times our engine against a plain reference in the same run
// (the same SDL/EGL context where both draw), and prints ours, the reference's, the median of the
// per-repetition ratios and the target. Figures on a software GL are only meaningful as ratios.
// Usage: glimmer_perf_table ART_DIR HOST_EXE BARE_START_EXE [--quick] [--only PART] [--sprites N] [--textures 1|4]
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AssetNames.h"
#include "DressupView.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "MakeUpView.h"
#include "References.h"
#include "SaveRows.h"
#include "engine/engine.h"
#include "port/gles2/gles2_backend.h"
#include "port/sdl/sdl_surface.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double timeIt(const std::function<void()>& fn) {
    const auto t0 = Clock::now();
    fn();
    return seconds(t0, Clock::now());
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct TableRow {
    std::string what, unit;
    double ours = 0, reference = 0, ratio = 0;
    std::string target;
    bool hasReference = true;
    std::string wrongPicture;  // why the row's picture is not what it should be; no figures then
};
std::vector<TableRow> g_rows;

// Runs ours and the reference alternately `reps` times; the ratio is the median of the ratios.
// `check`, when given, runs once after the warm-up: it looks at both sides' pictures and returns
// why they are wrong, or nothing. A row whose picture is wrong is reported as such, not timed.
void compare(const std::string& what, const std::string& target, int reps, const std::function<double()>& ours,
             const std::function<double()>& reference, const std::function<std::string()>& check = {},
             double scale = 1000, const std::string& unit = "ms") {
    std::vector<double> o, r, q;
    ours();
    reference();  // warm both
    if (check) {
        const std::string wrong = check();
        if (!wrong.empty()) {
            TableRow row{what, unit, 0, 0, 0, target, true, wrong};
            g_rows.push_back(row);
            std::fprintf(stderr, "  %s: WRONG PICTURE: %s\n", what.c_str(), wrong.c_str());
            return;
        }
    }
    for (int i = 0; i < reps; ++i) {
        const double a = ours(), b = reference();
        o.push_back(a);
        r.push_back(b);
        q.push_back(b > 0 ? a / b : 0);
    }
    g_rows.push_back({what, unit, median(o) * scale, median(r) * scale, median(q), target, true, ""});
    std::fprintf(stderr, "  %s done\n", what.c_str());
}

// "ours: ...; reference: ..." for the sides whose message is not empty.
std::string bothSides(const std::string& ours, const std::string& reference) {
    std::string out;
    if (!ours.empty()) out = "ours: " + ours;
    if (!reference.empty()) out += (out.empty() ? "" : "; ") + std::string("reference: ") + reference;
    return out;
}

void figure(const std::string& what, const std::string& unit, double value, const std::string& target,
            double base = 0) {
    g_rows.push_back({what, unit, value, base, base > 0 ? value / base : 0, target, base > 0, ""});
}

// Seconds of CPU the calling thread has used so far.
double threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The game thread's CPU time per call of `frame`, over `frames` calls after `warm` untimed ones:
// what the frame costs its own thread, whatever the driver's threads do meanwhile.
double cpuPerFrame(const std::function<void()>& frame, int frames, int warm = 2) {
    for (int i = 0; i < warm; ++i) frame();
    const double start = threadCpu();
    for (int i = 0; i < frames; ++i) frame();
    return (threadCpu() - start) / frames;
}

// Ten seconds of play: the activity scenes' background particle systems (lives of up to 8 s) are
// as full as they get, as in the frames a player looks at.
constexpr int kSettledFrames = 600;

// The median time of `frames` calls, after `warm` untimed ones.
double perFrame(const std::function<void()>& frame, int frames, int warm = 2) {
    for (int i = 0; i < warm; ++i) frame();
    std::vector<double> t;
    for (int i = 0; i < frames; ++i) t.push_back(timeIt(frame));
    return median(t);
}

// --instructions DIR: the rows that count instructions instead of timing. The table runs under
// callgrind with collection off; each side of a row collects over exactly its frames and dumps its
// counts under its own name, and `--report DIR` then reads the game thread's counts back.
bool counting = false;
std::string countDir;
struct CountedRow {
    std::string what, target;
    int frames = 0;
};
std::vector<CountedRow> g_counted;

// Collects callgrind's counts over `frames` calls of `frame` (after one warm call), and dumps them
// under `name`. Outside callgrind the requests do nothing.
void collect(const std::string& name, int frames, const std::function<void()>& frame) {
    frame();
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < frames; ++i) frame();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name.c_str());
}

// One instruction row: ours and the reference, each after its set-up (not counted); `check` looks
// at both sides' pictures first, as for the timed rows.
void countRow(const std::string& what, const std::string& target, int frames, const std::function<void()>& oursSetUp,
              const std::function<void()>& ours, const std::function<void()>& refSetUp,
              const std::function<void()>& reference, const std::function<std::string()>& check) {
    if (check) {
        const std::string wrong = check();
        if (!wrong.empty()) {
            g_rows.push_back({what, "instructions", 0, 0, 0, target, true, wrong});
            std::fprintf(stderr, "  %s: WRONG PICTURE: %s\n", what.c_str(), wrong.c_str());
            return;
        }
    }
    const std::string row = "row" + std::to_string(g_counted.size());
    oursSetUp();
    collect(row + "-ours", frames, ours);
    refSetUp();
    collect(row + "-reference", frames, reference);
    g_counted.push_back({what, target, frames});
    std::fprintf(stderr, "  %s counted\n", what.c_str());
}

// The rows counted in DIR: the list the counting run wrote, and the game thread's (callgrind's
// thread 1) instructions in each dump. False when the list is missing.
bool readCounts(const std::string& dir) {
    FILE* list = std::fopen((dir + "/rows.txt").c_str(), "r");
    if (!list) return false;
    std::vector<CountedRow> rows;
    char line[1024];
    while (std::fgets(line, sizeof line, list)) {
        std::string l(line);
        if (!l.empty() && l.back() == '\n') l.pop_back();
        const size_t a = l.find('\t'), b = l.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        rows.push_back({l.substr(0, a), l.substr(a + 1, b - a - 1), std::atoi(l.c_str() + b + 1)});
    }
    std::fclose(list);
    std::map<std::string, double> counts;  // dump name -> instructions
    for (int n = 1;; ++n) {
        FILE* f = std::fopen((dir + "/cg.out." + std::to_string(n) + "-01").c_str(), "r");
        if (!f) break;
        std::string name;
        double total = -1;
        while (std::fgets(line, sizeof line, f)) {
            const std::string l(line);
            const std::string trigger = "desc: Trigger: Client Request: ";
            if (l.compare(0, trigger.size(), trigger) == 0) name = l.substr(trigger.size(), l.find_last_not_of("\r\n") + 1 - trigger.size());
            if (l.compare(0, 9, "summary: ") == 0) total = std::atof(l.c_str() + 9);
        }
        std::fclose(f);
        if (!name.empty() && total >= 0) counts[name] = total;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string row = "row" + std::to_string(i);
        auto o = counts.find(row + "-ours"), r = counts.find(row + "-reference");
        if (o == counts.end() || r == counts.end()) {
            g_rows.push_back({rows[i].what, "M", 0, 0, 0, rows[i].target, true, "no counts (was it run under callgrind?)"});
            continue;
        }
        const double frames = std::max(1, rows[i].frames);
        const double ours = o->second / frames / 1e6, ref = r->second / frames / 1e6;
        g_rows.push_back({rows[i].what, "M", ours, ref, ref > 0 ? ours / ref : 0, rows[i].target, true, ""});
    }
    return true;
}

struct Bench {
    std::string art, hostExe, bareExe;
    bool quick = false;
    int spriteCount = 0;  // --sprites N: the sprite rows of N sprites only
    int spriteKinds = 0;  // --textures 1|4: the sprite rows of one texture or of four only
    std::unique_ptr<SdlSurface> surface;
    GlesRenderBackend* gles = nullptr;
    int reps() const { return quick ? 3 : 7; }

    void stageOn(int w, int h) {
        auto& stage = Stage::instance();
        stage.shutdown();
        stage.setWindowSize(Size(float(w), float(h)));
        stage.setBackend(gles);
        Files::instance().setSearchPaths({art + "/"});
    }
    void loadSheets() {
        for (const char* s :
             {glimmer::assets::kSheetMakeup, glimmer::assets::kSheetMakeupBtn, glimmer::assets::kSheetEyeShadows})
            Stage::instance().frames().addSheet(s);
    }
    void ourFrame() {
        Stage::instance().frame(1.0f / 60);
        bench::finishGl();
    }

    // ---- sprites ----
    void sprites() {
        const int w = surface->width(), h = surface->height();
        const auto pictures = bench::spritePictures();
        const std::string spriteDir = "/tmp/glimmer-bench-sprites";
        mkdir(spriteDir.c_str(), 0755);
        for (int p = 0; p < 4; ++p) {
            Image img;
            img.width = img.height = bench::kSpriteSide;
            img.pixels = pictures[size_t(p)];
            std::vector<unsigned char> png;
            encodePng(img, png, nullptr);
            writeFileAtomically(spriteDir + "/sprite" + std::to_string(p) + ".png", png.data(), png.size(), nullptr);
        }
        // Ours is the context current now: making SDL's renderer makes SDL's own context current.
        SDL_GLContext ours = SDL_GL_GetCurrentContext();
        bench::SdlRendererSprites sdl(w, h);
        auto backToOurs = [&] {
            SDL_GL_MakeCurrent(surface->window(), ours);
            gles->forgetContextState();
        };
        backToOurs();
        bench::PlainGlSprites plain(w, h);
        if (!sdl.ok()) std::fprintf(stderr, "no SDL renderer: %s; its rows are left out\n", SDL_GetError());
        // Filtering at the discs' edges moves the sums a little from the unfiltered expectation.
        const double tolerance = 0.01;
        auto run = [&](int count, int kinds) {
            stageOn(w, h);
            // Four pictures stay textures of their own, as four pictures larger than a page would be.
            Stage::instance().textures().setSharedPages(kinds == 1);
            // Our sprites load their pictures from files, as the game's do.
            Files::instance().setSearchPaths({spriteDir + "/"});
            const auto home = bench::spritePlaces(count, kinds, w, h);
            Scene* scene = Scene::create();
            std::vector<Sprite*> nodes;
            for (const auto& p : home) {
                Sprite* s = Sprite::create("sprite" + std::to_string(p.picture) + ".png");
                s->setAnchorPoint(Vec2(0, 0));
                s->setPosition(p.x, p.y);
                scene->addChild(s);
                nodes.push_back(s);
            }
            Stage::instance().runScene(scene);
            // Every sprite moves every frame, as a game's do: each side sets the frame's places
            // (a whole pixel a step, so the pictures stay what the sums expect) and draws them.
            int step = 0;
            std::vector<bench::SpritePlace> places = home;
            auto move = [&] {
                const float dx = float(++step % 4);
                for (size_t i = 0; i < home.size(); ++i) places[i].x = home[i].x + dx;
            };
            auto oursMoving = [&] {
                move();
                for (size_t i = 0; i < home.size(); ++i) nodes[i]->setPosition(places[i].x, places[i].y);
                ourFrame();
            };
            auto plainMoving = [&] {
                move();
                plain.frame(places);
            };
            auto sdlMoving = [&] {
                move();
                sdl.frameGeometry(places);
            };
            auto want = [&] { return bench::expectedSpriteSums(places, w, h); };
            auto oursPicture = [&] {
                backToOurs();
                oursMoving();
                return bench::readSums(w, h).differsFrom(want(), tolerance);
            };
            const int frames = count >= 100000 ? 3 : 10;
            const std::string n = std::to_string(count);
            const std::string pictureWord =
                kinds == 1 ? " moving sprites, one texture, " : " moving sprites, 4 separate textures, ";
            auto oursTimed = [&] {
                backToOurs();
                return perFrame(oursMoving, frames);
            };
            if (kinds == 1) {
                const std::string what = n + pictureWord + "vs a plain GLES2 loop";
                auto check = [&] {
                    const std::string mine = oursPicture();
                    plainMoving();
                    return bothSides(mine, bench::readSums(w, h).differsFrom(want(), tolerance));
                };
                if (counting) {
                    countRow(what + ", game-thread instructions", "<= 1.0", frames, [&] { backToOurs(); }, oursMoving,
                             [&] { backToOurs(); }, plainMoving, check);
                } else {
                    compare(what, "<= 1.0", reps(), oursTimed,
                            [&] {
                                backToOurs();
                                return perFrame(plainMoving, frames);
                            },
                            check);
                    // The game thread's part: the driver's vertex work and binning run there too, so
                    // on many cores it is what the frames differ by.
                    compare(n + pictureWord + "game-thread CPU vs the plain loop's", "(what the stage adds)", reps(),
                            [&] {
                                backToOurs();
                                return cpuPerFrame(oursMoving, frames);
                            },
                            [&] {
                                backToOurs();
                                return cpuPerFrame(plainMoving, frames);
                            });
                }
            }
            if (sdl.ok()) {
                const std::string what = n + pictureWord + "vs SDL_RenderGeometry";
                auto check = [&] {
                    const std::string mine = oursPicture();
                    sdlMoving();
                    return bothSides(mine, sdl.sums().differsFrom(want(), tolerance));
                };
                if (counting) {
                    if (kinds == 1) {
                        countRow(what + " (a call a sprite), game-thread instructions", "<= 1.0", frames,
                                 [&] { backToOurs(); }, oursMoving, [] {}, sdlMoving, check);
                        auto sdlRuns = [&] {
                            move();
                            sdl.frameGeometryRuns(places);
                        };
                        countRow(what + " (a call a run of one picture), game-thread instructions", "<= 1.0", frames,
                                 [&] { backToOurs(); }, oursMoving, [] {}, sdlRuns, [&] {
                                     const std::string mine = oursPicture();
                                     sdlRuns();
                                     return bothSides(mine, sdl.sums().differsFrom(want(), tolerance));
                                 });
                    }
                } else {
                    compare(what, "<= 1.0", reps(), oursTimed, [&] { return perFrame(sdlMoving, frames); }, check);
                }
            }
            backToOurs();
            Stage::instance().shutdown();
        };
        for (int kinds : {1, 4})
            for (int n : {1000, 10000, 100000})
                if ((spriteCount == 0 || spriteCount == n) && (spriteKinds == 0 || spriteKinds == kinds)) run(n, kinds);
    }

    // ---- what the stage adds: our frame against the same quads in the same draws ----
    // The quads and draws of one frame of ours, copied for the plain loop; uniforms as the
    // program states' callbacks give them.
    struct UniformCopy : UniformSink {
        std::vector<std::pair<std::string, std::vector<float>>>* out;
        void setFloat(const std::string& name, float v) override { out->push_back({name, {v}}); }
        void setVec4(const std::string& name, const float v[4]) override {
            out->push_back({name, std::vector<float>(v, v + 4)});
        }
        void setMat3(const std::string& name, const float m[9]) override {
            out->push_back({name, std::vector<float>(m, m + 9)});
        }
    };
    void copyFrame(RenderQueue& q, std::vector<bench::PlainVertex>& corners, std::vector<bench::PlainDraw>& draws) {
        for (const RenderPass& pass : q.passes()) {
            if (!pass.toScreen) continue;
            const size_t base = corners.size() / 4;
            for (size_t i = 0; i < pass.quads.size(); ++i) {
                const Quad quad = pass.quads[i];
                for (const Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr})
                    corners.push_back({v->x, v->y, v->u, v->v, {v->color.r, v->color.g, v->color.b, v->color.a}});
            }
            for (const Batch& b : pass.batches) {
                bench::PlainDraw d;
                if (b.programState) {
                    Program* p = b.programState->program();
                    d.program = p ? p->handle(*gles) : 0;
                    UniformCopy sink;
                    sink.out = &d.uniforms;
                    b.programState->applyUniforms(sink);
                }
                // The backend draws a stock batch whose corners are all opaque white without colour.
                // Worked out from the corners here, not from the batch's flag, so the check tests the flag.
                const QuadColours* colours = pass.quads.colours();
                d.uncoloured = !b.programState &&
                               std::all_of(colours + b.firstQuad, colours + b.firstQuad + b.quadCount,
                                           [](const QuadColours& q) {
                                               for (const Color4B& c : {q.bl, q.br, q.tl, q.tr})
                                                   if ((c.r & c.g & c.b & c.a) != 255) return false;
                                               return true;
                                           });
                d.texture = b.texture ? b.texture->backendHandle() : 0;
                d.blendSrc = b.blend.src;
                d.blendDst = b.blend.dst;
                d.clipped = b.clipped;
                const int clip[4] = {int(b.clip.minX()), int(b.clip.minY()), int(std::max(0.0f, b.clip.size.width)),
                                     int(std::max(0.0f, b.clip.size.height))};
                std::copy(clip, clip + 4, d.clip);
                d.firstQuad = base + b.firstQuad;
                d.quadCount = b.quadCount;
                draws.push_back(std::move(d));
            }
        }
    }

    void sameDraws() {
        const int w = surface->width(), h = surface->height();
        struct S {
            const char* name;
            std::function<Scene*()> make;
            bool timed;  // the main menu is counted only
        };
        const S scenesToDraw[] = {{"make-up", MakeUpView::createScene, true},
                                  {"dress-up", DressupView::createScene, true},
                                  {"main menu", MainScreen::createScene, false}};
        for (const S& s : scenesToDraw) {
            if (!s.timed && !counting) continue;
            stageOn(w, h);
            loadSheets();
            auto& stage = Stage::instance();
            stage.runScene(s.make());
            for (int i = 0; i < 30; ++i) ourFrame();
            // Settled first, so the frames timed hold the scene's full particles, not the handful
            // of its first half second.
            for (int i = 0; i < kSettledFrames; ++i) stage.advance(1.0f / 60);
            ourFrame();
            // The frame as the stage queues it now, copied for the plain loop before each of its
            // repetitions: the scene goes on playing while ours is timed, so the reference always
            // draws what ours drew last.
            RenderQueue q;
            size_t drawCount = 0, uncolouredCount = 0;
            bench::PlainQuadReplay plain(w, h, Program::stockVertexSource(), Program::stockFragmentSource(),
                                         Program::uncolouredVertexSource(), Program::uncolouredFragmentSource());
            auto copyOurs = [&] {
                q = RenderQueue();
                q.beginFrame(w, h);
                stage.runningScene()->visit(q, Transform::identity());
                std::vector<bench::PlainVertex> corners;
                std::vector<bench::PlainDraw> draws;
                copyFrame(q, corners, draws);
                drawCount = draws.size();
                uncolouredCount = size_t(std::count_if(draws.begin(), draws.end(),
                                                       [](const bench::PlainDraw& d) { return d.uncoloured; }));
                plain.setFrame(std::move(corners), std::move(draws));
            };
            copyOurs();
            gles->forgetContextState();
            auto check = [&] {
                // Both draw the copied frame: the same draws with the same programs, and the same
                // pixels, not empty.
                copyOurs();
                gles->forgetContextState();
                const size_t uncolouredBefore = gles->stateCalls().uncolouredDraws;
                const FrameStats st = renderFrame(*gles, q);
                const size_t uncoloured = gles->stateCalls().uncolouredDraws - uncolouredBefore;
                const bench::ChannelSums mine = bench::readSums(w, h);
                plain.frame();
                const bench::ChannelSums theirs = bench::readSums(w, h);
                gles->forgetContextState();
                if (mine.r + mine.g + mine.b == 0) return std::string("ours: nothing drawn");
                if (st.drawCalls != drawCount)
                    return "ours: " + std::to_string(st.drawCalls) + " draws where the copy has " +
                           std::to_string(drawCount);
                if (uncoloured != uncolouredCount)
                    return "ours: " + std::to_string(uncoloured) + " draws with the uncoloured program where the copy has " +
                           std::to_string(uncolouredCount);
                return bothSides("", theirs.differsFrom(mine, 0.0));
            };
            const int frames = quick ? 10 : 30;
            const std::string what = std::string(s.name) + " frame";
            if (counting) {
                // The game thread's whole frame: ours advances and draws the scene; the copy draws.
                countRow(what + " ten seconds in vs the same quads in the same draws, game-thread instructions",
                         "(what the stage adds)", 10, [&] { gles->forgetContextState(); }, [&] { ourFrame(); },
                         [&] {
                             copyOurs();
                             gles->forgetContextState();
                         },
                         [&] { plain.frame(); }, check);
                stage.shutdown();
                continue;
            }
            compare(what + " vs the same quads in the same draws, plain GLES2", "<= 1.05", reps(),
                    [&] {
                        gles->forgetContextState();
                        return perFrame([&] { ourFrame(); }, frames);
                    },
                    [&] {
                        copyOurs();
                        return perFrame([&] { plain.frame(); }, frames);
                    },
                    check);
            // The same, counting the game thread's CPU only: the stage's own work stands out from the fill.
            compare(what + ", game-thread CPU vs the plain loop's", "(what the stage adds)", reps(),
                    [&] {
                        gles->forgetContextState();
                        return cpuPerFrame([&] { ourFrame(); }, frames);
                    },
                    [&] {
                        copyOurs();
                        return cpuPerFrame([&] { plain.frame(); }, frames);
                    });
            stage.shutdown();
        }
    }

    // Overdraw and draw calls of both activity frames at a window size, counted from the queue:
    // half a second in, as the scene opens, and settled (kSettledFrames).
    void frameCounts(int w, int h) {
        struct S {
            const char* name;
            std::function<Scene*()> make;
        };
        const S scenesToCount[] = {{"make-up", MakeUpView::createScene}, {"dress-up", DressupView::createScene}};
        for (const S& s : scenesToCount) {
            auto& stage = Stage::instance();
            stage.shutdown();
            stage.setWindowSize(Size(float(w), float(h)));
            stage.setBackend(nullptr);  // counted, not drawn: the figures come from the queue
            stage.setMeasuresOverdraw(true);
            Files::instance().setSearchPaths({art + "/"});
            loadSheets();
            stage.runScene(s.make());
            int played = 0;
            for (int at : {30, kSettledFrames}) {
                for (; played < at; ++played) stage.frame(1.0f / 60);
                const FrameStats st = stage.lastFrameStats();
                const std::string when = at == 30 ? "" : ", ten seconds in";
                const std::string where = std::string(s.name) + " frame at " + std::to_string(w) + "x" +
                                          std::to_string(h) + when;
                figure(where + ": fragments per window pixel", "x", st.fragmentsPerPixel, "<= 3.0");
                figure(where + ": draw calls (" + std::to_string(st.quads) + " quads)", "calls", double(st.drawCalls),
                       "<= 40");
            }
            // The fade a player sees on the way in, from the option screen: its frames' largest figures.
            stage.shutdown();
            stage.setWindowSize(Size(float(w), float(h)));
            stage.setMeasuresOverdraw(true);
            loadSheets();
            stage.runScene(LevelScreen::createScene());
            for (int i = 0; i < 10; ++i) stage.frame(1.0f / 60);
            stage.replaceScene(s.make(), 0.5f);
            FrameStats worst;
            int fadeFrames = 0;
            while (stage.isFading() && fadeFrames < 600) {
                stage.frame(1.0f / 60);
                const FrameStats& st = stage.lastFrameStats();
                worst.fragmentsPerPixel = std::max(worst.fragmentsPerPixel, st.fragmentsPerPixel);
                if (st.drawCalls > worst.drawCalls) worst = FrameStats{st.drawCalls, st.quads, st.passes, worst.fragmentsPerPixel};
                ++fadeFrames;
            }
            const std::string fade = std::string(s.name) + " frame at " + std::to_string(w) + "x" + std::to_string(h) +
                                     ", the " + std::to_string(fadeFrames) + " frames fading in from the option screen";
            figure(fade + ": most fragments per window pixel", "x", worst.fragmentsPerPixel, "<= 3.0");
            figure(fade + ": most draw calls (" + std::to_string(worst.quads) + " quads)", "calls",
                   double(worst.drawCalls), "<= 40");
            stage.shutdown();
        }
        Stage::instance().setBackend(gles);
    }

    // ---- particles, capture ----
    void scenes() {
        const int w = surface->width(), h = surface->height();
        stageOn(w, h);
        loadSheets();
        auto& stage = Stage::instance();
        stage.runScene(MakeUpView::createScene());
        for (int i = 0; i < 30; ++i) ourFrame();

        // Growth with extra particle systems over the make-up scene.
        Scene* scene = stage.runningScene();
        double one = 0;
        for (int extra : {1, 10, 100}) {
            Node* holder = Node::create();
            for (int i = 0; i < extra; ++i) {
                ParticleSystem* p = ParticleSystem::create(glimmer::assets::kParticlesBgSparkle);
                p->setPosition(float(40 + (i * 37) % (w - 80)), float(40 + (i * 53) % (h - 80)));
                holder->addChild(p);
            }
            scene->addChild(holder, 100);
            for (int i = 0; i < 60; ++i) ourFrame();  // let them fill
            const double t = perFrame([&] { ourFrame(); }, quick ? 10 : 30) * 1000;
            if (extra == 1) one = t;
            figure("make-up frame + " + std::to_string(extra) + " particle systems (vs +1)", "ms", t, "grows gently",
                   extra == 1 ? 0 : one);
            holder->removeFromParent();
        }

        // Capture: render into a 720 x 1280 target, read back, encode and write, vs the bare path.
        RefPtr<RenderTarget> target(RenderTarget::create(720, 1280));
        bench::PlainCapture plain(720, 1280);
        const std::string oursFile = "bench-capture.jpg", plainFile = "/tmp/glimmer-bench-plain.jpg";
        compare("capture 720x1280: render+read+JPEG+write vs bare read+encode+write", "<= 1.3", reps(),
                [&] {
                    // The frame the save rides on is drawn anyway: count only what the capture adds.
                    const double base = perFrame([&] { ourFrame(); }, 3, 0);
                    bool done = false;
                    const double t = timeIt([&] {
                        target->begin();
                        target->visit(scene);
                        target->end();
                        target->saveJpeg(oursFile, [&](RenderTarget*, const std::string&, bool) { done = true; });
                        ourFrame();
                        RenderTarget::finishSaves();  // the worker's encoding and write, waited for
                    });
                    return done ? std::max(1e-6, t - base) : 1e9;
                },
                [&] {
                    const double t = timeIt([&] { plain.capture(plainFile); });
                    gles->forgetContextState();
                    return t;
                },
                [&] {
                    // Each wrote a whole 720 x 1280 picture, ours of the scene, the bare one of its fill.
                    int ow = 0, oh = 0, pw = 0, ph = 0;
                    const bench::ChannelSums mine =
                        bench::jpegSums(Files::instance().writablePath(oursFile), ow, oh);
                    const bench::ChannelSums theirs = bench::jpegSums(plainFile, pw, ph);
                    auto judge = [](int cw, int ch, const bench::ChannelSums& c) -> std::string {
                        if (cw != 720 || ch != 1280) return "no 720x1280 JPEG";
                        return c.r + c.g + c.b > 0 ? "" : "a black picture";
                    };
                    return bothSides(judge(ow, oh, mine), judge(pw, ph, theirs));
                });
        std::remove(plainFile.c_str());
        stage.shutdown();
    }

    // ---- building the activity scenes ----
    void builds() {
        const int w = surface->width(), h = surface->height();
        struct S {
            const char* name;
            std::function<Scene*()> make;
        };
        const S scenesToBuild[] = {{"make-up", MakeUpView::createScene}, {"dress-up", DressupView::createScene}};
        for (const S& s : scenesToBuild) {
            stageOn(w, h);
            loadSheets();
            auto& stage = Stage::instance();
            // The files it loads, as the bare decoder will read them.
            stage.textures().removeAll();
            { RefPtr<Scene> once(s.make()); }
            std::vector<std::string> paths;
            for (const std::string& f : stage.textures().files()) {
                const std::string p = Files::instance().resolve(f);
                if (!p.empty()) paths.push_back(p);
            }
            compare(std::string("building the ") + s.name + " scene after the purge vs bare decoding", "<= 1.1",
                    reps(),
                    [&] {
                        stage.textures().removeAll();
                        AutoreleasePool::instance().drain();
                        // Until every picture is decoded: loader threads finish what the build started.
                        return timeIt([&] {
                            RefPtr<Scene> scene(s.make());
                            for (const std::string& f : stage.textures().files())
                                if (Texture* t = stage.textures().find(f)) t->finishLoading();
                            AutoreleasePool::instance().drain();
                        });
                    },
                    [&] { return timeIt([&] { bench::decodeFiles(paths); }); },
                    [&] {
                        // Ours ends with every file's picture in the cache, as many pixels as the bare decode.
                        RefPtr<Scene> scene(s.make());
                        size_t bytes = 0;
                        for (const std::string& f : stage.textures().files())
                            if (Texture* t = stage.textures().find(f)) {
                                t->finishLoading();
                                if (t->valid()) bytes += size_t(t->width()) * size_t(t->height()) * 4;
                            }
                        const size_t bare = bench::decodeFiles(paths);
                        if (bare == 0 || paths.empty()) return std::string("reference: nothing decoded");
                        if (bytes != bare)
                            return "ours: " + std::to_string(bytes) + " bytes of pictures where bare decoding has " +
                                   std::to_string(bare);
                        return std::string();
                    });

            // The longest frame going into the scene from the option screen: the build, the fade,
            // the first draws with their uploads.
            stage.runScene(LevelScreen::createScene());
            for (int i = 0; i < 10; ++i) ourFrame();
            double longest = 0;
            stage.textures().removeAll();
            longest = timeIt([&] {
                stage.replaceScene(s.make(), 0.5f);
                ourFrame();
            });
            for (int i = 0; i < 45; ++i) longest = std::max(longest, timeIt([&] { ourFrame(); }));
            figure(std::string("longest frame from the option screen into the ") + s.name + " scene", "ms",
                   longest * 1000, "< 700");
            stage.shutdown();
        }
    }

    // ---- start-up in a process of its own ----
    // Seconds from fork until the child prints a line starting with `marker`; the child is then stopped.
    static double untilLine(const std::vector<std::string>& argv, const std::string& marker) {
        int fds[2];
        if (pipe(fds) != 0) return 0;
        const auto t0 = Clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        std::string buf;
        double at = 0;
        char chunk[4096];
        ssize_t n;
        while (at == 0 && (n = read(fds[0], chunk, sizeof chunk)) > 0) {
            buf.append(chunk, size_t(n));
            for (size_t start = 0; start < buf.size();) {
                const size_t end = buf.find('\n', start);
                if (end == std::string::npos) break;
                if (buf.compare(start, marker.size(), marker) == 0) {
                    at = seconds(t0, Clock::now());
                    break;
                }
                start = end + 1;
            }
        }
        kill(pid, SIGTERM);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        return at;
    }

    // Seconds from fork until the child has exited. A child that fails (the bare start exits 1 when
    // its quad drew nothing) ends the table: a failed run is no figure.
    static double untilExit(const std::vector<std::string>& argv) {
        const auto t0 = Clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 1), dup2(null, 2);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const double took = seconds(t0, Clock::now());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s failed (status %d)\n", argv[0].c_str(), status);
            std::exit(1);
        }
        return took;
    }

    void startUp() {
        const std::string script = "/tmp/glimmer-bench-first-frame.play", out = "/tmp/glimmer-bench-out";
        FILE* f = std::fopen(script.c_str(), "w");
        if (!f) return;
        std::fputs("wait 0.017\nwait 10\n", f);
        std::fclose(f);
        compare("start-up to the first drawn frame, headless, vs bare SDL2+EGL+one textured quad", "<= 1.2",
                reps(),
                [&] {
                    return untilLine({hostExe, "--headless", "--script", script, "--out", out, "--resources", art},
                                     "line 1:");
                },
                [&] { return untilLine({bareExe, art + "/" + glimmer::assets::kSplash}, "drawn"); },
                [&] {
                    // A side that never reaches its first picture gives 0.
                    const double mine = untilLine(
                        {hostExe, "--headless", "--script", script, "--out", out, "--resources", art}, "line 1:");
                    const double theirs = untilLine({bareExe, art + "/" + glimmer::assets::kSplash}, "drawn");
                    return bothSides(mine > 0 ? "" : "no first frame", theirs > 0 ? "" : "no first frame");
                });
        // The whole process: start, one frame, exit, against the bare start run to its end.
        const std::string oneFrame = "/tmp/glimmer-bench-one-frame.play";
        if (FILE* g = std::fopen(oneFrame.c_str(), "w")) {
            std::fputs("wait 0.017\n", g);
            std::fclose(g);
        }
        const std::string oneShot = "/tmp/glimmer-bench-one-frame-shot.play", shot = out + "/one-frame.png";
        if (FILE* g = std::fopen(oneShot.c_str(), "w")) {
            std::fprintf(g, "wait 0.017\nshot %s\n", shot.c_str());
            std::fclose(g);
        }
        compare("whole process for one frame (start, frame, exit), headless, vs the same bare start", "<= 1.5",
                reps(),
                [&] { return untilExit({hostExe, "--headless", "--script", oneFrame, "--out", out, "--resources", art}); },
                [&] { return untilExit({bareExe, art + "/" + glimmer::assets::kSplash}); },
                [&] {
                    // The same one-frame run with a shot of its frame: the splash, not a blank window.
                    // The bare start exits 1 when its quad drew nothing, which untilExit turns into an end.
                    std::remove(shot.c_str());
                    untilExit({hostExe, "--headless", "--script", oneShot, "--out", out, "--resources", art});
                    Image picture;
                    std::string why;
                    if (!loadImageFile(shot, picture, &why)) return bothSides("no shot of its frame: " + why, "");
                    size_t lit = 0;
                    for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4)
                        lit += picture.pixels[i] + picture.pixels[i + 1] + picture.pixels[i + 2] > 0;
                    return bothSides(lit > picture.pixels.size() / 8 ? "" : "its frame is mostly black", "");
                });
        // A one-frame run ends before the second frame, where the audio device opens and the sheets
        // start loading; ten frames show the exit with both under way.
        const std::string tenFrames = "/tmp/glimmer-bench-ten-frames.play";
        if (FILE* g = std::fopen(tenFrames.c_str(), "w")) {
            std::fputs("wait 0.17\n", g);
            std::fclose(g);
        }
        compare("whole process for ten frames (audio open, sheets loading), headless, vs the same bare start",
                "(the exit with the audio open)", reps(),
                [&] { return untilExit({hostExe, "--headless", "--script", tenFrames, "--out", out, "--resources", art}); },
                [&] { return untilExit({bareExe, art + "/" + glimmer::assets::kSplash}); });
        std::remove(tenFrames.c_str());
        std::remove(oneShot.c_str());
        std::remove(shot.c_str());
        std::remove(oneFrame.c_str());
        std::remove(script.c_str());
    }
};

void printTable(const std::string& renderer) {
    std::printf("GL renderer: %s\n\n", renderer.c_str());
    std::printf("| What | Ours | Reference | Ratio | Target |\n|---|---|---|---|---|\n");
    for (const TableRow& r : g_rows) {
        if (!r.wrongPicture.empty())
            std::printf("| %s | wrong picture: %s | | | %s |\n", r.what.c_str(), r.wrongPicture.c_str(),
                        r.target.c_str());
        else if (r.hasReference)
            std::printf("| %s | %.3g %s | %.3g %s | %.2f | %s |\n", r.what.c_str(), r.ours, r.unit.c_str(),
                        r.reference, r.unit.c_str(), r.ratio, r.target.c_str());
        else
            std::printf("| %s | %.3g %s | | | %s |\n", r.what.c_str(), r.ours, r.unit.c_str(), r.target.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: glimmer_perf_table ART_DIR HOST_EXE BARE_START_EXE [--quick] [--only PART] [--sprites N] [--textures 1|4]\n");
        return 2;
    }
    Bench b;
    b.art = argv[1];
    b.hostExe = argv[2];
    b.bareExe = argv[3];
    std::string only;  // --only startup|frames|scenes|builds|sprites|save runs one part
    std::string report;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--instructions") == 0 && i + 1 < argc) {
            counting = true;
            countDir = argv[++i];
        }
        if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc) report = argv[++i];
        if (std::strcmp(argv[i], "--quick") == 0) b.quick = true;
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
        if (std::strcmp(argv[i], "--sprites") == 0 && i + 1 < argc) b.spriteCount = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--textures") == 0 && i + 1 < argc) b.spriteKinds = std::atoi(argv[++i]);
    }
    auto part = [&only](const char* name) { return only.empty() || only == name; };
    if (!report.empty()) {
        if (!readCounts(report)) {
            std::fprintf(stderr, "no counted rows in %s\n", report.c_str());
            return 1;
        }
        printTable("(counted under callgrind: instructions of the game thread per frame, millions)");
        for (const TableRow& r : g_rows)
            if (!r.wrongPicture.empty()) return 1;
        return 0;
    }
    ScopedLogCapture quiet;
    SurfaceOptions o;
    o.width = 768;
    o.height = 1024;
    o.headless = true;
    std::string why;
    b.surface = SdlSurface::open(o, &why);
    if (!b.surface) {
        std::fprintf(stderr, "no GL ES surface: %s\n", why.c_str());
        return 1;
    }
    b.gles = dynamic_cast<GlesRenderBackend*>(&b.surface->backend());
    const std::string renderer = b.gles->describe();
    std::fprintf(stderr, "GL renderer: %s\n", renderer.c_str());
    Files::instance().setWritableDirectory("/tmp/glimmer-bench-data");
    if (counting) {
        // Only the rows that count: sprites, and the activity frames and the main menu against their copies.
        if (part("frames")) b.sameDraws();
        if (part("sprites")) b.sprites();
        Stage::instance().shutdown();
        Stage::instance().setBackend(nullptr);
        FILE* list = std::fopen((countDir + "/rows.txt").c_str(), "w");
        if (!list) {
            std::fprintf(stderr, "cannot write %s/rows.txt\n", countDir.c_str());
            return 1;
        }
        for (const CountedRow& r : g_counted) std::fprintf(list, "%s\t%s\t%d\n", r.what.c_str(), r.target.c_str(), r.frames);
        std::fclose(list);
        for (const TableRow& r : g_rows)
            if (!r.wrongPicture.empty()) {
                printTable(renderer);
                return 1;
            }
        return 0;
    }
    if (part("startup")) b.startUp();
    if (part("frames")) {
        b.frameCounts(768, 1024);
        b.frameCounts(720, 1280);
        b.sameDraws();
    }
    if (part("scenes")) b.scenes();
    if (part("builds")) b.builds();
    if (part("sprites")) b.sprites();
    if (part("save"))
        bench::saveRows({b.art, b.reps(),
                         [](const std::string& what, const std::string& target, int reps,
                            const std::function<double()>& ours, const std::function<double()>& ref,
                            const std::function<std::string()>& check) { compare(what, target, reps, ours, ref, check); }});
    Stage::instance().shutdown();
    Stage::instance().setBackend(nullptr);
    printTable(renderer);
    for (const TableRow& r : g_rows)
        if (!r.wrongPicture.empty()) return 1;
    return 0;
}

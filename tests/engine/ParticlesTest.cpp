// Particle systems: emission over time in both modes, finite systems, the particle cap, bad files,
// embedded pictures, single-batch drawing and trails left by a moving system.
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "support/StageFixture.h"

using namespace engine;

namespace {

using Entries = std::map<std::string, std::string>;

// std::to_string writes six fixed decimals, so real(0.5) becomes <real>0.500000</real>. Tests that
// need an extreme or malformed number write the element by hand instead.
std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }
std::string integer(int v) { return "<integer>" + std::to_string(v) + "</integer>"; }
std::string str(const std::string& s) { return "<string>" + s + "</string>"; }

// A plain gravity emitter: 10 per second, 2 s lives, motionless white 8-pixel squares.
Entries gravityBase() {
    // A duration of -1 emits without end, and a finish size of -1 keeps the start size for the
    // whole life. At 10 per second with 2 s lives about 20 particles are alive at once, well under
    // the cap of 100, so the cap plays no part unless a test lowers it.
    return {{"emitterType", integer(0)},      {"maxParticles", integer(100)},
            {"duration", real(-1)},           {"emissionRate", real(10)},
            {"particleLifespan", real(2)},    {"startParticleSize", real(8)},
            {"finishParticleSize", real(-1)}, {"blendFuncSource", integer(770)},
            {"blendFuncDestination", integer(1)}};
}

// Values must arrive already wrapped in their type element, and nothing is escaped, so keys and
// strings must not contain XML special characters.
std::string plistText(const Entries& e) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (auto& [k, v] : e) s += "  <key>" + k + "</key>" + v + "\n";
    return s + "</dict></plist>\n";
}

// Packs three bytes into 24 bits and writes them as four 6-bit letters, so {1, 2, 3} becomes AQID.
// A short last group is filled with zero bits and marked with = signs: a final pair {7, 8} becomes
// Bwg=.
std::string base64(const std::vector<unsigned char>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t n = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) n |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) n |= in[i + 2];
        out += abc[(n >> 18) & 63];
        out += abc[(n >> 12) & 63];
        out += i + 1 < in.size() ? abc[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? abc[n & 63] : '=';
    }
    return out;
}

// Compresses with a gzip header (windowBits 16 + 15) or a plain zlib one (15).
std::vector<unsigned char> deflateBytes(const std::vector<unsigned char>& in, int windowBits) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Compression is done in a single call, so the buffer has to hold the whole result at once.
    // deflateBound gives the worst case for the settings chosen above and therefore has to follow
    // deflateInit2.
    std::vector<unsigned char> out(deflateBound(&zs, uLong(in.size())) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Cuts the worst-case buffer down to the bytes really written; otherwise trailing zeros would
    // end up in the embedded data.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::vector<unsigned char> pngBytes(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    // Four bytes per pixel, all with the same value; the tests look at the picture's size and not
    // at its colours.
    img.pixels.assign(size_t(w * h * 4), 200);
    std::vector<unsigned char> png;
    std::string err;
    EXPECT_TRUE(encodePng(img, png, &err)) << err;
    return png;
}

class ParticlesTest : public testing_support::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        dir = std::string(GLIMMER_TEST_TMP) + "/particles/";
        std::filesystem::create_directories(dir);
        scene = Scene::create();
        stage().runScene(scene);
    }
    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file. The returned path can thus be loaded straight away.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir + name, std::ios::binary) << text;
        return dir + name;
    }
    std::string write(const std::string& name, const Entries& e) { return write(name, plistText(e)); }
    ParticleSystem* add(const std::string& path) {
        ParticleSystem* s = ParticleSystem::create(path);
        scene->addChild(s);
        return s;
    }
    // The pointers lead into the backend's record of the last frame, so they have to be used
    // before another frame is run.
    std::vector<const RecordedQuad*> quadsOf(const Node* n) const {
        std::vector<const RecordedQuad*> out;
        for (auto& q : backend.lastFrame().quads)
            if (q.owner == n) out.push_back(&q);
        return out;
    }
    static Vec2 centre(const Quad& q) { return Vec2((q.bl.x + q.tr.x) / 2, (q.bl.y + q.tr.y) / 2); }

    std::string dir;
    Scene* scene = nullptr;
};

TEST_F(ParticlesTest, EachEmitterModeEmitsAtItsRateAndMovesItsParticles) {
    // Gravity: shot straight up at 100 px/s while pulled along +x at 30 px/s^2.
    Entries g = gravityBase();
    g["angle"] = real(90);
    g["speed"] = real(100);
    g["gravityx"] = real(30);
    // Radius: no emissionRate key, so 30 / 1.5 = 20 per second; from radius 100 to 0 over the
    // life while turning 90 degrees a second counter-clockwise from +x.
    Entries r = gravityBase();
    r.erase("emissionRate");
    r["emitterType"] = integer(1);
    r["maxParticles"] = integer(30);
    r["particleLifespan"] = real(1.5);
    r["maxRadius"] = real(100);
    r["minRadius"] = real(0);
    r["rotatePerSecond"] = real(90);
    ParticleSystem* gs = add(write("gravity.plist", g));
    ParticleSystem* rs = add(write("radius.plist", r));
    EXPECT_EQ(gs->emitterMode(), EmitterMode::Gravity);
    EXPECT_EQ(rs->emitterMode(), EmitterMode::Radius);
    EXPECT_FLOAT_EQ(rs->emissionRate(), 20);

    // Half a second gives 10 * 0.5 = 5 gravity particles and 20 * 0.5 = 10 radius particles.
    seconds(0.5f);
    EXPECT_EQ(gs->totalEmitted(), 5u);
    EXPECT_EQ(rs->totalEmitted(), 10u);
    EXPECT_EQ(rs->particleCount(), 10u);
    for (auto& p : rs->particles()) {
        // The life field counts down, so age is the full life minus what is left. With 0.75 s
        // left, a radius particle should be at distance 50 and at an angle of 67.5 degrees.
        float age = 1.5f - p.life;
        EXPECT_NEAR(std::hypot(p.pos.x, p.pos.y), 100 * p.life / 1.5f, 0.01);
        EXPECT_NEAR(std::atan2(p.pos.y, p.pos.x) * 180 / 3.14159265f, 90 * age, 0.01);
    }

    seconds(2.5f);  // t = 3
    EXPECT_EQ(gs->totalEmitted(), 30u);
    // Particles live 2 s at 10 per second; whether one born exactly 2 s ago still counts depends
    // on rounding, hence the margin of one.
    EXPECT_NEAR(double(gs->particleCount()), 20, 1);  // two seconds' worth alive
    for (auto& p : gs->particles()) {
        float age = 2 - p.life;
        EXPECT_NEAR(p.pos.y, 100 * age, 0.01);
        // The exact path is half of 30 times age squared. Stepping at 60 frames a second can stray
        // from it by 15 * age / 60, which reaches 0.5 at age 2, so x needs a wider tolerance than
        // y with its constant speed.
        EXPECT_NEAR(p.pos.x, 15 * age * age, 0.6);
    }
    // The default rate just fills the pool, so a slot that comes a frame before a death is dropped.
    EXPECT_NEAR(double(rs->totalEmitted()), 60, 2);
    EXPECT_LE(rs->particleCount(), 30u);
    EXPECT_GE(rs->particleCount(), 29u);
    EXPECT_TRUE(gs->isActive());
    EXPECT_TRUE(rs->isActive());
}

TEST_F(ParticlesTest, FiniteSystemStopsEmittingStaysInItsParentAndItsParticlesDieOut) {
    Entries e = gravityBase();
    e["duration"] = real(0.5);
    e["emissionRate"] = real(20);
    e["particleLifespan"] = real(1);
    ParticleSystem* s = add(write("burst.plist", e));
    EXPECT_FLOAT_EQ(s->duration(), 0.5f);

    // Emission ends at 0.5 s after 20 * 0.5 = 10 particles, and the first of them dies at about 1
    // s. At 0.75 s the system is therefore inactive while all ten are still alive.
    seconds(0.75f);
    EXPECT_FALSE(s->isActive());
    EXPECT_EQ(s->totalEmitted(), 10u);
    EXPECT_EQ(s->particleCount(), 10u);
    // Now at 1.75 s: the last particle was born by 0.5 s and was gone by 1.5 s. The finished
    // system stays in the scene, and only its quads disappear.
    seconds(1.0f);
    EXPECT_EQ(s->totalEmitted(), 10u);
    EXPECT_EQ(s->particleCount(), 0u);
    EXPECT_EQ(s->parent(), scene);
    EXPECT_TRUE(quadsOf(s).empty());

    // A reset starts the duration and the total afresh: a quarter second at 20 per second gives 5,
    // not 15.
    s->resetSystem();
    EXPECT_TRUE(s->isActive());
    seconds(0.25f);
    EXPECT_EQ(s->totalEmitted(), 5u);
    // Stopped halfway through its duration; left running, it would have emitted five more in the
    // next quarter second.
    s->stopSystem();
    seconds(0.25f);
    EXPECT_EQ(s->totalEmitted(), 5u);
}

TEST_F(ParticlesTest, EmissionIsCappedByMaxParticles) {
    Entries e = gravityBase();
    e["maxParticles"] = integer(5);
    e["emissionRate"] = real(100);
    e["particleLifespan"] = real(0.5);
    ParticleSystem* s = add(write("capped.plist", e));
    size_t most = 0;
    // The count is sampled after every single frame, because an overshoot could last just one
    // frame and be gone by the end.
    for (int i = 0; i < 120; ++i) {
        frames(1);
        most = std::max(most, s->particleCount());
    }
    EXPECT_EQ(most, 5u);
    // Refills come as particles die: about four generations of five in two seconds.
    EXPECT_GT(s->totalEmitted(), 5u);
    // Two seconds hold four lives of 0.5 s, so about 4 * 5 = 20 particles; the bound leaves room
    // for one more generation.
    EXPECT_LE(s->totalEmitted(), 25u);
}

TEST_F(ParticlesTest, BadFileLogsOneLineNamingItAndGivesAnEmptySystem) {
    Entries noMax = gravityBase();
    noMax.erase("maxParticles");
    Entries badType = gravityBase();
    badType["emitterType"] = integer(7);
    Entries notNumber = gravityBase();
    notNumber["speed"] = "<real>fast</real>";
    // Changes one key of an otherwise valid file, so that key alone can be the reason for a
    // refusal.
    auto with = [](const std::string& key, const std::string& value) {
        Entries e = gravityBase();
        e[key] = value;
        return e;
    };
    // A picture beside the folder: a name that reaches it must not be read.
    std::filesystem::create_directories(dir + "pack");
    // The content is not a picture, so an attempt to load it would leave a log line, which the
    // check after the loop rules out.
    std::ofstream(dir + "outside.png", std::ios::binary) << std::string(100, 'x');
    // The files are written while this table is being built, so all of them exist before the first
    // case runs.
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", dir + "no-such-file.plist"},
        {"not xml", write("garbage.plist", std::string("<plist><dict><key>maxParticles"))},
        {"no dict", write("nodict.plist", std::string("<plist version=\"1.0\"><array/></plist>"))},
        {"no maxParticles", write("nomax.plist", noMax)},
        {"bad emitterType", write("badtype.plist", badType)},
        {"not a number", write("notnumber.plist", notNumber)},
        {"huge emitterType", write("hugetype.plist", with("emitterType", "<real>1e30</real>"))},
        {"most particles of an int", write("intmax.plist", with("maxParticles", integer(2147483647)))},
        {"more particles than a frame can carry", write("tenthousand1.plist", with("maxParticles", integer(10001)))},
        {"negative particles", write("negative.plist", with("maxParticles", integer(-100)))},
        {"negative blend", write("negblend.plist", with("blendFuncSource", integer(-1)))},
        {"huge blend", write("hugeblend.plist", with("blendFuncDestination", "<real>1e20</real>"))},
        {"texture above the folder", write("pack/up.plist", with("textureFileName", str("../outside.png")))},
        {"texture at an absolute path", write("pack/abs.plist", with("textureFileName", str(dir + "outside.png")))},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the counts below cover this file alone.
        log.sink.lines.clear();
        ParticleSystem* s = add(c.path);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(log.sink.count(c.path), 1u);
        EXPECT_FALSE(s->loaded());
        seconds(0.5f);
        EXPECT_EQ(s->particleCount(), 0u);
        EXPECT_EQ(s->totalEmitted(), 0u);
        EXPECT_TRUE(quadsOf(s).empty());
        // Counted again after half a second of frames: the failure is reported once at load and
        // not repeated on every tick.
        EXPECT_EQ(log.sink.count(c.path), 1u);
    }
    EXPECT_FALSE(log.sink.contains("outside.png' could not be loaded"));
    // The cache is asked under both spellings, the joined relative path and the absolute one, so a
    // texture entered under either name would be found.
    for (const std::string& name : {dir + "pack/../outside.png", dir + "outside.png"})
        EXPECT_EQ(stage().textures().find(name), nullptr);
}

TEST_F(ParticlesTest, AnAbsurdEmissionRateFillsTheSystemAndNoMore) {
    Entries e = gravityBase();
    e["maxParticles"] = integer(50);
    // Still a finite float, as the largest is about 3.4e38, so it gets past a check for infinity.
    // A loop over every particle owed would never finish; emission has to be limited by the free
    // slots. Three frames are far less than the 2 s lives, so no slot frees up and the total stays
    // at 50.
    e["emissionRate"] = "<real>3e38</real>";
    ParticleSystem* s = add(write("flood.plist", e));
    frames(3);
    EXPECT_EQ(s->particleCount(), 50u);
    EXPECT_EQ(s->totalEmitted(), 50u);
}

TEST_F(ParticlesTest, EmbeddedPictureIsDecodedOnceAndSharedThroughTheCache) {
    // Width and height differ so that swapping them would be noticed.
    std::vector<unsigned char> png = pngBytes(6, 4);
    struct Case {
        const char* name;
        std::vector<unsigned char> packed;
    } cases[] = {{"gzip", deflateBytes(png, 16 + MAX_WBITS)}, {"zlib", deflateBytes(png, MAX_WBITS)}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entries e = gravityBase();
        e["textureFileName"] = str("not-on-disk.png");  // the embedded data wins
        e["textureImageData"] = str(base64(c.packed));
        std::string path = write(std::string(c.name) + ".plist", e);
        // Taken before the two systems are created: together they may add just one texture. As the
        // second case must add one as well, pictures from different particle files do not share a
        // cache entry.
        size_t cached = stage().textures().count();
        ParticleSystem* a = add(path);
        ParticleSystem* b = add(path);
        ASSERT_NE(a->texture(), nullptr);
        EXPECT_TRUE(a->texture()->valid());
        EXPECT_EQ(a->texture()->width(), 6);
        EXPECT_EQ(a->texture()->height(), 4);
        EXPECT_EQ(a->texture(), b->texture());
        EXPECT_EQ(stage().textures().count(), cached + 1);
        EXPECT_FALSE(log.sink.contains("not-on-disk.png"));
    }

    log.sink.lines.clear();
    Entries broken = gravityBase();
    // Valid base64, but the bytes carry neither a gzip nor a zlib header, so it is the unpacking
    // that fails.
    broken["textureImageData"] = str(base64({1, 2, 3, 4, 5, 6, 7, 8}));
    std::string path = write("broken-data.plist", broken);
    ParticleSystem* s = add(path);
    EXPECT_EQ(log.sink.count(path), 1u);
    EXPECT_TRUE(s->loaded());  // the rest of the file still works
}

TEST_F(ParticlesTest, SystemDrawsAllItsParticlesInOneBatchWithItsTextureAndBlend) {
    std::vector<unsigned char> png = pngBytes(8, 8);
    std::ofstream(dir + "dot.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    Entries e = gravityBase();
    e["textureFileName"] = str("dot.png");  // beside the particle file
    e["emissionRate"] = real(60);
    e["speed"] = real(50);
    // A variance of 180 degrees sends particles in all directions, so the single batch is not owed
    // to quads lying on top of each other.
    e["angleVariance"] = real(180);
    ParticleSystem* s = add(write("textured.plist", e));
    s->setPosition(300, 400);
    seconds(1.0f);
    ASSERT_GE(s->particleCount(), 50u);
    ASSERT_NE(s->texture(), nullptr);
    EXPECT_TRUE(s->texture()->valid());
    // SRC_ALPHA becomes ONE for premultiplied colours; the destination is the file's.
    EXPECT_EQ(s->blendFunc(), (BlendFunc{1, 1}));

    auto quads = quadsOf(s);
    EXPECT_EQ(quads.size(), s->particleCount());
    // The count covers the whole frame; the particle system is the only thing added to this scene.
    EXPECT_EQ(backend.lastFrame().drawCalls, 1u);
    std::set<std::string> names;
    for (auto* q : quads) names.insert(q->textureName);
    EXPECT_EQ(names, std::set<std::string>{s->texture()->name()});
}

TEST_F(ParticlesTest, MovedSystemLeavesEarlierParticlesWhereTheyWereAndScalesSizes) {
    ParticleSystem* s = add(write("trail.plist", gravityBase()));  // motionless 8-pixel squares
    s->setScale(2, 3);
    s->setPosition(100, 100);
    // Five particles are born at each of the two positions, and lives of 2 s keep the first five
    // alive through both halves. That is why ten are expected after one second.
    seconds(0.5f);
    s->setPosition(400, 300);
    seconds(0.5f);
    ASSERT_EQ(s->particleCount(), 10u);

    int atFirst = 0, atSecond = 0;
    for (auto* rq : quadsOf(s)) {
        const Quad& q = rq->quad;
        Vec2 c = centre(q);
        if (std::abs(c.x - 100) < 1e-3f && std::abs(c.y - 100) < 1e-3f) ++atFirst;
        if (std::abs(c.x - 400) < 1e-3f && std::abs(c.y - 300) < 1e-3f) ++atSecond;
        // The 8-pixel square takes the system's scale on each axis: 8 * 2 = 16 wide and 8 * 3 = 24
        // high.
        EXPECT_NEAR(q.br.x - q.bl.x, 16, 1e-3);
        EXPECT_NEAR(q.tl.y - q.bl.y, 24, 1e-3);
    }
    EXPECT_EQ(atFirst, 5);
    EXPECT_EQ(atSecond, 5);
}

TEST_F(ParticlesTest, SeededRunsRepeatExactly) {
    Entries e = gravityBase();
    e["speed"] = real(80);
    e["speedVariance"] = real(40);
    e["angleVariance"] = real(180);
    e["sourcePositionVariancex"] = real(30);
    std::string path = write("random.plist", e);
    auto run = [&](uint64_t seed) {
        // Seeding comes before the system is created, so every random draw it makes starts from
        // the same point of the sequence.
        Random::instance().seed(seed);
        ParticleSystem* s = add(path);
        seconds(1.0f);
        std::vector<float> xs;
        for (auto& p : s->particles()) {
            xs.push_back(p.pos.x);
            xs.push_back(p.pos.y);
        }
        // The generator is shared. A system left in the scene would go on drawing numbers during
        // the next run and shift its sequence.
        s->removeFromParent();
        return xs;
    };
    std::vector<float> first = run(42);
    // Ten particles in one second with two coordinates each. Checking the size first keeps two
    // empty results from passing as equal.
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
}

}  // namespace

// Particle systems: file loading, emission, simulation and the single-batch draw.
#include "engine/particles.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>

#include <pugixml.hpp>

#include "engine/files.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/stage.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlSrcAlpha = 770;
// Most particles a file may ask for: the art needs a few hundred at most, and a million would
// stall every frame that emits and draws them.
constexpr int kMaxParticles = 10000;
// Largest picture we agree to inflate from embedded data.
constexpr size_t kMaxInflated = 64u << 20;

// ---- property list ----

struct PlistValue {
    // True for real, integer, true and false elements; strings keep it false and are converted on
    // demand by Plist::num().
    bool number = false;
    double value = 0;
    std::string text;
};

// Accepts text only if strtod uses it up apart from trailing white space: "3.5" followed by a
// newline gives 3.5, while "12px" and an empty string are refused. On failure out keeps its old
// value.
bool parseNumber(const std::string& text, double& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE from
    // earlier code would reject a good number without this reset.
    errno = 0;
    double v = std::strtod(s, &end);
    if (end == s || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

class Plist {
public:
    std::map<std::string, PlistValue> values;
    // First conversion failure met by num(). It is sticky, so a caller can read a long run of keys
    // and test it once at the end.
    std::string error;

    bool has(const char* key) const { return values.count(key) > 0; }
    // A numeric key; `fallback` when absent. A present key that is not a number is an error.
    float num(const char* key, float fallback) {
        auto it = values.find(key);
        if (it == values.end()) return fallback;
        // true and false elements arrive here as 1 and 0.
        if (it->second.number) return float(it->second.value);
        double v = 0;
        // A number written as a string element is still accepted; the conversion happens here
        // rather than in readPlist().
        if (parseNumber(it->second.text, v)) return float(v);
        if (error.empty()) error = std::string("key '") + key + "' is not a number";
        return fallback;
    }
    std::string str(const char* key) const {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second.text;
    }
};

// Flattens the top-level dict into out.values. Keys pair with values by position, the node right
// after each key being its value, and a repeated key keeps its last value. The error pointer may
// be null.
bool readPlist(const std::string& xml, Plist& out, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
    if (!res) {
        if (error) *error = std::string("bad XML: ") + res.description();
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    // A file whose root is the dict itself, without the plist wrapper, is accepted too.
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        if (error) *error = "no top-level <dict>";
        return false;
    }
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        // A last key with no value after it ends the loop without an error; the pairs read so far
        // stand.
        if (!v) break;
        PlistValue pv;
        std::string type = v.name();
        if (type == "real" || type == "integer") {
            pv.text = v.child_value();
            if (!parseNumber(pv.text, pv.value)) {
                if (error) *error = "key '" + std::string(k.child_value()) + "' is not a number";
                // A malformed number in a real or integer element rejects the whole file here,
                // even for a key the particle code does not read.
                return false;
            }
            pv.number = true;
        } else if (type == "true" || type == "false") {
            pv.number = true;
            pv.value = type == "true" ? 1 : 0;
            pv.text = type;
        } else if (type == "string") {
            pv.text = v.child_value();
        } else {
            continue;  // nested containers carry nothing we read
        }
        out.values[k.child_value()] = std::move(pv);
    }
    return true;
}

// ---- embedded pictures ----

bool decodeBase64(const std::string& in, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(in.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : in) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+' || ch == '-') v = 62;
        else if (ch == '/' || ch == '_') v = 63;
        else if (ch == '=') { padding = true; continue; }
        else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        else return false;
        if (padding) return false;  // data after padding
        // Bits already emitted drift up and fall off the top of the unsigned value; the 0xff mask
        // below hides those still there.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xff));
        }
    }
    // Leftover bits short of a byte are dropped, and input that yields no bytes counts as a
    // failure.
    return !out.empty();
}

// Inflates gzip (the usual form) or plain zlib streams.
bool inflateBytes(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, std::string* error) {
    // The two leading bytes mark a gzip stream. zlib must be told which wrapper to expect, and
    // adding 16 to the window bits selects gzip.
    bool gzip = in.size() >= 2 && in[0] == 0x1f && in[1] == 0x8b;
    z_stream zs{};
    if (inflateInit2(&zs, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) {
        *error = "zlib init failed";
        return false;
    }
    // next_in may be declared without const, hence the cast; inflate() reads the input and does
    // not write to it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    out.clear();
    unsigned char chunk[16384];
    int rc = Z_OK;
    // One chunk of at most 16384 bytes is produced per round until zlib reports the end of the
    // stream. Every exit after a successful init has to call inflateEnd(), or zlib's internal
    // state leaks.
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            *error = std::string("inflate failed: ") + (zs.msg ? zs.msg : "truncated data");
            inflateEnd(&zs);
            return false;
        }
        // avail_out is the unused tail of the chunk, so the subtraction gives the bytes written in
        // this round.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        // Checked per chunk, so a small input that expands enormously stops at most one chunk past
        // the limit instead of filling memory first.
        if (out.size() > kMaxInflated) {
            *error = "inflated picture too large";
            inflateEnd(&zs);
            return false;
        }
        // Input used up with room left in the chunk means zlib has nothing more to give, yet the
        // end marker has not come. A completely filled chunk is different: more output may be
        // pending, so the loop goes round again.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            *error = "inflate failed: truncated data";
            inflateEnd(&zs);
            return false;
        }
    }
    inflateEnd(&zs);
    return true;
}

// Looks at the leading bytes only, with the length tested before they are read. A match lets
// textureFromData() skip inflation; whether the picture is sound is left to decodeImage().
bool looksLikePicture(const std::vector<unsigned char>& b) {
    static const unsigned char png[4] = {0x89, 'P', 'N', 'G'};
    return (b.size() >= 4 && std::equal(png, png + 4, b.begin())) ||
           (b.size() >= 2 && b[0] == 0xff && b[1] == 0xd8);
}

// Runs base64 text through decoding, optional inflation and picture decoding, then makes a texture
// under key. A failed step returns null with the reason in *error, which must not be null here.
Texture* textureFromData(const std::string& base64, const std::string& key, std::string* error) {
    std::vector<unsigned char> packed, bytes;
    if (!decodeBase64(base64, packed)) {
        *error = "textureImageData is not base64";
        return nullptr;
    }
    if (looksLikePicture(packed)) {
        bytes.swap(packed);  // stored without compression
    } else if (!inflateBytes(packed, bytes, error)) {
        return nullptr;
    }
    Image image;
    std::string why;
    if (!decodeImage(bytes, image, &why)) {
        *error = "textureImageData: " + why;
        return nullptr;
    }
    return Texture::createFromImage(std::move(image), key);
}

Color4F colorOf(Plist& p, const char* prefix, const char* suffix, Color4F fallback) {
    // Builds plist key names from three parts: "startColor", "Red" and "Variance" give
    // "startColorRedVariance". An empty suffix names the base value.
    auto k = [&](const char* ch) { return std::string(prefix) + ch + suffix; };
    return Color4F(p.num(k("Red").c_str(), fallback.r), p.num(k("Green").c_str(), fallback.g),
                   p.num(k("Blue").c_str(), fallback.b), p.num(k("Alpha").c_str(), fallback.a));
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Adding 0.5 before the cast rounds to nearest instead of down: 0.5 becomes 127.5, then 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }

}  // namespace

// Fills c from plist text. Failure can come after c has been partly overwritten, so its contents
// count only when this returns true.
bool parseParticleConfig(const std::string& xmlText, ParticleConfig& c, std::string* error) {
    Plist p;
    if (!readPlist(xmlText, p, error)) return false;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!p.has("maxParticles")) return fail("no maxParticles");

    // Starts from defaults so nothing from the caller's old configuration survives in a field that
    // is not assigned below.
    c = ParticleConfig();
    float type = p.num("emitterType", 0);
    if (type != 0 && type != 1) return fail("emitterType " + std::to_string(type) + " is neither 0 nor 1");
    c.mode = type == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    float maxP = p.num("maxParticles", 0);
    if (maxP < 1 || maxP > float(kMaxParticles)) return fail("maxParticles out of range");
    // A fractional count is cut down, so 20.7 becomes 20; the range check above keeps the cast
    // defined.
    c.maxParticles = int(maxP);
    // A negative duration, the default, emits without end; update() treats zero or more as a limit
    // in seconds.
    c.duration = p.num("duration", -1);
    c.life = std::max(0.0f, p.num("particleLifespan", 0));
    c.lifeVar = p.num("particleLifespanVariance", 0);
    if (p.has("emissionRate")) {
        c.emissionRate = p.num("emissionRate", 0);
    } else if (c.life > 0) {
        // Without an explicit rate, the one chosen just keeps the system full: 300 particles
        // living 1.5 s need 200 per second. A zero lifespan would divide by zero, so it gets rate
        // 0 instead.
        c.emissionRate = float(c.maxParticles) / c.life;
    } else {
        c.emissionRate = 0;
    }
    // update() casts rate times elapsed time to an unsigned count, which needs a value that is not
    // negative.
    if (c.emissionRate < 0) return fail("negative emissionRate");
    c.angle = p.num("angle", 0);
    c.angleVar = p.num("angleVariance", 0);
    c.sourceVar = Vec2(p.num("sourcePositionVariancex", 0), p.num("sourcePositionVariancey", 0));
    c.startSize = p.num("startParticleSize", 0);
    c.startSizeVar = p.num("startParticleSizeVariance", 0);
    // Exactly -1 is a marker that a particle ends at the size it started with; emitOne() tests for
    // it.
    c.endSize = p.num("finishParticleSize", -1);
    c.endSizeVar = p.num("finishParticleSizeVariance", 0);
    c.startColor = colorOf(p, "startColor", "", Color4F(1, 1, 1, 1));
    c.startColorVar = colorOf(p, "startColor", "Variance", Color4F(0, 0, 0, 0));
    c.endColor = colorOf(p, "finishColor", "", Color4F(1, 1, 1, 1));
    c.endColorVar = colorOf(p, "finishColor", "Variance", Color4F(0, 0, 0, 0));
    c.startSpin = p.num("rotationStart", 0);
    c.startSpinVar = p.num("rotationStartVariance", 0);
    c.endSpin = p.num("rotationEnd", 0);
    c.endSpinVar = p.num("rotationEndVariance", 0);
    // Blend factors are GL enums: whole numbers below 2^16.
    float blendSrc = p.num("blendFuncSource", float(BlendFunc().src));
    float blendDst = p.num("blendFuncDestination", float(BlendFunc().dst));
    // The range is checked before the casts below because converting a negative or oversized float
    // to uint32_t is undefined.
    for (float f : {blendSrc, blendDst})
        if (!(f >= 0 && f < 65536) || f != std::floor(f)) return fail("a blend factor is not a GL enum");
    c.blend.src = uint32_t(blendSrc);
    c.blend.dst = uint32_t(blendDst);
    c.gravity = Vec2(p.num("gravityx", 0), p.num("gravityy", 0));
    c.speed = p.num("speed", 0);
    c.speedVar = p.num("speedVariance", 0);
    c.radialAccel = p.num("radialAcceleration", 0);
    c.radialAccelVar = p.num("radialAccelVariance", 0);
    c.tangentialAccel = p.num("tangentialAcceleration", 0);
    c.tangentialAccelVar = p.num("tangentialAccelVariance", 0);
    c.maxRadius = p.num("maxRadius", 0);
    c.maxRadiusVar = p.num("maxRadiusVariance", 0);
    c.minRadius = p.num("minRadius", 0);
    c.minRadiusVar = p.num("minRadiusVariance", 0);
    c.rotatePerSecond = p.num("rotatePerSecond", 0);
    c.rotatePerSecondVar = p.num("rotatePerSecondVariance", 0);
    c.textureFile = p.str("textureFileName");
    if (!c.textureFile.empty() && !Files::staysInFolder(c.textureFile))
        return fail("textureFileName '" + c.textureFile + "' leaves the particle file's folder");
    c.textureData = p.str("textureImageData");
    // num() falls back silently while parsing, so this late test is what turns a non-numeric
    // string into a failure. It has to stay after the last num() call.
    if (!p.error.empty()) return fail(p.error);
    return true;
}

// The result of initWithFile() can be ignored because it returns true even for a bad file; the
// caller then gets an empty system, not null. The object is autoreleased, so a caller that keeps
// it must retain it.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* s = new ParticleSystem();
    s->initWithFile(plistFile);
    s->autorelease();
    return s;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* s = new ParticleSystem();
    s->initWithConfig(config, "", "");
    s->autorelease();
    return s;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    file_ = plistFile;
    std::string text, why;
    ParticleConfig cfg;
    if (!Files::instance().readText(plistFile, text, &why)) {
        logFileProblem(plistFile, "ParticleSystem: cannot read particle file '%s': %s", plistFile.c_str(), why.c_str());
    } else if (!parseParticleConfig(text, cfg, &why)) {
        logFileProblem(plistFile, "ParticleSystem: bad particle file '%s': %s", plistFile.c_str(), why.c_str());
    } else {
        // The plist path forms the cache key, so systems made from the same file share one decoded
        // texture while it stays cached.
        return initWithConfig(cfg, Files::directoryOf(plistFile), "particle-texture:" + plistFile);
    }
    // The empty system: nothing to emit, nothing to draw, still a good node.
    Node::init();
    config_ = ParticleConfig();
    loaded_ = false;
    // With active_ false update() emits nothing, and with loaded_ false resetSystem() cannot
    // switch emission back on.
    active_ = false;
    return true;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& baseDir,
                                    const std::string& cacheKey) {
    Node::init();
    config_ = config;
    if (config_.maxParticles < 0) config_.maxParticles = 0;
    loaded_ = true;
    active_ = config_.maxParticles > 0;
    blend_ = config_.blend;
    // Vertex colours and textures are premultiplied, so "times source alpha" is already done.
    if (blend_.src == kGlSrcAlpha) blend_.src = kGlOne;
    // Configurations that did not come through parseParticleConfig() have no upper bound on
    // maxParticles, so the up-front memory is capped; the vector still grows past it if needed.
    particles_.reserve(size_t(std::min(config_.maxParticles, 65536)));

    // Two draws from the shared generator seed this system's own 64-bit one. From then on emission
    // does not disturb the shared sequence.
    uint64_t hi = Random::instance().nextU32(), lo = Random::instance().nextU32();
    rng_ = (hi << 32) | lo;

    TextureCache& cache = Stage::instance().textures();
    if (!config_.textureData.empty()) {
        // Without a cache key the name is made from rng_, so the seeding above must come first.
        std::string key = cacheKey.empty() ? "particle-texture:" + std::to_string(rng_) : cacheKey;
        if (Texture* cached = cache.find(key)) {
            texture_.reset(cached);
        } else {
            std::string why;
            Texture* t = textureFromData(config_.textureData, key, &why);
            if (t) {
                cache.insert(key, t);
                texture_.reset(t);
            } else {
                logFileProblem(key, "ParticleSystem: '%s': %s", file_.empty() ? "(config)" : file_.c_str(), why.c_str());
            }
        }
    }
    // Embedded data takes precedence. The file is tried when there is no such data or it could not
    // be decoded. baseDir is put in front as it stands, with no separator added.
    if (!texture_ && !config_.textureFile.empty()) texture_.reset(cache.add(baseDir + config_.textureFile));
    return true;
}

void ParticleSystem::onEnterStage() {
    Node::onEnterStage();
    enableUpdate();
}

// Ends emission only. update() still ages and moves the live particles, so they fade out naturally
// instead of vanishing.
void ParticleSystem::stopSystem() { active_ = false; }

// Starts over with no particles and a fresh emission clock. elapsed_ and rateSlots_ must be
// cleared together: an old slot count against a new clock would hold emission back until time
// caught up. rng_ is not reseeded, so a replay differs.
void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    rateSlots_ = 0;
    totalEmitted_ = 0;
    active_ = loaded_ && config_.maxParticles > 0;
}

uint32_t ParticleSystem::nextRandom() {
    // PCG-XSH-RR: small, fast and identical on every platform.
    uint64_t old = rng_;
    rng_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    // The mask turns a shift by 32, undefined for a 32-bit value, into a shift by 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

// Maps the 32-bit draw to -1..1: 0 gives -1 and 2147483648 gives 0. Variances are multiplied by
// this, so a value of 10 with variance 3 lies between 7 and 13.
float ParticleSystem::rand11() { return float(nextRandom() / 2147483648.0 - 1.0); }

// Rolls one particle from the configuration. End values are not stored; they become per-second
// rates that bring the particle to them as its life runs out.
void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    // The system's position is frozen at birth, so moving the system later leaves a trail instead
    // of dragging live particles along. pos is measured from this origin.
    p.origin = position();
    p.spread = Vec2(c.sourceVar.x * rand11(), c.sourceVar.y * rand11());
    p.pos = p.spread;
    // The floor keeps the division below finite when the variance pushes a lifespan to zero or
    // less.
    p.life = std::max(1e-4f, c.life + c.lifeVar * rand11());
    float inv = 1.0f / p.life;

    Color4F start(clamp01(c.startColor.r + c.startColorVar.r * rand11()),
                  clamp01(c.startColor.g + c.startColorVar.g * rand11()),
                  clamp01(c.startColor.b + c.startColorVar.b * rand11()),
                  clamp01(c.startColor.a + c.startColorVar.a * rand11()));
    Color4F end(clamp01(c.endColor.r + c.endColorVar.r * rand11()),
                clamp01(c.endColor.g + c.endColorVar.g * rand11()),
                clamp01(c.endColor.b + c.endColorVar.b * rand11()),
                clamp01(c.endColor.a + c.endColorVar.a * rand11()));
    p.color = start;
    // Colour change per second: alpha going from 1 to 0 over 2 s has inv 0.5 and a delta of -0.5.
    p.deltaColor = Color4F((end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                           (end.a - start.a) * inv);

    float startSize = std::max(0.0f, c.startSize + c.startSizeVar * rand11());
    float endSize = c.endSize == -1 ? startSize : std::max(0.0f, c.endSize + c.endSizeVar * rand11());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * inv;

    float startSpin = c.startSpin + c.startSpinVar * rand11();
    float endSpin = c.endSpin + c.endSpinVar * rand11();
    p.spin = startSpin;
    p.deltaSpin = (endSpin - startSpin) * inv;

    float a = (c.angle + c.angleVar * rand11()) * kDegToRad;
    if (c.mode == EmitterMode::Gravity) {
        float speed = c.speed + c.speedVar * rand11();
        p.velocity = Vec2(std::cos(a) * speed, std::sin(a) * speed);
        p.radialAccel = c.radialAccel + c.radialAccelVar * rand11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rand11();
    } else {
        // Radius mode runs from maxRadius at birth to minRadius at death, whichever is larger.
        float startRadius = c.maxRadius + c.maxRadiusVar * rand11();
        float endRadius = c.minRadius + c.minRadiusVar * rand11();
        p.angle = a;
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        // Despite the field's name the stored value is in radians per second, matching p.angle.
        // p.spin stays in degrees until draw().
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * rand11()) * kDegToRad;
        // update() emits after it has moved the others, so a new particle can be drawn before its
        // first step and needs its place on the circle now.
        p.pos = p.spread + Vec2(std::cos(a) * startRadius, std::sin(a) * startRadius);
    }
    particles_.push_back(p);
    ++totalEmitted_;
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    const bool gravity = config_.mode == EmitterMode::Gravity;
    const Vec2 g = config_.gravity;

    // Age and move the live particles; dead ones are swapped out (draw order is not kept).
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The last particle fills the gap and i stays put, so the moved one is still aged this
            // frame. With five particles and index 1 dying, index 4 moves to 1 and is handled
            // next.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (gravity) {
            Vec2 radial;
            float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            // A particle exactly on its origin has no outward direction, and dividing by its zero
            // length must be avoided.
            if (len > 0) radial = p.pos * (1.0f / len);
            // The radial direction turned a quarter left: outward (1, 0) gives (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + g;
            // Velocity changes first and the position then uses the new velocity; swapping the two
            // lines would alter every gravity-mode path.
            p.velocity += accel * dt;
            p.pos += p.velocity * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Position is recomputed from angle and radius rather than accumulated, with the birth
            // spread as the circle's centre.
            p.pos = p.spread + Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
        ++i;
    }

    // Emission counts slots from the time spent emitting, so the count over a run does not depend
    // on how time was cut into frames. Slots that find the system full are dropped.
    if (active_) {
        double step = dt;
        bool finite = config_.duration >= 0;
        if (finite && elapsed_ + step >= config_.duration) {
            // The last step is cut to the time left: with duration 1, 0.9 elapsed and dt 0.25,
            // only 0.1 counts. Emission for that remainder still happens below although active_ is
            // already false.
            step = std::max(0.0, double(config_.duration) - elapsed_);
            active_ = false;
        }
        elapsed_ += step;
        // Far beyond what maxParticles lets live, a clamped count emits the same; the cast stays defined.
        double slots = std::floor(elapsed_ * config_.emissionRate + 1e-6);
        uint64_t due = slots < 9e18 ? uint64_t(slots) : uint64_t(9e18);
        const size_t cap = size_t(config_.maxParticles);
        // Particles that died this frame were removed above, so their places can be refilled at
        // once.
        for (; rateSlots_ < due && particles_.size() < cap; ++rateSlots_) emitOne();
        // Catches up over dropped slots. With a cap of 100, 95 alive, rateSlots_ 200 and due 210,
        // five are emitted and the count jumps from 205 to 210; otherwise the missing five would
        // burst out later.
        rateSlots_ = std::max(rateSlots_, due);
    }
}

void ParticleSystem::visit(RenderQueue& queue, const Transform& parentWorld) {
    // draw() needs the parent's transform apart from the system's own, because particle origins
    // are in parent space; it is stored before the visit goes on.
    parentWorld_ = parentWorld;
    Node::visit(queue, parentWorld);
}

void ParticleSystem::draw(RenderQueue& queue, const Transform& /*world*/) {
    if (particles_.empty()) return;
    if (texture_) texture_->finishLoading();  // its pixels and their place on a page are settled
    if (texture_ && !texture_->valid()) return;  // its load failure was logged

    // A particle's corner v (system space, relative to its origin) lands at
    // parentWorld(origin) + A * v, where A is the parent's linear part times the system's.
    const Transform& pw = parentWorld_;
    Transform local = localTransform();
    // Linear part of parent times local, without translation: the local translation is left out
    // since each particle's origin already holds the position it was born at.
    const float a = pw.a * local.a + pw.c * local.b, b = pw.b * local.a + pw.d * local.b;
    const float c = pw.a * local.c + pw.c * local.d, d = pw.b * local.c + pw.d * local.d;

    const float opacity = displayedOpacity() / 255.0f;
    const Color3B tint = color();
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f;

    // The texture's corners in the texture that holds its pixels (a shared page, or itself).
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Texture* source = texture_ ? texture_->pixelSource() : nullptr;
    if (source && source != texture_.get()) {
        const Vec2 o = texture_->originInSource();
        // Picture corners become fractions of the page: an origin of 64 and width of 32 on a
        // 256-wide page give u from 0.25 to 0.375.
        const float sw = float(source->width()), sh = float(source->height());
        u0 = o.x / sw;
        v0 = o.y / sh;
        u1 = (o.x + float(texture_->width())) / sw;
        v1 = (o.y + float(texture_->height())) / sh;
    }
    quads_.resize(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        Vec2 base = pw.apply(p.origin);
        float cx = base.x + a * p.pos.x + c * p.pos.y;
        float cy = base.y + b * p.pos.x + d * p.pos.y;
        float half = p.size * 0.5f;
        float s = 0, co = 1;
        // Unspun particles skip the sine and cosine; the presets 0 and 1 describe no rotation.
        if (p.spin != 0) {
            float r = p.spin * kDegToRad;
            s = std::sin(r);
            co = std::cos(r);
        }
        // Clockwise spin: the square's own x axis is (cos, -sin), its y axis (sin, cos).
        float exX = half * co, exY = -half * s, eyX = half * s, eyY = half * co;
        float ex = a * exX + c * exY, ey = b * exX + d * exY;  // x axis in world
        float fx = a * eyX + c * eyY, fy = b * eyX + d * eyY;  // y axis in world

        // Clamped here because update() lets colours drift slightly outside 0..1. Each channel is
        // then multiplied by alpha to match the premultiplied blend: (1, 0.5, 0, 0.5) at full
        // opacity with a white tint becomes bytes (128, 64, 0, 128).
        float alpha = clamp01(p.color.a) * opacity;
        Color4B col(toByte(clamp01(p.color.r) * tr * alpha), toByte(clamp01(p.color.g) * tg * alpha),
                    toByte(clamp01(p.color.b) * tb * alpha), toByte(alpha));
        Quad& q = quads_[i];
        // Corners are the centre plus or minus the two half axes. The bottom ones take v1 and the
        // top ones v0, as v grows downward in the picture.
        q.bl = Vertex{cx - ex - fx, cy - ey - fy, u0, v1, col};
        q.br = Vertex{cx + ex - fx, cy + ey - fy, u1, v1, col};
        q.tl = Vertex{cx - ex + fx, cy - ey + fy, u0, v0, col};
        q.tr = Vertex{cx + ex + fx, cy + ey + fy, u1, v0, col};
    }
    queue.addQuads(this, source, nullptr, blend_, quads_.data(), quads_.size());
}

}  // namespace engine

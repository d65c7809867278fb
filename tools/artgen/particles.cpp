// Particle systems (XML property lists, docs/resource-formats.md) and their textures.
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "artgen.h"

#include "AssetNames.h"

namespace artgen {

namespace A = glimmer::assets;

namespace {

// Draws three small particle textures and writes eight particle systems that refer to them as
// property lists. registerParticles() queues a single job; when it runs, it renders the textures,
// then fills one Emitter per effect and passes it through plist() to the output. Each block sets
// just what differs from the Emitter defaults, so changing a default changes every effect that
// does not override it. The star is also packed by encodePng(), gzip() and base64(), in that
// order, for the one system that embeds its texture.
Surf starTexture() {
    Surf s(64, 64);
    Ctx c(s);
    gloss(c, 32, 32, 22, 22, 0.55);
    sparkle(c, 32, 32, 30);
    cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 0, 32, 32, 30);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.6);
    cairo_set_source(c, g);
    // Filling also clears the current path, so the arc below starts a new shape and does not join
    // the sparkle outline.
    cairo_fill(c);
    // Drops this function's reference; the context holds its own for as long as the pattern is its
    // source.
    cairo_pattern_destroy(g);
    cairo_arc(c, 32, 32, 5, 0, 2 * M_PI);
    set(c, pal::white);
    cairo_fill(c);
    return s;
}

// White everywhere, with only the alpha falling off: 1 at the centre, 0.55 at about 11 pixels and
// 0 at 32. The corners lie farther out, where the gradient continues its last stop, so they stay
// transparent.
Surf glowTexture() {
    Surf s(64, 64);
    Ctx c(s);
    cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 0, 32, 32, 32);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.35, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(c, g);
    cairo_paint(c);
    cairo_pattern_destroy(g);
    return s;
}

Surf heartTexture() {
    Surf s(64, 64);
    Ctx c(s);
    gloss(c, 32, 32, 30, 30, 0.4);
    heart(c, 32, 34, 48);
    set(c, pal::white);
    cairo_fill(c);
    return s;
}

// Compresses in a single deflate() call at level 9. The input length has to fit in uInt, and any
// zlib error ends in an exception.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    z_stream zs{};
    // windowBits 15 + 16: gzip wrapper; zlib writes a header with mtime 0 (deterministic)
    if (deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The bound is asked for after deflateInit2() so that it takes the chosen settings into
    // account. Z_FINISH can complete in one call only if the whole result fits, and anything but
    // Z_STREAM_END is treated as a failure.
    std::vector<uint8_t> out(deflateBound(&zs, uLong(in.size())) + 64);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    // Cuts the buffer from its worst-case size to the bytes really produced.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Encodes without line breaks and pads the last group with '='. Empty input gives an empty string.
std::string base64(const std::vector<uint8_t>& d) {
    static const char* T = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string o;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for inputs shorter than two
    // bytes. Three bytes form 24 bits, read as four groups of six: 77, 97, 110 give "TWFu".
    for (; i + 2 < d.size(); i += 3) {
        uint32_t v = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
        o += T[v >> 18], o += T[(v >> 12) & 63], o += T[(v >> 6) & 63], o += T[v & 63];
    }
    // One byte left over yields two characters: 77 alone gives "TQ==". Two bytes yield three: 77,
    // 97 give "TWE=".
    if (i + 1 == d.size()) {
        uint32_t v = d[i] << 16;
        o += T[v >> 18], o += T[(v >> 12) & 63], o += "==";
    } else if (i + 2 == d.size()) {
        uint32_t v = (d[i] << 16) | (d[i + 1] << 8);
        o += T[v >> 18], o += T[(v >> 12) & 63], o += T[(v >> 6) & 63], o += '=';
    }
    return o;
}

// Parameters of one particle system. The Var fields are the spread around the value they belong
// to. Gravity and radius fields exist side by side, but plist() writes only the group selected by
// emitterType.
struct Emitter {
    int emitterType = 0, maxParticles = 50;
    double duration = -1, emissionRate = -1;  // -1: leave out (default)
    double life = 1, lifeVar = 0.3, angle = 90, angleVar = 180;
    double posVarX = 0, posVarY = 0;
    double startSize = 20, startSizeVar = 8, finishSize = 4, finishSizeVar = 2;
    Col start{1, 1, 1, 1}, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
    double rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    // No effect below overrides these two, so all eight files carry the same blend pair.
    int blendSrc = 770, blendDst = 1;
    std::string texture;
    std::string textureData;  // base64 gzip png, optional
    // gravity mode
    double gravityX = 0, gravityY = 0, speed = 50, speedVar = 20, radial = 0, radialVar = 0,
           tangential = 0, tangentialVar = 0;
    // radius mode
    double maxRadius = 100, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0, rotPerSec = 0,
           rotPerSecVar = 0;
};

// Formats with at most four decimals. The trimming stops at the decimal point, so zeros of the
// whole part survive: 100 goes from "100.0000" to "100." and then "100", while 0.35 stays "0.35".
std::string num(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.4f", v);
    // trim trailing zeros for readability
    std::string s = b;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative value such as -0.00001 rounds to "-0.0000" and is trimmed to "-0".
    if (s == "-0") s = "0";
    return s;
}

// Turns an Emitter into the complete XML text, with the keys in a fixed order so that equal
// settings give identical files, which writeFile() can then leave alone.
std::string plist(const Emitter& e) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\">\n<dict>\n";
    auto r = [&](const char* k, double v) { o << "  <key>" << k << "</key><real>" << num(v) << "</real>\n"; };
    auto i = [&](const char* k, int v) { o << "  <key>" << k << "</key><integer>" << v << "</integer>\n"; };
    // Strings go out unescaped, so they must not contain & or <. The base64 alphabet has neither.
    auto s = [&](const char* k, const std::string& v) { o << "  <key>" << k << "</key><string>" << v << "</string>\n"; };
    i("emitterType", e.emitterType);
    i("maxParticles", e.maxParticles);
    // Written even at -1, the value kept by the effects that run forever.
    r("duration", e.duration);
    // Zero or a negative rate leaves the key out of the file.
    if (e.emissionRate > 0) r("emissionRate", e.emissionRate);
    r("particleLifespan", e.life);
    r("particleLifespanVariance", e.lifeVar);
    r("angle", e.angle);
    r("angleVariance", e.angleVar);
    // The source is fixed at the origin, so an effect is spread out by the position variances
    // alone.
    r("sourcePositionx", 0);
    r("sourcePositiony", 0);
    r("sourcePositionVariancex", e.posVarX);
    r("sourcePositionVariancey", e.posVarY);
    r("startParticleSize", e.startSize);
    r("startParticleSizeVariance", e.startSizeVar);
    r("finishParticleSize", e.finishSize);
    r("finishParticleSizeVariance", e.finishSizeVar);
    r("startColorRed", e.start.r);
    r("startColorGreen", e.start.g);
    r("startColorBlue", e.start.b);
    r("startColorAlpha", e.start.a);
    r("startColorVarianceRed", e.startVar.r);
    r("startColorVarianceGreen", e.startVar.g);
    r("startColorVarianceBlue", e.startVar.b);
    r("startColorVarianceAlpha", e.startVar.a);
    r("finishColorRed", e.finish.r);
    r("finishColorGreen", e.finish.g);
    r("finishColorBlue", e.finish.b);
    r("finishColorAlpha", e.finish.a);
    r("finishColorVarianceRed", e.finishVar.r);
    r("finishColorVarianceGreen", e.finishVar.g);
    r("finishColorVarianceBlue", e.finishVar.b);
    r("finishColorVarianceAlpha", e.finishVar.a);
    r("rotationStart", e.rotStart);
    r("rotationStartVariance", e.rotStartVar);
    r("rotationEnd", e.rotEnd);
    r("rotationEndVariance", e.rotEndVar);
    i("blendFuncSource", e.blendSrc);
    i("blendFuncDestination", e.blendDst);
    // Type 0 selects gravity mode and any other value radius mode. Fields of the other mode are
    // dropped silently, so setting speed on a radius emitter has no effect.
    if (e.emitterType == 0) {
        r("gravityx", e.gravityX);
        r("gravityy", e.gravityY);
        r("speed", e.speed);
        r("speedVariance", e.speedVar);
        r("radialAcceleration", e.radial);
        r("radialAccelVariance", e.radialVar);
        r("tangentialAcceleration", e.tangential);
        r("tangentialAccelVariance", e.tangentialVar);
    } else {
        r("maxRadius", e.maxRadius);
        r("maxRadiusVariance", e.maxRadiusVar);
        r("minRadius", e.minRadius);
        r("minRadiusVariance", e.minRadiusVar);
        r("rotatePerSecond", e.rotPerSec);
        r("rotatePerSecondVariance", e.rotPerSecVar);
    }
    s("textureFileName", e.texture);
    if (!e.textureData.empty()) s("textureImageData", e.textureData);
    o << "</dict>\n</plist>\n";
    return o.str();
}

}  // namespace

// The lambda captures nothing, so it can run at any time after registration and on another thread.
void registerParticles(std::vector<Job>& jobs) {
    addJob(jobs, [](Output& o) {
        Surf star = starTexture(), glow = glowTexture(), heartT = heartTexture();
        o.png(A::kParticleStar, star);
        o.png(A::kParticleGlow, glow);
        o.png(A::kParticleHeart, heartT);
        // Encoded once here, separately from the PNG file written above.
        std::string starData = base64(gzip(encodePng(star)));

        {  // twinkles over the whole screen, forever
            Emitter e;
            e.maxParticles = 60;
            // The rate times the lifespan gives the average number alive: 24 * 2.2 is about 53,
            // which stays below the limit of 60. Raise maxParticles along with either factor.
            e.emissionRate = 24;
            e.life = 2.2, e.lifeVar = 1.0;
            // Variances count in both directions, so these cover an area of 768 x 1024 around the
            // source.
            e.posVarX = 384, e.posVarY = 512;
            e.speed = 6, e.speedVar = 6;
            e.startSize = 26, e.startSizeVar = 16, e.finishSize = 4, e.finishSizeVar = 2;
            // Start colours here and below are chosen so that value plus variance stays within 0
            // to 1; green, for example, runs from 0.9 to 1.
            e.start = {1, 0.95, 1, 0.95}, e.startVar = {0, 0.05, 0, 0.05};
            // Every effect ends with alpha 0, so particles fade out instead of vanishing abruptly.
            e.finish = {1, 0.8, 0.95, 0};
            e.rotStart = 0, e.rotStartVar = 45, e.rotEnd = 90, e.rotEndVar = 45;
            e.texture = A::kParticleStar;
            o.text(A::kParticlesBgSparkle, plist(e));
        }
        {  // floating glows, forever
            Emitter e;
            e.maxParticles = 24;
            // 4 * 6 gives 24 live particles on average, exactly the limit.
            e.emissionRate = 4;
            e.life = 6, e.lifeVar = 2;
            e.angle = 90, e.angleVar = 30;
            e.posVarX = 384, e.posVarY = 512;
            e.speed = 22, e.speedVar = 10;
            e.startSize = 70, e.startSizeVar = 30, e.finishSize = 110, e.finishSizeVar = 30;
            e.start = {1, 0.7, 0.9, 0.35}, e.startVar = {0, 0.2, 0.1, 0.1};
            e.finish = {0.8, 0.7, 1, 0};
            e.texture = A::kParticleGlow;
            o.text(A::kParticlesBg, plist(e));
        }
        {  // selection burst
            Emitter e;
            e.maxParticles = 80;
            // A burst is sized by its duration: 320 per second for 0.25 seconds gives the 80
            // particles allowed.
            e.duration = 0.25;
            e.emissionRate = 320;
            e.life = 0.8, e.lifeVar = 0.3;
            e.angle = 90, e.angleVar = 180;
            e.speed = 240, e.speedVar = 80;
            e.gravityY = -220;
            e.startSize = 34, e.startSizeVar = 12, e.finishSize = 6, e.finishSizeVar = 3;
            e.start = {1, 0.85, 0.3, 1}, e.startVar = {0, 0.15, 0.3, 0};
            e.finish = {1, 0.4, 0.8, 0};
            e.rotStartVar = 180, e.rotEnd = 360, e.rotEndVar = 90;
            e.texture = A::kParticleStar;
            o.text(A::kParticlesSelect, plist(e));
        }
        {  // glitter circling behind the option buttons, forever (radius mode)
            Emitter e;
            e.emitterType = 1;
            e.maxParticles = 50;
            e.emissionRate = 30;
            e.life = 1.6, e.lifeVar = 0.5;
            e.angle = 0, e.angleVar = 180;
            // Particles move from a radius of about 150 in to 30 during their life, and at 70
            // degrees per second they turn about 112 degrees in 1.6 seconds.
            e.maxRadius = 150, e.maxRadiusVar = 20, e.minRadius = 30;
            e.rotPerSec = 70, e.rotPerSecVar = 30;
            e.startSize = 22, e.startSizeVar = 10, e.finishSize = 4;
            e.start = {1, 0.75, 0.95, 1}, e.startVar = {0, 0.2, 0.05, 0};
            e.finish = {1, 0.9, 0.4, 0};
            e.texture = A::kParticleStar;
            o.text(A::kParticlesOptionGlitter, plist(e));
        }
        {  // trail of the flying sparkle (the system moves, its particles stay behind)
            Emitter e;
            e.maxParticles = 90;
            e.emissionRate = 150;
            e.life = 0.5, e.lifeVar = 0.2;
            e.angle = 90, e.angleVar = 180;
            e.posVarX = 6, e.posVarY = 6;
            // Slow and short-lived on purpose: 30 * 0.5 is a drift of about 15 units, which keeps
            // the trail close to the path.
            e.speed = 30, e.speedVar = 20;
            e.startSize = 30, e.startSizeVar = 10, e.finishSize = 4;
            e.start = {1, 1, 1, 1};
            e.finish = {1, 0.5, 0.85, 0};
            e.rotStartVar = 90, e.rotEnd = 180;
            e.texture = A::kParticleStar;
            o.text(A::kParticlesMove, plist(e));
        }
        {  // the sparkle burst of an applied item (embedded texture)
            Emitter e;
            e.maxParticles = 60;
            e.duration = 0.3;
            e.emissionRate = 200;
            e.life = 0.7, e.lifeVar = 0.25;
            e.angle = 90, e.angleVar = 180;
            e.posVarX = 10, e.posVarY = 10;
            // The negative radial acceleration pulls particles back towards the source, so the
            // burst slows down as it spreads.
            e.speed = 150, e.speedVar = 60, e.radial = -90;
            e.startSize = 30, e.startSizeVar = 10, e.finishSize = 3;
            e.start = {1, 1, 0.8, 1}, e.startVar = {0, 0, 0.2, 0};
            e.finish = {1, 0.5, 0.9, 0};
            e.rotStartVar = 180, e.rotEnd = 270;
            e.texture = A::kParticleStar;
            // The file name is still written next to the embedded data.
            e.textureData = starData;
            o.text(A::kParticlesSparkling, plist(e));
        }
        {  // hearts and sparkles over the clothes
            Emitter e;
            e.maxParticles = 90;
            e.duration = 0.4;
            // 220 * 0.4 gives 88 particles, just under the limit of 90. Rotation keeps its zero
            // defaults, so the hearts stay upright.
            e.emissionRate = 220;
            e.life = 0.9, e.lifeVar = 0.3;
            e.angle = 90, e.angleVar = 40;
            e.posVarX = 90, e.posVarY = 160;
            e.speed = 70, e.speedVar = 40;
            e.startSize = 30, e.startSizeVar = 10, e.finishSize = 6;
            e.start = {1, 0.55, 0.85, 1}, e.startVar = {0, 0.2, 0.15, 0};
            e.finish = {0.85, 0.6, 1, 0};
            e.texture = A::kParticleHeart;
            o.text(A::kParticlesSparklingDress, plist(e));
        }
        {  // a wide burst over the background
            Emitter e;
            e.maxParticles = 120;
            e.duration = 0.5;
            // 240 * 0.5 uses up the limit of 120; a longer duration needs a higher limit or a
            // lower rate.
            e.emissionRate = 240;
            e.life = 1.2, e.lifeVar = 0.4;
            e.angle = 90, e.angleVar = 180;
            e.posVarX = 300, e.posVarY = 400;
            e.speed = 40, e.speedVar = 20;
            e.startSize = 40, e.startSizeVar = 14, e.finishSize = 4;
            e.start = {0.9, 0.9, 1, 1}, e.startVar = {0.1, 0.1, 0, 0};
            e.finish = {1, 0.8, 0.5, 0};
            e.rotStartVar = 180, e.rotEnd = 180;
            e.texture = A::kParticleStar;
            o.text(A::kParticlesSparklingBg, plist(e));
        }
    });
}

}  // namespace artgen

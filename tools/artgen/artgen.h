// artgen: generates Glimmerloft's default art pack (pictures, sprite sheets, particle files,
// sounds) with cairo, stb_rect_pack, libturbojpeg and LAME. It does not use the engine.
// Everything is deterministic: no clock, no unseeded randomness.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AssetNames.h"

namespace artgen {

// ---------------------------------------------------------------------------------------------
// Colours
struct Col {
    double r = 0, g = 0, b = 0, a = 1;
};
Col hex(uint32_t rgb, double a = 1.0);
Col mix(Col a, Col b, double t);
Col lighten(Col c, double t);  // towards white
Col darken(Col c, double t);   // towards black
Col alpha(Col c, double a);
Col hsv(double hDeg, double s, double v, double a = 1.0);
void set(cairo_t* cr, Col c);

// The pack's palette.
namespace pal {
extern const Col skin, skinShade, skinLine, blushSkin, white, ink, rose, pink, lilac, violet,
    plum, sky, teal, mint, lemon, peach, coral, gold, cream, panel, panelDark;
}

// ---------------------------------------------------------------------------------------------
// Surfaces
struct Surf {
    cairo_surface_t* s = nullptr;
    int w = 0, h = 0;
    Surf() = default;
    Surf(int w, int h);
    ~Surf();
    Surf(Surf&& o) noexcept;
    Surf& operator=(Surf&& o) noexcept;
    Surf(const Surf&) = delete;
    Surf& operator=(const Surf&) = delete;
    uint32_t* px() const;  // premultiplied ARGB32, stride == w * 4 (w is kept as is)
    int stride() const;
};

// A cairo context on a surface, destroyed at scope end.
struct Ctx {
    cairo_t* cr;
    explicit Ctx(const Surf& s) : cr(cairo_create(s.s)) {}
    ~Ctx() { cairo_destroy(cr); }
    operator cairo_t*() const { return cr; }
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Bounding box of the pixels with alpha > 0, grown to even width and height; empty -> 2x2 centre.
Rect trimRect(const Surf& s);
Surf crop(const Surf& s, Rect r);
void blit(const Surf& dst, const Surf& src, int x, int y);  // straight copy of premultiplied pixels
std::vector<uint8_t> encodePng(const Surf& s);
std::vector<uint8_t> encodeJpeg(const Surf& s, int quality);

// ---------------------------------------------------------------------------------------------
// Drawing helpers
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double ro, double ri, int n, double rotDeg = -90);
void heart(cairo_t* cr, double cx, double cy, double size);  // size ~ width
void sparkle(cairo_t* cr, double cx, double cy, double r);   // four-point twinkle path
void flower(cairo_t* cr, double cx, double cy, double r, int petals);
// Fills the current path with a soft vertical shade (light top, base, darker bottom) between
// y0 and y1 and strokes it with a darker line of width lw (0: no line). The path is consumed.
void shade(cairo_t* cr, Col base, double y0, double y1, double lw = 2.0, double lineDark = 0.35);
// Fills the current path with the buttons' shade (lighter at y0, the tint, a little darker at y1)
// and rims it in white, `rim` wide. The path is consumed.
void buttonFill(cairo_t* cr, Col tint, double y0, double y1, double rim);
// Fills the current path with a radial shade centred at (cx, cy) with radius r.
void shadeRadial(cairo_t* cr, Col base, double cx, double cy, double r, double lw = 2.0);
// A soft glossy highlight ellipse.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double a = 0.55);
// Centred label with outline, using cairo's toy text API (DejaVu Sans Bold).
void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, Col fill,
           Col outline, double outlineW = 3.0);
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double a = 0.25);
// Fills each sub-path of p on its own (their union, whatever their windings).
void fillSubpaths(cairo_t* cr, const cairo_path_t* p);
// Paints the union of the current path's sub-paths: an outline of width lw (0: none), then
// whatever painter draws, masked to the union. The path is consumed.
void paintUnion(cairo_t* cr, Col line, double lw, const std::function<void()>& painter);
// Strokes only the outer edge of the union of p's sub-paths: where one part lies over another
// the edges inside the union are left out, so overlapping parts show no seam.
void strokeUnionEdge(cairo_t* cr, const cairo_path_t* p, Col col, double width);

// Deterministic random numbers (xorshift), seeded per use.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) { next(); }
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    double uni() { return (next() >> 11) * (1.0 / 9007199254740992.0); }  // [0,1)
    double range(double a, double b) { return a + (b - a) * uni(); }
};

// ---------------------------------------------------------------------------------------------
// Output registry: files are encoded and written at once; frames are collected per sheet,
// trimmed, and packed at the end.
class Output {
public:
    explicit Output(std::string dir);
    const std::string& dir() const { return dir_; }

    void png(const std::string& name, const Surf& s);
    void jpg(const std::string& name, const Surf& s, int quality = 90);
    void raw(const std::string& name, const std::vector<uint8_t>& bytes);
    void text(const std::string& name, const std::string& s);
    // A frame of a sheet: the full-canvas picture is trimmed; the sheet keeps the trimmed part.
    void frame(const std::string& sheet, const std::string& name, const Surf& full);
    // Keeps a copy for the contact sheet (thumbnails).
    void keepThumb(const std::string& name, const Surf& s);

    // Packs and writes every sheet (plist + png atlas). Returns false if an atlas overflows.
    bool writeSheets();
    void report() const;

    struct FrameData {
        Surf img;  // trimmed
        Rect src;  // trimmed rect in the source
        int srcW = 0, srcH = 0;
    };
    std::map<std::string, std::map<std::string, FrameData>> sheets;  // sheet -> name -> frame
    std::map<std::string, Surf> thumbs;
    std::map<std::string, size_t> files;  // name -> size
    std::map<std::string, std::pair<int, int>> atlasSizes;

private:
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes);
    std::string dir_;
    mutable std::mutex m_;
};

// ---------------------------------------------------------------------------------------------
// Jobs: each generator registers independent jobs that run in parallel.
using Job = std::function<void(Output&)>;
void addJob(std::vector<Job>& jobs, Job j);

void registerUi(std::vector<Job>& jobs);
void registerMakeup(std::vector<Job>& jobs);
void registerDressup(std::vector<Job>& jobs);
void registerParticles(std::vector<Job>& jobs);
void registerAudio(std::vector<Job>& jobs);
void registerMessageBox(std::vector<Job>& jobs);
void writeContactSheet(Output& out, const std::string& path);
void writeReview(const std::string& dir);
void writeDressupReview(const Output& o, const std::string& dir);

// Canvas of the full-screen pictures and of the doll layers.
constexpr int kCanvasW = 768;
constexpr int kCanvasH = 1024;

// Sheet names without their ".plist", as the game names the sheets.
std::string sheetStem(const char* plist);
inline const std::string kSheetMakeup = sheetStem(glimmer::assets::kSheetMakeup);
inline const std::string kSheetMakeupBtn = sheetStem(glimmer::assets::kSheetMakeupBtn);
inline const std::string kSheetEyeShadows = sheetStem(glimmer::assets::kSheetEyeShadows);
inline const std::string kSheetDressup = sheetStem(glimmer::assets::kSheetDressup);

std::string fmt(const char* pattern, int a);
std::string fmt(const char* pattern, int a, int b);

}  // namespace artgen

// The contact sheet: the four screens composed from the generated files and frames (placed as
// the Parts place them, so misaligned layers show), dolls wearing every outfit, and every
// catalogue thumbnail.
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "doll.h"

#include "AssetNames.h"

namespace artgen {

namespace A = glimmer::assets;

namespace {

struct Pic {
    Surf img;
    int ox = 0, oy = 0, W = 0, H = 0;  // trimmed part at (ox, oy) of a W x H picture
};

Surf loadJpeg(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, ss = 0, cs = 0;
    if (tjDecompressHeader3(tj, d.data(), (unsigned long)d.size(), &w, &h, &ss, &cs) != 0) {
        tjDestroy(tj);
        throw std::runtime_error("jpeg header " + path);
    }
    Surf s(w, h);
    tjDecompress2(tj, d.data(), (unsigned long)d.size(), reinterpret_cast<unsigned char*>(s.px()), w,
                  s.stride() * 4, h, TJPF_BGRA, 0);
    cairo_surface_mark_dirty(s.s);
    tjDestroy(tj);
    return s;
}

Pic file(const Output& o, const std::string& name) {
    std::string path = o.dir() + "/" + name;
    Pic p;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg") {
        p.img = loadJpeg(path);
    } else {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot read " + path);
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        p.img = Surf(w, h);
        Ctx c(p.img);
        cairo_set_source_surface(c, s, 0, 0);
        cairo_paint(c);
        cairo_surface_destroy(s);
    }
    p.W = p.img.w;
    p.H = p.img.h;
    return p;
}

Pic frame(const Output& o, const std::string& name) {
    for (auto& [sheet, frames] : o.sheets) {
        auto it = frames.find(name);
        if (it == frames.end()) continue;
        Pic p;
        p.img = Surf(it->second.img.w, it->second.img.h);
        blit(p.img, it->second.img, 0, 0);
        p.ox = it->second.src.x;
        p.oy = it->second.src.y;
        p.W = it->second.srcW;
        p.H = it->second.srcH;
        return p;
    }
    throw std::runtime_error("no frame " + name);
}

// Draws p with its anchor (ax, ay) (0..1, bottom-left origin like the engine) at point (x, y)
// of a screen screenH pixels high (y up), scaled and rotated clockwise by rot degrees.
void place(cairo_t* cr, const Pic& p, double x, double y, double sx = 1, double sy = 1, double rot = 0,
           double ax = 0.5, double ay = 0.5, double screenH = 1024) {
    cairo_save(cr);
    cairo_translate(cr, x, screenH - y);
    cairo_rotate(cr, rot * M_PI / 180);
    cairo_scale(cr, sx, sy);
    cairo_translate(cr, -ax * p.W, -(1 - ay) * p.H);
    cairo_set_source_surface(cr, p.img.s, p.ox, p.oy);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A window of W x H pixels and its design scales; design point (x, y) lies at (x sx, y sy).
struct Screen {
    double W, H, sx, sy;
    explicit Screen(double w = 768, double h = 1024) : W(w), H(h), sx(w / 768), sy(h / 1024) {}
    // Canvas point (x, y down) of a doll layer centred and scaled by sy, in window pixels (y down).
    double dollX(double x) const { return W / 2 + (x - 384) * sy; }
    double dollY(double y) const { return H / 2 + (y - 512) * sy; }
};

// p placed at window point (x, y) in pixels, y up, scaled (kx, ky).
void put(cairo_t* cr, const Screen& S, const Pic& p, double x, double y, double kx, double ky, double rot = 0) {
    place(cr, p, x, y, kx, ky, rot, 0.5, 0.5, S.H);
}

void mainMenu(const Output& o, cairo_t* cr) {
    place(cr, file(o, A::kMenuBackground), 384, 512);
    place(cr, file(o, A::kTitle), 229.815, 864);
    Pic doll = file(o, A::kMenuDoll);
    place(cr, doll, 559, 0, 1, 1, 0, 0.5, 0);
    // eyes: (259, 513) of the doll's own coordinates
    double left = 559 - doll.W / 2.0;
    place(cr, file(o, A::kMenuEyesOpen), left + 259, 513);
    place(cr, file(o, A::kBtnPlay), 180, 470.306);
    place(cr, file(o, A::kBtnRate), 284, 61.101);
    place(cr, file(o, A::kBtnMusicOn), 705, 61.101);
    place(cr, file(o, A::kBtnMore), 175, 61.101);
}

void optionScreen(const Output& o, cairo_t* cr) {
    place(cr, file(o, A::kOptionBackground), 384, 512);
    place(cr, file(o, A::kBtnOptionDressup), 167.586, 924.333);
    place(cr, file(o, A::kBtnOptionMakeup), 317.516, 352.407);
    place(cr, file(o, A::kBtnOptionHome), 733, 992);
}

void sharedUi(const Output& o, cairo_t* cr, const std::vector<std::string>& thumbs, double firstStepY,
              double step) {
    place(cr, file(o, A::kPanelBottom), 384, 87);
    place(cr, file(o, A::kSidePanel), 702, 574);
    double y = 574 - 3.8 * 130 / 2 + firstStepY;
    for (auto& t : thumbs) {
        place(cr, file(o, t), 712, y);
        y += step;
    }
    place(cr, file(o, A::kBtnNext), 723, 159);
    place(cr, file(o, A::kBtnNext), 45, 159, 1, 1, 180);
    // slider rotated 90 degrees clockwise: 0 % at the top
    place(cr, file(o, A::kSliderBar), 55.409, 582, 1, 1, 90);
    place(cr, file(o, A::kSliderKnob), 55.409, 582 + 200);
    place(cr, file(o, A::kMenuItemSettings), 709.875, 966.278);
    place(cr, file(o, A::kHintHand), 129, 765);
}

void makeupScene(const Output& o, cairo_t* cr, const MakeupLook& L) {
    place(cr, file(o, A::kMakeupBackground), 384, 512);
    place(cr, file(o, A::kMakeupBody), 384, 512);
    if (hairHasBack(L.hair)) place(cr, file(o, fmt(A::kMakeupHairBack, L.hair)), 383, 512);
    place(cr, file(o, A::kMakeupCloth), 384, 512);
    if (L.shadow) place(cr, frame(o, fmt(A::kMakeupEyeShadow, L.shadow)), 384, 512);
    if (L.eyeGlow) place(cr, frame(o, A::kMakeupEyeGlow), 384, 512);
    place(cr, frame(o, fmt(A::kMakeupEyebrow, L.brow)), 384, 512);
    place(cr, frame(o, A::kMakeupEyes), 384, 512);
    place(cr, frame(o, fmt(A::kMakeupEyeColor, L.lens)), 384, 512);
    place(cr, frame(o, fmt(A::kMakeupLashesOpen, L.lashF, L.lashS)), 384, 512);
    place(cr, frame(o, fmt(A::kMakeupLips, L.lips)), 384, 512);
    if (L.glow) place(cr, frame(o, fmt(A::kMakeupCheek, L.glow)), 384, 512);
    if (L.cheekShine) place(cr, frame(o, A::kMakeupCheekShine), 384, 512);
    if (L.necklace) place(cr, frame(o, fmt(A::kMakeupNecklace, L.necklace)), 384, 512);
    place(cr, file(o, fmt(A::kMakeupHair, L.hair)), 384, 512);
    if (L.earring) place(cr, frame(o, fmt(A::kMakeupEarring, L.earring)), 384, 512);
    std::vector<std::string> th;
    for (int i = 1; i <= 4; ++i) th.push_back(fmt(A::kThumbHair, i));
    sharedUi(o, cr, th, 494 / 7.0, 105);
    place(cr, frame(o, A::kBtnHairstyle), 192.5, 170.032);
    place(cr, frame(o, A::kBtnEyeColor), 526.194, 170.032);
}

// The dress-up doll as the scene stacks its layers 5 to 29 in a window: centred and scaled by
// sy, the hair layers at x = 383 units, the eye and cheek shimmer scaled (sx, sy).
void dressupDoll(const Output& o, cairo_t* cr, const Screen& S, const DressLook& L, bool eyesClosed = false) {
    double cx = S.W / 2, cy = S.H / 2, k = S.sy;
    auto doll = [&](const Pic& p) { put(cr, S, p, cx, cy, k, k); };
    auto hair = [&](const Pic& p) { put(cr, S, p, 383 * S.sx, cy, k, k); };
    if (L.hand == 1) doll(frame(o, A::kHandItemBack));
    doll(file(o, A::kDressupBody));
    doll(frame(o, fmt(A::kSocksFrame, L.socks ? L.socks : 1)));
    doll(frame(o, fmt(A::kSandal, L.sandal ? L.sandal : 1)));
    if (hairHasBack(L.hair)) hair(frame(o, fmt(A::kDressupHairBack, L.hair)));
    bool sep = L.top || L.bottom;
    if (!sep) doll(file(o, fmt(A::kDress, L.dress ? L.dress : 1)));
    else {
        doll(frame(o, fmt(A::kBottom, L.bottom ? L.bottom : 1)));
        doll(frame(o, fmt(A::kTop, L.top ? L.top : 1)));
    }
    if (L.shadow) doll(frame(o, fmt(A::kDressupEyeShadow, L.shadow)));
    if (L.eyeGlow) put(cr, S, frame(o, A::kDressupEyeGlow), cx, cy, S.sx, S.sy);
    doll(frame(o, fmt(A::kDressupEyebrow, L.brow)));
    if (!eyesClosed) {
        doll(frame(o, A::kDressupEyes));
        doll(frame(o, fmt(A::kDressupEyeColor, L.lens)));
        doll(frame(o, fmt(A::kDressupLashesOpen, L.lashF, L.lashS)));
    } else {
        doll(frame(o, fmt(A::kDressupLashesClose, L.lashF, L.lashS)));
    }
    doll(frame(o, fmt(A::kDressupLips, L.lips)));
    if (L.glow) doll(frame(o, fmt(A::kDressupCheek, L.glow)));
    if (L.cheekShine) put(cr, S, frame(o, A::kDressupCheekShine), cx, cy, S.sx, S.sy);
    if (L.necklace) doll(frame(o, fmt(A::kDressupNecklace, L.necklace)));
    if (!sep) doll(file(o, fmt(A::kDressFront, L.dress ? L.dress : 1)));
    else doll(frame(o, fmt(A::kTopFront, L.top ? L.top : 1)));
    if (L.bracelet) doll(frame(o, fmt(A::kBracelet, L.bracelet)));
    if (L.hand) doll(frame(o, fmt(A::kHandItem, L.hand)));
    hair(frame(o, fmt(A::kDressupHair, L.hair)));
    if (L.earring) doll(frame(o, fmt(A::kDressupEarring, L.earring)));
}

// The whole dress-up screen in a window: background, doll, panels, first page of categories
// with the dress thumbnails open, slider, menu button and hint hand.
void dressupScene(const Output& o, cairo_t* cr, const Screen& S, const DressLook& L, int bg = 1) {
    put(cr, S, file(o, fmt(A::kBackground, bg)), S.W / 2, S.H / 2, S.sx, S.sy);
    dressupDoll(o, cr, S, L);
    put(cr, S, file(o, A::kPanelBottom), S.W / 2, 87 * S.sy, S.sx, S.sy);
    put(cr, S, file(o, A::kSidePanel), 702 * S.sx, 574 * S.sy, S.sy, S.sy);
    // the strip scrolled to the bottom: its first thumbnail h / 5 above the foot of the view
    double y = 574 * S.sy - 481 * S.sy / 2 + 481 * S.sy / 5;
    for (int i = 1; i <= 3; ++i, y += 150 * S.sy)
        put(cr, S, file(o, fmt(A::kThumbDress, i)), 712 * S.sx, y, S.sx, S.sx);
    const char* btn[6] = {A::kBtnDressupDress, A::kBtnDressupTop, A::kBtnDressupBottom,
                          A::kBtnDressupSocks, A::kBtnDressupSandal, A::kBtnDressupHairstyle};
    double bx[6] = {135, 237, 340, 448, 550, 642};
    for (int i = 0; i < 6; ++i) put(cr, S, file(o, btn[i]), bx[i] * S.sx, 158 * S.sy, 0.8 * S.sx, 0.8 * S.sx);
    put(cr, S, file(o, A::kBtnNext), 723 * S.sx, 159 * S.sy, 0.9 * S.sx, 0.9 * S.sx);
    put(cr, S, file(o, A::kBtnNext), 45 * S.sx, 159 * S.sy, 0.9 * S.sx, 0.9 * S.sx, 180);
    put(cr, S, file(o, A::kSliderBar), 55.409 * S.sx, 582 * S.sy, S.sx, S.sx, 90);
    put(cr, S, file(o, A::kSliderKnob), 55.409 * S.sx, (582 + 200) * S.sy, S.sx, S.sx);
    put(cr, S, file(o, A::kMenuItemSettings), 709.875 * S.sx, 966.278 * S.sy, S.sx, S.sx);
    put(cr, S, file(o, A::kHintHand), 129 * S.sx, 765 * S.sy, S.sy, S.sy);
}

// A small cross at window point (x, y) in pixels, y down (a burst or flight point).
void marker(cairo_t* cr, double x, double y) {
    cairo_move_to(cr, x - 6, y);
    cairo_line_to(cr, x + 6, y);
    cairo_move_to(cr, x, y - 6);
    cairo_line_to(cr, x, y + 6);
    cairo_set_source_rgba(cr, 0, 0.8, 0.2, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

}  // namespace

void writeContactSheet(Output& o, const std::string& path) {
    const int W = 1600;
    // thumbnails grid
    std::vector<std::string> names;
    for (auto& kv : o.thumbs) names.push_back(kv.first);
    const int cell = 100, cols = W / cell;
    int rows = int((names.size() + cols - 1) / cols);
    const int screensH = 540, dollsH = 3 * 230 + 20;
    int H = screensH + dollsH + rows * (cell + 18) + 40;
    Surf s(W, H);
    Ctx c(s);
    cairo_set_source_rgb(c, 0.98, 0.94, 0.98);
    cairo_paint(c);

    MakeupLook mk;
    mk.hair = 12, mk.shadow = 2, mk.lashF = 4, mk.lashS = 7, mk.lips = 14, mk.glow = 3, mk.earring = 9,
    mk.necklace = 4, mk.eyeGlow = true, mk.lens = 3, mk.brow = 3;
    DressLook du;
    du.hair = 5, du.top = 3, du.bottom = 5, du.socks = 2, du.sandal = 4, du.bracelet = 6, du.hand = 1,
    du.earring = 4, du.necklace = 2, du.shadow = 2, du.lips = 14, du.glow = 3, du.lashF = 4, du.lashS = 7;
    std::function<void(cairo_t*)> screens[4] = {
        [&](cairo_t* cc) { mainMenu(o, cc); },
        [&](cairo_t* cc) { optionScreen(o, cc); },
        [&](cairo_t* cc) {
            makeupScene(o, cc, mk);
            // the make-up face points (body coordinates = design coordinates here)
            for (auto p : {std::pair<double, double>{402, 697}, {424, 630}, {428, 658}, {311, 515}, {395, 515},
                           {291, 571}, {537, 571}, {343, 256}})
                marker(cc, p.first, 1024 - p.second);
        },
        [&](cairo_t* cc) {
            dressupScene(o, cc, Screen(), du);
            // the dress-up burst positions with sx = sy = 1 and I5 = 11
            for (auto p : {std::pair<double, double>{375, 197.5}, {280, 542}, {537, 553}, {391, 839},
                           {355.5, 785.5}, {449, 785.5}, {586, 570}, {401.5, 711}})
                marker(cc, p.first, 1024 - p.second);
        },
    };
    for (int i = 0; i < 4; ++i) {
        cairo_save(c);
        cairo_translate(c, 16 + i * 396, 12);
        cairo_scale(c, 0.5, 0.5);
        cairo_rectangle(c, 0, 0, 768, 1024);
        cairo_clip(c);
        screens[i](c);
        cairo_restore(c);
    }
    // dolls: every dress, every top with bottom of the same number, every hairstyle
    int y0 = screensH;
    for (int row = 0; row < 3; ++row) {
        for (int n = 1; n <= 15; ++n) {
            cairo_save(c);
            cairo_translate(c, 10 + (n - 1) * 105, y0 + row * 230);
            cairo_scale(c, 0.27, 0.27);
            cairo_translate(c, -200, -120);
            DressLook L;
            if (row == 0) L.dress = n;
            if (row == 1) L.top = n, L.bottom = n, L.socks = (n - 1) % 10 + 1, L.sandal = (n - 1) % 10 + 1;
            if (row == 2) L.hair = n, L.bracelet = n, L.hand = (n - 1) % 10 + 1, L.earring = n, L.necklace = n;
            duFigure(c, [&](cairo_t* cc) { drawDressupDoll(cc, L); });
            cairo_restore(c);
        }
    }
    int ty = screensH + dollsH;
    cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (size_t i = 0; i < names.size(); ++i) {
        int cx = int(i % cols) * cell, cy = ty + int(i / cols) * (cell + 18);
        const Surf& t = o.thumbs.at(names[i]);
        double k = std::min(double(cell - 6) / t.w, double(cell - 6) / t.h);
        cairo_save(c);
        cairo_translate(c, cx + (cell - t.w * k) / 2, cy + (cell - t.h * k) / 2);
        cairo_scale(c, k, k);
        cairo_set_source_surface(c, t.s, 0, 0);
        cairo_paint(c);
        cairo_restore(c);
        // "thumb_" and ".png" say nothing here; what is left is shrunk to its cell if need be,
        // so neighbouring labels never run into each other
        std::string text = names[i];
        if (text.rfind("thumb_", 0) == 0) text.erase(0, 6);
        if (text.size() > 4 && text.compare(text.size() - 4, 4, ".png") == 0) text.erase(text.size() - 4);
        cairo_set_font_size(c, 10);
        cairo_text_extents_t e;
        cairo_text_extents(c, text.c_str(), &e);
        if (e.x_advance > cell - 6) {
            cairo_set_font_size(c, 10 * (cell - 6) / e.x_advance);
            cairo_text_extents(c, text.c_str(), &e);
        }
        cairo_move_to(c, cx + (cell - e.x_advance) / 2, cy + cell + 11);
        cairo_set_source_rgb(c, 0.3, 0.1, 0.3);
        cairo_show_text(c, text.c_str());
    }
    if (cairo_surface_write_to_png(s.s, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace artgen

namespace artgen {

namespace {

// A cols x rows sheet of cw x ch cells, each drawn by cell(cr, index) clipped to its cell.
void reviewGrid(const std::string& dir, const std::string& name, int cols, int rows, int cw, int ch,
                const std::function<void(cairo_t*, int)>& cell) {
    Surf s(cols * cw, rows * ch);
    Ctx c(s);
    cairo_set_source_rgb(c, 0.85, 0.8, 0.9);
    cairo_paint(c);
    for (int i = 0; i < cols * rows; ++i) {
        cairo_save(c);
        cairo_translate(c, (i % cols) * cw, (i / cols) * ch);
        cairo_rectangle(c, 0, 0, cw, ch);
        cairo_clip(c);
        cell(c, i);
        cairo_restore(c);
    }
    if (cairo_surface_write_to_png(s.s, (dir + "/" + name).c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + dir + "/" + name);
}

void caption(cairo_t* cr, const std::string& text) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_move_to(cr, 4, 13);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.05, 0.3);
    cairo_fill(cr);
}

// Draws what fn paints in window S, zoomed so that the doll canvas region (x, y, w, h) (y down)
// fills a cw x ch cell; outside the window shows dark, so what falls off screen is plain.
void dollCrop(cairo_t* cr, const Screen& S, double x, double y, double w, double h, int cw, int ch,
              const std::function<void(cairo_t*)>& fn) {
    double k = std::min(cw / (w * S.sy), ch / (h * S.sy));
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.25, 0.22, 0.28);
    cairo_paint(cr);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -S.dollX(x), -S.dollY(y));
    cairo_rectangle(cr, 0, 0, S.W, S.H);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.93, 0.9, 0.96);
    cairo_paint(cr);
    fn(cr);
    cairo_restore(cr);
}

}  // namespace

// Review sheets composed from the written pack, as the dress-up scene stacks and places the
// layers: every garment, shoe, jewel, held item and face item on the dress-up doll, and whole
// screens at 768 x 1024 and 720 x 1280 with the burst points marked.
void writeDressupReview(const Output& o, const std::string& dir) {
    const Screen tall(768, 1024), narrow(720, 1280);
    auto doll = [&](const Screen& S, const DressLook& L, bool closed = false) {
        return [&o, S, L, closed](cairo_t* c) { dressupDoll(o, c, S, L, closed); };
    };
    reviewGrid(dir, "review-du-dresses.png", 8, 2, 190, 290, [&](cairo_t* c, int i) {
        DressLook L;
        L.dress = i + 1;
        L.hair = 4;  // short: the neckline shows
        if (i == 15) L.dress = 1;
        dollCrop(c, i == 15 ? narrow : tall, 212, 270, 380, 580, 190, 290, doll(i == 15 ? narrow : tall, L));
        caption(c, i == 15 ? "dress 1 @720" : "dress " + std::to_string(i + 1));
    });
    static const int kBottomSamples[5] = {1, 3, 5, 6, 12};
    for (int half = 0; half < 2; ++half)
        reviewGrid(dir, half ? "review-du-tops-9-15.png" : "review-du-tops-1-8.png", 8, 5, 147, 300,
                   [&](cairo_t* c, int i) {
                       DressLook L;
                       L.hair = 4;
                       L.top = half * 8 + i % 8 + 1;
                       L.bottom = kBottomSamples[i / 8];
                       if (L.top > 15) return;
                       dollCrop(c, tall, 300, 290, 210, 430, 147, 300, doll(tall, L));
                       caption(c, "top " + std::to_string(L.top) + " / bottom " + std::to_string(L.bottom));
                   });
    reviewGrid(dir, "review-du-bottoms.png", 8, 4, 147, 420, [&](cairo_t* c, int i) {
        DressLook L;
        L.hair = 4;
        L.bottom = i % 16 + 1;
        L.top = i < 16 ? 1 : 13;
        if (L.bottom > 15) return;
        dollCrop(c, tall, 300, 280, 210, 600, 147, 420, doll(tall, L));
        caption(c, "bottom " + std::to_string(L.bottom) + " / top " + std::to_string(L.top));
    });
    reviewGrid(dir, "review-du-hair.png", 8, 2, 161, 301, [&](cairo_t* c, int i) {
        DressLook L;
        L.hair = i + 1;
        if (i == 15) {
            // hair 12's back layer alone: only what shows behind the body
            dollCrop(c, tall, 290, 90, 230, 430, 161, 301, [&](cairo_t* cc) {
                put(cc, tall, file(o, A::kDressupBody), 384, 512, 1, 1);
                put(cc, tall, frame(o, fmt(A::kDressupHairBack, 12)), 383, 512, 1, 1);
            });
            caption(c, "back 12 alone");
            return;
        }
        dollCrop(c, tall, 290, 90, 230, 430, 161, 301, doll(tall, L));
        caption(c, "hair " + std::to_string(i + 1) + (hairHasBack(i + 1) ? " +back" : ""));
    });
    // socks n with sandals 1, sandals n with socks 1, both n, every sock in each pair of boots;
    // then on the screen over the category buttons
    reviewGrid(dir, "review-du-feet.png", 10, 6, 125, 300, [&](cairo_t* c, int i) {
        // rows: socks n with sandals 1; sandals n with socks 1; both n; every sock in the ankle
        // boots and in the knee boots; both n on the screen over the category buttons
        static const int kSandalOfRow[6] = {1, 0, 0, 3, 7, 0};
        DressLook L;
        int n = i % 10 + 1, row = i / 10;
        L.socks = row == 1 ? 1 : n;
        L.sandal = kSandalOfRow[row] ? kSandalOfRow[row] : n;
        bool onScreen = row == 5, narrowScreen = onScreen && n > 5;
        const Screen& S = narrowScreen ? narrow : tall;
        if (!onScreen) dollCrop(c, S, 340, 560, 125, 300, 125, 300, doll(S, L));
        else dollCrop(c, S, 340, 560, 125, 300, 125, 300, [&o, &S, L](cairo_t* cc) { dressupScene(o, cc, S, L); });
        caption(c, "s" + std::to_string(L.socks) + " / sh" + std::to_string(L.sandal) + (narrowScreen ? " @720" : ""));
    });
    reviewGrid(dir, "review-du-bracelets.png", 3, 5, 384, 108, [&](cairo_t* c, int i) {
        DressLook L;
        L.bracelet = i + 1;
        L.dress = 9;
        dollCrop(c, tall, 250, 430, 320, 90, 384, 108, doll(tall, L));
        caption(c, "bracelet " + std::to_string(i + 1));
    });
    reviewGrid(dir, "review-du-hands.png", 4, 3, 280, 290, [&](cairo_t* c, int i) {
        DressLook L;
        L.hand = i < 10 ? i + 1 : 1;
        L.hair = 9;
        const Screen& S = i < 10 ? tall : narrow;
        dollCrop(c, S, 180, 60, 560, 580, 280, 290, doll(S, L));
        caption(c, "hand " + std::to_string(L.hand) + (i < 10 ? "" : " @720"));
    });
    reviewGrid(dir, "review-du-jewels.png", 8, 4, 160, 264, [&](cairo_t* c, int i) {
        DressLook L;
        int n = i % 16 + 1;
        if (n > 15) return;
        L.hair = i < 16 ? 4 : 10;
        (i < 16 ? L.earring : L.necklace) = n;
        L.dress = i < 16 ? 1 : 7;
        dollCrop(c, tall, 330, 140, 145, 240, 160, 264, doll(tall, L));
        caption(c, (i < 16 ? "earring " : "necklace ") + std::to_string(n));
    });
    // the neck and chin close up: the body alone, and with a dress, a choker and a necklace
    reviewGrid(dir, "review-du-neck.png", 4, 1, 300, 300, [&](cairo_t* c, int i) {
        DressLook L;
        L.hair = 4;
        L.necklace = i == 2 ? 3 : i == 3 ? 1 : 0;
        if (i == 0)
            dollCrop(c, tall, 350, 240, 105, 105, 300, 300, [&](cairo_t* cc) {
                put(cc, tall, file(o, A::kDressupBody), 384, 512, 1, 1);
            });
        else dollCrop(c, tall, 350, 240, 105, 105, 300, 300, doll(tall, L));
        caption(c, i == 0 ? "body alone" : "necklace " + std::to_string(L.necklace));
    });
    // the make-up face carried over: every shadow, brow, eye colour, lipstick, cheek colour
    reviewGrid(dir, "review-du-face.png", 4, 5, 300, 285, [&](cairo_t* c, int i) {
        DressLook L;
        L.hair = 4;
        L.lips = i + 1;
        L.shadow = i % 10 + 1;
        L.glow = i % 10 + 1;
        L.brow = i % 5 + 1;
        L.lens = i % 5 + 1;
        L.eyeGlow = i % 4 == 1;
        L.cheekShine = i % 4 == 2;
        dollCrop(c, tall, 352, 180, 100, 95, 300, 285, doll(tall, L));
        caption(c, "lips " + std::to_string(L.lips) + " shadow " + std::to_string(L.shadow) + " cheek " +
                       std::to_string(L.glow));
    });
    reviewGrid(dir, "review-du-lashes.png", 5, 10, 285, 135, [&](cairo_t* c, int i) {
        int combo = (i / 10) * 5 + i % 5;  // rows in pairs: open, then closed
        bool closed = (i / 5) % 2 == 1;
        DressLook L;
        L.hair = 4;
        L.lashF = combo < 15 ? combo / 5 + 1 : 4;
        L.lashS = combo < 15 ? combo % 5 + 1 : combo - 14;
        dollCrop(c, tall, 355, 185, 95, 45, 285, 135, doll(tall, L, closed));
        caption(c, "lashes " + std::to_string(L.lashF) + "_" + std::to_string(L.lashS) + (closed ? " closed" : ""));
    });
    // the two shimmer layers are scaled (sx, sy): how they sit on the narrow window
    reviewGrid(dir, "review-du-shimmer.png", 4, 2, 300, 285, [&](cairo_t* c, int i) {
        DressLook L;
        L.hair = 4;
        L.shadow = i % 2 ? 0 : 3;
        L.glow = i % 2 ? 0 : 5;
        L.eyeGlow = i % 4 < 2;
        L.cheekShine = i % 4 >= 2;
        const Screen& S = i < 4 ? tall : narrow;
        dollCrop(c, S, 352, 180, 100, 95, 300, 285, doll(S, L));
        caption(c, std::string(L.eyeGlow ? "eye" : "cheek") + " shimmer" + (i < 4 ? "" : " @720"));
    });
    // the side panel with each category's first thumbnails, as the strip shows them scrolled to
    // the bottom (clipped to the scroll view), at both window shapes
    struct Strip {
        const char* pattern;
        int first;
        double firstY, step;  // first y as a fraction of the view's height, step in units
    };
    static const Strip kStrips[11] = {
        {A::kThumbDress, 1, 1 / 5.0, 150},      {A::kThumbTop, 1, 1 / 5.0, 150},
        {A::kThumbBottom, 1, 1 / 5.0, 150},     {A::kThumbSandal, 1, 1 / 7.0, 110},
        {A::kThumbBracelet, 0, 1 / 7.0, 110}, {A::kThumbHair, 1, 1 / 7.0, 150},
        {A::kThumbSocks, 1, 1 / 7.0, 110},      {A::kThumbEarring, 0, 1 / 7.0, 110},
        {A::kThumbHandItem, 0, 1 / 7.0, 110},    {A::kThumbNecklace, 0, 1 / 7.0, 110},
        {A::kThumbBackground, 1, 1 / 7.0, 110},
    };
    reviewGrid(dir, "review-du-strip.png", 11, 2, 130, 600, [&](cairo_t* c, int i) {
        const Screen& S = i < 11 ? tall : narrow;
        const Strip& st = kStrips[i % 11];
        double x0 = 640 * S.sx, top = (1024 - 864) * S.sy, h = 580 * S.sy;
        double k = std::min(130 / (S.W - x0), 600 / h);
        cairo_save(c);
        cairo_scale(c, k, k);
        cairo_translate(c, -x0, -top);
        put(c, S, file(o, fmt(A::kBackground, 1)), S.W / 2, S.H / 2, S.sx, S.sy);
        put(c, S, file(o, A::kSidePanel), 702 * S.sx, 574 * S.sy, S.sy, S.sy);
        double viewH = 481 * S.sy, viewB = 574 * S.sy - viewH / 2;
        cairo_rectangle(c, 712 * S.sx - 49 * S.sx, S.H - (viewB + viewH), 98 * S.sx, viewH);
        cairo_clip(c);
        double y = viewB + st.firstY * viewH;
        for (int n = st.first; n < st.first + 5; ++n, y += st.step * S.sy)
            put(c, S, file(o, fmt(st.pattern, n)), 712 * S.sx, y, S.sx, S.sx);
        cairo_restore(c);
        caption(c, std::string(i < 11 ? "" : "@720 ") + std::to_string(i % 11 + 1));
    });
    // whole screens at both window shapes, burst points marked
    DressLook looks[3];
    looks[0].hand = 1, looks[0].hair = 12, looks[0].bracelet = 6, looks[0].earring = 3, looks[0].necklace = 5;
    looks[1].top = 13, looks[1].bottom = 5, looks[1].hand = 5, looks[1].hair = 3, looks[1].bracelet = 5, looks[1].socks = 3,
    looks[1].sandal = 3;
    looks[2].dress = 2, looks[2].hand = 4, looks[2].hair = 6, looks[2].shadow = 2, looks[2].lips = 14, looks[2].glow = 3;
    reviewGrid(dir, "review-du-screens.png", 3, 2, 384, 640, [&](cairo_t* c, int i) {
        const Screen& S = i < 3 ? tall : narrow;
        double k = std::min(384 / S.W, 640 / S.H);
        cairo_scale(c, k, k);
        dressupScene(o, c, S, looks[i % 3], i % 3 + 4);
        for (auto p : {std::pair<double, double>{375, 197.5}, {280, 542}, {537, 553}, {391, 839}, {355.5, 785.5},
                       {449, 785.5}, {586, 570}, {401.5, 711}, {402, 504}, {402, 210}, {340, 530.5}, {408.5, 866.5}})
            marker(c, p.first * S.sx, S.H - p.second * S.sy);
    });
}

// Large review sheets for art work (not part of the pack): make-up heads with every hairstyle
// and face item, and dress-up dolls.
void writeReview(const std::string& dir) {
    auto grid = [&](const std::string& name, int cols, int rows, int cw, int ch,
                    const std::function<void(cairo_t*, int)>& cell) { reviewGrid(dir, name, cols, rows, cw, ch, cell); };
    grid("review-makeup-hair.png", 5, 3, 300, 380, [](cairo_t* c, int i) {
        cairo_scale(c, 0.5, 0.5);
        cairo_translate(c, -112, -60);
        MakeupLook L;
        L.hair = i + 1;
        L.earring = i + 1;
        L.necklace = i + 1;
        drawMakeupDoll(c, L);
    });
    // The back layers alone over the body: what shows around the neck and shoulders.
    grid("review-makeup-back.png", 6, 1, 300, 420, [](cairo_t* c, int i) {
        static const int backs[] = {3, 5, 7, 9, 12, 13};
        cairo_scale(c, 0.5, 0.5);
        cairo_translate(c, -112, -40);
        mkBody(c);
        mkHairBack(c, backs[i], 0);
        mkCloth(c);
    });
    grid("review-makeup-face.png", 5, 4, 300, 240, [](cairo_t* c, int i) {
        cairo_scale(c, 0.75, 0.75);
        cairo_translate(c, -212, -220);
        MakeupLook L;
        L.hair = 4;
        L.shadow = i % 10 + 1;
        L.lips = i + 1;
        L.glow = i % 10 + 1;
        L.brow = i % 5 + 1;
        L.lens = i % 5 + 1;
        L.lashF = i < 15 ? i / 5 + 1 : 4;
        L.lashS = i < 15 ? i % 5 + 1 : i - 14;
        drawMakeupDoll(c, L);
    });
    grid("review-dressup.png", 8, 2, 200, 420, [](cairo_t* c, int i) {
        cairo_scale(c, 0.5, 0.5);
        cairo_translate(c, -200, -80);
        DressLook L;
        L.dress = i + 1;
        L.hair = i + 1;
        L.hand = i % 10 + 1;
        L.bracelet = i + 1;
        L.earring = i + 1;
        L.necklace = i + 1;
        if (i == 15) L.dress = 0, L.top = 5, L.bottom = 7;
        duFigure(c, [&](cairo_t* cc) { drawDressupDoll(cc, L); });
    });
    grid("review-separates.png", 8, 2, 200, 420, [](cairo_t* c, int i) {
        cairo_scale(c, 0.5, 0.5);
        cairo_translate(c, -200, -80);
        DressLook L;
        L.top = i % 15 + 1;
        L.bottom = (i + 4) % 15 + 1;
        L.socks = i % 10 + 1;
        L.sandal = i % 10 + 1;
        duFigure(c, [&](cairo_t* cc) { drawDressupDoll(cc, L); });
    });
}

}  // namespace artgen

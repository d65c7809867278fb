// Screens and interface art: splash, title, backgrounds of the menus, the main-menu doll with
// its eye overlays, buttons, panels, hint hand, hue slider.
#include <cmath>

#include "doll.h"

#include "AssetNames.h"

namespace artgen {

namespace A = glimmer::assets;

namespace {

// Fills the current path and clears it, as cairo_fill does, so the caller can start the next shape
// at once; the colour stays set as the source.
void fillCol(cairo_t* cr, Col c) {
    set(cr, c);
    cairo_fill(cr);
}

// Scatters count sparkles over w x h, each on a faint glow 1.8 times its radius. One Rng feeds
// position, size and opacity in turn, so an extra draw inside the loop would move the sparkles
// that follow.
void sparkleField(cairo_t* cr, int w, int h, int count, uint64_t seed, double maxR) {
    Rng r(seed);
    for (int i = 0; i < count; ++i) {
        double x = r.range(0, w), y = r.range(0, h), rr = r.range(2, maxR);
        gloss(cr, x, y, rr * 1.8, rr * 1.8, 0.35);
        sparkle(cr, x, y, rr);
        fillCol(cr, alpha(pal::white, r.range(0.6, 1.0)));
    }
}

// Covers the whole 768 x 1024 canvas, so whatever was drawn before is lost: call it first. The
// gradient runs from top to bottom colour, and beams, blurred spots and sparkles go over it.
void roomBackground(cairo_t* cr, uint32_t top, uint32_t bottom, uint64_t seed) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 1024);
    Col a = hex(top), b = hex(bottom);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // soft light beams
    for (int i = 0; i < 5; ++i) {
        // Beams start 160 apart at the top and land 170 apart at the bottom, so they fan out a
        // little: the first runs from x 80..140 down to -20..40, the last from 720..780 to
        // 660..720.
        cairo_move_to(cr, 80 + i * 160, 0);
        cairo_line_to(cr, 140 + i * 160, 0);
        cairo_line_to(cr, 40 + i * 170, 1024);
        cairo_line_to(cr, -20 + i * 170, 1024);
        cairo_close_path(cr);
        fillCol(cr, alpha(pal::white, 0.06));
    }
    // bokeh
    Rng r(seed);
    for (int i = 0; i < 26; ++i)
        gloss(cr, r.range(0, 768), r.range(0, 1024), r.range(20, 60), r.range(20, 60), 0.22);
    // seed + 1 gives the sparkles a random sequence of their own; with the same seed they would
    // start from the numbers already used for the blurred spots.
    sparkleField(cr, 768, 1024, 40, seed + 1, 9);
}

// Draws the title in its own units around (cx, cy), then restores the caller's transform. The
// banner spans x -200 to 200 below the origin, the word stands on a baseline at y -20, and the
// crown reaches up to y -122. The order matters, since each part may overlap the one before.
void drawTitle(cairo_t* cr, double cx, double cy, double scale) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // ribbon banner
    cairo_new_path(cr);
    // Both long edges sag alike: with control points 30 lower than the ends, the middle drops by
    // three quarters of that. The top edge goes from 20 to 42.5 and the bottom edge from 70 to
    // 92.5, so the ribbon stays 50 high there.
    cairo_move_to(cr, -200, 20);
    cairo_curve_to(cr, -100, 50, 100, 50, 200, 20);
    cairo_line_to(cr, 200, 70);
    cairo_curve_to(cr, 100, 100, -100, 100, -200, 70);
    cairo_close_path(cr);
    shade(cr, hex(0xB04AD8), 20, 100, 3, 0.4);
    label(cr, "DOLL MAKEOVER", 0, 66, 26, pal::white, hex(0x6A1A8A), 4);
    // main word
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    const char* t = "Glimmerloft";
    cairo_text_extents_t e;
    cairo_set_font_size(cr, 76);
    cairo_text_extents(cr, t, &e);
    // Text width grows with the font size, so the ratio brings a word that is too wide down to
    // 390; min keeps a narrower one at 76. A width of 520 would give 76 x 390 / 520 = 57. The
    // extents are then measured again, because the centring and the crown use the final width.
    cairo_set_font_size(cr, 76 * std::min(1.0, 390 / e.width));  // fit 390 units
    cairo_text_extents(cr, t, &e);
    // Centres the ink, not the advance: subtracting x_bearing puts the leftmost ink at exactly
    // -width / 2.
    cairo_move_to(cr, -e.width / 2 - e.x_bearing, -20);
    cairo_text_path(cr, t);
    // The fill below uses up the path, and the highlight needs the same letters again as a clip.
    // The copy belongs to this function and must be destroyed after that.
    cairo_path_t* p = cairo_copy_path(cr);
    set(cr, hex(0x7A1A7A));
    cairo_set_line_width(cr, 14);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Outlines go from wide to narrow, each covering the middle of the last. The 14 wide stroke
    // reaches 7 outside the letters and the white one 3, which leaves a dark ring 4 wide around a
    // white one; the gradient fill then hides the inner halves.
    cairo_stroke_preserve(cr);
    set(cr, pal::white);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -90, 0, -10);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.75, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.35, 0.7);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.75, 0.2, 0.85);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The copied letters become the clip, so the pale band from y -90 to -60 lightens only the
    // letters. The inner save and restore drop the clip again; otherwise the crown and the
    // sparkles would be cut to the letters too.
    cairo_save(cr);
    cairo_append_path(cr, p);
    cairo_clip(cr);
    cairo_rectangle(cr, -300, -90, 600, 30);
    fillCol(cr, alpha(pal::white, 0.35));
    cairo_restore(cr);
    cairo_path_destroy(p);
    // crown over the first letter and sparkles
    cairo_new_path(cr);
    // Placed from the measured width, so the crown follows the first letter if the word or its
    // size changes. At a width of 390 its centre is at x -177, 18 inside the left edge of the ink.
    double kx = -e.width / 2 + 18, ky = -100;
    cairo_move_to(cr, kx - 26, ky + 16);
    cairo_line_to(cr, kx - 30, ky - 14);
    cairo_line_to(cr, kx - 12, ky);
    cairo_line_to(cr, kx, ky - 22);
    cairo_line_to(cr, kx + 12, ky);
    cairo_line_to(cr, kx + 30, ky - 14);
    cairo_line_to(cr, kx + 26, ky + 16);
    cairo_close_path(cr);
    shade(cr, pal::gold, ky - 22, ky + 16, 2.5, 0.45);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, kx - 20 + i * 20, ky + 8, 3.5, 0, 2 * M_PI);
        fillCol(cr, i == 1 ? hex(0xFF4FA0) : hex(0x60C8FF));
    }
    // Each sparkle is drawn twice at the same point, yellow at 16 and then white at 8, which gives
    // it a bright core.
    for (auto pt : {std::pair<double, double>{185, -95}, {-190, -10}, {150, 10}, {60, -110}}) {
        sparkle(cr, pt.first, pt.second, 16);
        fillCol(cr, hex(0xFFF6B0));
        sparkle(cr, pt.first, pt.second, 8);
        fillCol(cr, pal::white);
    }
    cairo_restore(cr);
}

// Round button with a white rim.
void roundButton(cairo_t* cr, double cx, double cy, double r, Col tint) {
    // The shadow goes first, so the button covers all but its rim. Moved down by 0.1 r and 1.05 r
    // in radius, it reaches 0.15 r below the button but doesn't show above it.
    softShadow(cr, cx, cy + r * 0.1, r * 1.05, r * 1.05, 0.3);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    buttonFill(cr, tint, cy - r, cy + r, r * 0.1);
    gloss(cr, cx, cy - r * 0.5, r * 0.6, r * 0.25, 0.5);
}

// Builds a square picture with a centred button and calls icon last, so it lies over the gloss.
// The icon gets the button's centre and radius and scales by them, which is why one icon serves
// several sizes. At fill 0.42 an 88 pixel picture has radius 36.96, leaving about 7 pixels each
// side for the shadow. icon runs before this returns, so it may capture the caller's locals by
// reference.
Surf roundButtonSurf(int size, Col tint, const std::function<void(cairo_t*, double, double, double)>& icon,
                     double fill = 0.42) {
    Surf s(size, size);
    Ctx c(s);
    double r = size * fill;
    roundButton(c, size / 2.0, size / 2.0, r, tint);
    icon(c, size / 2.0, size / 2.0, r);
    return s;
}

// Strokes first and fills over it, so only the outer half of the line shows: a width w looks w / 2
// wide and the shape keeps its size. Where parts of one path overlap, the fill also hides the
// lines between them. The path is empty afterwards.
void iconOutline(cairo_t* cr, Col fill, Col line, double w) {
    set(cr, line);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    set(cr, fill);
    cairo_fill(cr);
}

// Coordinates are fractions of r around (x, y). The roof overhangs the walls by 0.17 r on each
// side, and the door ends at 0.5 r, exactly on the floor line.
void houseIcon(cairo_t* cr, double x, double y, double r, Col line) {
    cairo_new_path(cr);
    cairo_move_to(cr, x - r * 0.62, y - r * 0.02);
    cairo_line_to(cr, x, y - r * 0.6);
    cairo_line_to(cr, x + r * 0.62, y - r * 0.02);
    cairo_line_to(cr, x + r * 0.45, y - r * 0.02);
    cairo_line_to(cr, x + r * 0.45, y + r * 0.5);
    cairo_line_to(cr, x - r * 0.45, y + r * 0.5);
    cairo_line_to(cr, x - r * 0.45, y - r * 0.02);
    cairo_close_path(cr);
    iconOutline(cr, pal::white, line, r * 0.12);
    cairo_new_path(cr);
    roundRect(cr, x - r * 0.13, y + r * 0.15, r * 0.26, r * 0.35, 3);
    fillCol(cr, line);
}

// Two note heads, stems and a slanting beam form one path, so iconOutline draws a single outline
// around them. Each stem stands on the right edge of its head; move a head and its stem has to
// move as well.
void noteIcon(cairo_t* cr, double x, double y, double r, Col line, bool off) {
    cairo_new_path(cr);
    ellipse(cr, x - r * 0.28, y + r * 0.32, r * 0.2, r * 0.15);
    ellipse(cr, x + r * 0.3, y + r * 0.2, r * 0.2, r * 0.15);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - r * 0.12, y + r * 0.32);
    cairo_line_to(cr, x - r * 0.12, y - r * 0.45);
    cairo_line_to(cr, x + r * 0.46, y - r * 0.57);
    cairo_line_to(cr, x + r * 0.46, y + r * 0.2);
    cairo_line_to(cr, x + r * 0.38, y + r * 0.2);
    cairo_line_to(cr, x + r * 0.38, y - r * 0.33);
    cairo_line_to(cr, x - r * 0.04, y - r * 0.23);
    cairo_line_to(cr, x - r * 0.04, y + r * 0.32);
    cairo_close_path(cr);
    iconOutline(cr, pal::white, line, r * 0.1);
    if (off) {
        // The slash is stroked twice along one path, kept by the first stroke: white at 0.24 r,
        // then red at 0.13 r. That leaves a white edge of 0.055 r on both sides, about 2 pixels on
        // an 88 pixel button.
        cairo_move_to(cr, x - r * 0.6, y - r * 0.6);
        cairo_line_to(cr, x + r * 0.6, y + r * 0.6);
        set(cr, pal::white);
        cairo_set_line_width(cr, r * 0.24);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
        set(cr, hex(0xE53950));
        cairo_set_line_width(cr, r * 0.13);
        cairo_stroke(cr);
    }
}

void gearIcon(cairo_t* cr, double x, double y, double r, Col line) {
    cairo_new_path(cr);
    const int T = 8;
    // Four points make one tooth, 32 in all at steps of 11.25 degrees: two on the outer radius,
    // two on the inner. For the first tooth the tip runs from 0 to 11.25 degrees, the flank falls
    // until 22.5, the gap lasts until 33.75 and the next flank rises to 45.
    for (int i = 0; i < T * 4; ++i) {
        double a = i * 2 * M_PI / (T * 4);
        double rr = (i % 4 < 2) ? r * 0.62 : r * 0.46;
        double px = x + std::cos(a) * rr, py = y + std::sin(a) * rr;
        if (!i) cairo_move_to(cr, px, py);
        else cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hole runs against the direction of the teeth. Under cairo's default winding rule the two
    // cancel, so the centre stays unfilled and the button shows through; a plain cairo_arc would
    // be filled over.
    cairo_arc_negative(cr, x, y, r * 0.2, 2 * M_PI, 0);
    iconOutline(cr, pal::white, line, r * 0.1);
}

void eyeIcon(cairo_t* cr, double x, double y, double r, Col line) {
    cairo_new_path(cr);
    cairo_move_to(cr, x - r * 0.65, y);
    // A curve bulges to three quarters of its control points' distance, so the eye is 0.375 r high
    // above and below its centre line, not 0.5 r.
    cairo_curve_to(cr, x - r * 0.3, y - r * 0.5, x + r * 0.3, y - r * 0.5, x + r * 0.65, y);
    cairo_curve_to(cr, x + r * 0.3, y + r * 0.5, x - r * 0.3, y + r * 0.5, x - r * 0.65, y);
    cairo_close_path(cr);
    iconOutline(cr, pal::white, line, r * 0.1);
    // No cairo_new_path is needed: iconOutline and fillCol end with a fill, which leaves the path
    // empty. With a point left over, cairo_arc would first draw a line from it to the circle.
    cairo_arc(cr, x, y, r * 0.22, 0, 2 * M_PI);
    fillCol(cr, line);
    cairo_arc(cr, x - r * 0.07, y - r * 0.08, r * 0.07, 0, 2 * M_PI);
    fillCol(cr, pal::white);
}

void shareIcon(cairo_t* cr, double x, double y, double r, Col line) {
    double p[3][2] = {{x + r * 0.35, y - r * 0.38}, {x - r * 0.38, y}, {x + r * 0.35, y + r * 0.38}};
    // The links come before the dots, so the dots cover the line ends and the bend in the middle.
    cairo_move_to(cr, p[0][0], p[0][1]);
    cairo_line_to(cr, p[1][0], p[1][1]);
    cairo_line_to(cr, p[2][0], p[2][1]);
    set(cr, pal::white);
    cairo_set_line_width(cr, r * 0.2);
    cairo_stroke(cr);
    for (auto& q : p) {
        cairo_new_path(cr);
        cairo_arc(cr, q[0], q[1], r * 0.2, 0, 2 * M_PI);
        iconOutline(cr, pal::white, line, r * 0.08);
    }
}

// The arrow and the tray are outlined separately; the arrow's tip stops 0.06 r above the tray.
void saveIcon(cairo_t* cr, double x, double y, double r, Col line) {
    cairo_new_path(cr);
    cairo_move_to(cr, x - r * 0.14, y - r * 0.55);
    cairo_line_to(cr, x + r * 0.14, y - r * 0.55);
    cairo_line_to(cr, x + r * 0.14, y - r * 0.05);
    cairo_line_to(cr, x + r * 0.36, y - r * 0.05);
    cairo_line_to(cr, x, y + r * 0.32);
    cairo_line_to(cr, x - r * 0.36, y - r * 0.05);
    cairo_line_to(cr, x - r * 0.14, y - r * 0.05);
    cairo_close_path(cr);
    iconOutline(cr, pal::white, line, r * 0.1);
    cairo_new_path(cr);
    roundRect(cr, x - r * 0.55, y + r * 0.38, r * 1.1, r * 0.16, 3);
    iconOutline(cr, pal::white, line, r * 0.08);
}

void starIcon(cairo_t* cr, double x, double y, double r, Col line) {
    cairo_new_path(cr);
    star(cr, x, y + r * 0.05, r * 0.62, r * 0.28, 5);
    iconOutline(cr, hex(0xFFE25A), line, r * 0.1);
}

void moreIcon(cairo_t* cr, double x, double y, double r, Col line) {
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so i = 2 is the lower left tile. Tiles are
        // 0.36 r wide with centres 0.48 r apart; of the 0.12 r gap the two visible outlines take
        // 0.04 r each.
        double px = x + ((i % 2) ? 0.24 : -0.24) * r, py = y + ((i / 2) ? 0.24 : -0.24) * r;
        cairo_new_path(cr);
        roundRect(cr, px - r * 0.18, py - r * 0.18, r * 0.36, r * 0.36, r * 0.08);
        iconOutline(cr, pal::white, line, r * 0.08);
    }
}

void pointingHand(cairo_t* cr) {
    // 100 x 120 picture; the index fingertip at (50, 116), pointing down
    cairo_new_path(cr);
    // cuff
    roundRect(cr, 24, 4, 56, 26, 10);
    shade(cr, hex(0xFF70B0), 4, 30, 2.5);
    for (int i = 0; i < 5; ++i) {
        // Angles 0 to pi are the lower half of a circle with y down. The arcs share one path, and
        // cairo joins each to the next along y 30, so they fill as one scalloped hem hanging from
        // the cuff.
        cairo_arc(cr, 28 + i * 12, 30, 7, 0, M_PI);
    }
    set(cr, pal::white);
    cairo_fill(cr);
    // fist with the index finger out
    cairo_new_path(cr);
    // The hand's parts overlap on purpose and stay together in one path for paintUnion, which is
    // handed the outline and a painter. That painter uses cairo_paint, which has no bounds of its
    // own. The finger's corner radius, 8.5, is half its width of 17, which makes the tip fully
    // round.
    roundRect(cr, 26, 30, 50, 44, 18);      // back of the hand
    roundRect(cr, 42, 56, 17, 62, 8.5);      // index finger
    ellipse(cr, 72, 52, 9, 15);              // thumb
    paintUnion(cr, darken(pal::skinLine, 0.1), 1.6, [&] {
        cairo_pattern_t* g = cairo_pattern_create_linear(24, 0, 80, 0);
        Col a = lighten(pal::skin, 0.3), b = pal::skinShade;
        cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    });
    // folded fingers and the nail
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, 30, 50 + i * 10);
        cairo_curve_to(cr, 34, 47 + i * 10, 38, 47 + i * 10, 42, 50 + i * 10);
    }
    set(cr, alpha(pal::skinLine, 0.8));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    ellipse(cr, 50.5, 108, 5, 6);
    set(cr, hex(0xFF9AC8));
    cairo_fill(cr);
    // a little motion sparkle
    sparkle(cr, 78, 100, 9);
    set(cr, hex(0xFFE27A));
    cairo_fill(cr);
}

}  // namespace

// The main-menu doll: the dress-up figure scaled into a 520 x 620 picture whose eyes sit at
// (259, 513) in its own bottom-left coordinates.
constexpr int kMenuDollW = 520, kMenuDollH = 620;
constexpr double kMenuK = 0.81;
// Read from the last call to the first: a canvas point is taken relative to the head's centre,
// scaled, then moved to (259, 107), since 620 - 513 = 107. The picture's last row is canvas y
// 216.1 + 513 / 0.81, about 849, and lower parts of the figure are cut off.
static void menuDollXf(cairo_t* cr) {
    cairo_translate(cr, 259, kMenuDollH - 513);
    cairo_scale(cr, kMenuK, kMenuK);
    cairo_translate(cr, -kDressupHead.cx, -kDressupHead.cy);
}
static DressLook menuLook() {
    DressLook L;
    // A slim gown and empty hands: the doll stands near the right edge, and at 720 x 1280 only
    // about 156 of its pixels right of the centre stay in the window.
    L.hair = 3;
    L.dress = 3;
    L.necklace = 1;
    L.earring = 1;
    L.hand = 0;
    L.lips = 8;
    L.glow = 1;
    // The eyes are left out of the doll because registerUi writes them as separate open and closed
    // pictures to lay over it. Drawn here too, they would show around the closed ones.
    L.withEyes = false;
    return L;
}

// Only queues work: each job runs later on a pool thread, in no fixed order relative to the
// others. The lambdas capture nothing and draw on surfaces of their own, so keep locals of this
// function and shared mutable state out of them.
void registerUi(std::vector<Job>& jobs) {
    addJob(jobs, [](Output& o) {
        // The splash: its first row is stretched up to the top of a window taller than 9:16, so
        // nothing but the background's vertical stripes may touch it.
        Surf s(kCanvasW, kCanvasH);
        Ctx c(s);
        roomBackground(c, 0xFFB8E0, 0xB070E0, 11);
        drawTitle(c, 384, 250, 1.3);
        // the doll's face in a soft glow
        gloss(c, 384, 690, 250, 250, 0.5);
        cairo_save(c);
        cairo_translate(c, 384, 660);
        cairo_scale(c, 0.78, 0.78);
        MakeupLook L;
        L.hair = 3;
        L.lips = 8;
        L.glow = 1;
        L.earring = 1;
        // Has to be the last step before drawing: it moves the head's centre, the x and y of
        // kMakeupHead, to the origin. With the calls above, the point between the eyes lands at
        // (384, 660) at 0.78 of its size.
        cairo_translate(c, -412, -394);
        drawMakeupDoll(c, L);
        cairo_restore(c);
        // Drawn after the restore, so it's in picture pixels and lies over the doll's shoulders;
        // the tinted band keeps the white text readable.
        cairo_rectangle(c, 0, 900, 768, 124);
        set(c, alpha(hex(0x7A1A8A), 0.35));
        cairo_fill(c);
        label(c, "loading...", 384, 950, 30, pal::white, hex(0x7A1A8A), 4);
        o.png(A::kSplash, s);
    });
    addJob(jobs, [](Output& o) {
        {
            Surf s(kCanvasW, kCanvasH);
            Ctx c(s);
            roomBackground(c, 0xFFA8D8, 0x9A60E0, 21);
            // a spotlight on the doll (right)
            cairo_new_path(c);
            // The cone widens from 120 to 460, but its middle stays at x 560, the centre of the
            // stage circle drawn below. Move them together.
            cairo_move_to(c, 500, 0);
            cairo_line_to(c, 620, 0);
            cairo_line_to(c, 790, 1000);
            cairo_line_to(c, 330, 1000);
            cairo_close_path(c);
            cairo_pattern_t* sg = cairo_pattern_create_linear(0, 0, 0, 1000);
            cairo_pattern_add_color_stop_rgba(sg, 0, 1, 1, 1, 0.32);
            cairo_pattern_add_color_stop_rgba(sg, 1, 1, 1, 1, 0.05);
            cairo_set_source(c, sg);
            cairo_fill(c);
            cairo_pattern_destroy(sg);
            // curtains at both edges, with a valance
            for (int side : {0, 1}) {
                cairo_new_path(c);
                // One outline serves both curtains: x is measured from the edge, and dir turns it
                // inwards. An offset of 110 is x 110 on the left and 658 on the right.
                double x0 = side ? 768 : 0, dir = side ? -1 : 1;
                cairo_move_to(c, x0, 0);
                cairo_line_to(c, x0 + dir * 110, 0);
                cairo_curve_to(c, x0 + dir * 70, 300, x0 + dir * 20, 420, x0 + dir * 60, 620);
                cairo_curve_to(c, x0 + dir * 30, 780, x0 + dir * 20, 900, x0 + dir * 40, 1024);
                cairo_line_to(c, x0, 1024);
                cairo_close_path(c);
                shade(c, hex(0xC0308A), 0, 1024, 3, 0.3);
                // The folds draw together as the curtain narrows: at the top they are 26 apart, at
                // 26, 52 and 78 inside its 110, and at the bottom 10 apart, at 10, 20 and 30
                // inside its 40.
                for (int k = 1; k < 4; ++k) {
                    cairo_move_to(c, x0 + dir * 26 * k, 0);
                    cairo_curve_to(c, x0 + dir * 22 * k, 300, x0 + dir * 8 * k, 600, x0 + dir * 10 * k, 1024);
                    set(c, alpha(darken(hex(0xC0308A), 0.35), 0.45));
                    cairo_set_line_width(c, 3);
                    cairo_stroke(c);
                }
                cairo_new_path(c);
                // Sits on the curtain's edge at y 620, where the two curves of the outline meet,
                // and comes after the folds so that it covers them.
                cairo_arc(c, x0 + dir * 60, 620, 12, 0, 2 * M_PI);
                shadeRadial(c, pal::gold, x0 + dir * 60, 620, 12, 1.5);
            }
            cairo_new_path(c);
            cairo_move_to(c, 0, 0);
            cairo_line_to(c, 768, 0);
            cairo_line_to(c, 768, 40);
            // Eight scallops of 96 make exactly 768, so the last one ends at (0, 40) and the path
            // closes up the left edge. Control points at 80 make them hang down to y 70. The
            // valance is painted after the curtains to cover their upper ends.
            for (int k = 0; k < 8; ++k) {
                double xa = 768 - k * 96.0;
                cairo_curve_to(c, xa - 20, 80, xa - 76, 80, xa - 96, 40);
            }
            cairo_close_path(c);
            shade(c, hex(0xD0409A), 0, 80, 3, 0.3);
            // a stage circle for the doll
            softShadow(c, 560, 1000, 230, 40, 0.35);
            cairo_new_path(c);
            ellipse(c, 560, 1000, 220, 36);
            set(c, alpha(pal::white, 0.35));
            cairo_fill(c);
            // JPEG stores no transparency; nothing is lost, because roomBackground has painted the
            // whole canvas opaque.
            o.jpg(A::kMenuBackground, s, 90);
        }
        {
            Surf s(kCanvasW, kCanvasH);
            Ctx c(s);
            roomBackground(c, 0xB8E0FF, 0xF0A0D8, 31);
            // two soft spotlights behind the two choice buttons
            gloss(c, 167, 1024 - 924, 220, 160, 0.55);
            gloss(c, 317, 1024 - 352, 260, 200, 0.55);
            // a clothes rail with dresses (top right)
            cairo_new_path(c);
            cairo_move_to(c, 420, 150);
            cairo_line_to(c, 750, 150);
            set(c, hex(0xC9A0D8));
            cairo_set_line_width(c, 10);
            cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(c);
            for (int k = 0; k < 3; ++k) {
                double x = 470 + k * 110;
                cairo_arc(c, x, 140, 10, M_PI, 2 * M_PI);
                set(c, hex(0x9A70B0));
                cairo_set_line_width(c, 3);
                cairo_stroke(c);
                cairo_save(c);
                cairo_translate(c, x, 150);
                cairo_scale(c, 0.42, 0.42);
                // Brings the dress-up canvas point (402.25, 318), on the doll's centre line just
                // below the base of its neck, to (x, 150), so each dress hangs from the rail at
                // its neckline.
                cairo_translate(c, -402.25, -318);
                int dn[3] = {1, 9, 6};
                // The back of the dress first, then the front over it; in the other order the back
                // would cover the front.
                duDress(c, dn[k], false);
                duDress(c, dn[k], true);
                cairo_restore(c);
            }
            // a dressing table with a mirror and cosmetics (bottom right)
            cairo_new_path(c);
            ellipse(c, 640, 640, 100, 120);
            set(c, hex(0xFFE7A8));
            cairo_fill(c);
            // The glass is 16 smaller in both radii than the golden ellipse under it, which leaves
            // an even frame. The frame's lowest point, 640 + 120, meets the table top at y 760.
            ellipse(c, 640, 640, 84, 104);
            cairo_pattern_t* mg = cairo_pattern_create_linear(0, 540, 0, 740);
            cairo_pattern_add_color_stop_rgb(mg, 0, 0.88, 0.96, 1);
            cairo_pattern_add_color_stop_rgb(mg, 1, 0.72, 0.85, 0.98);
            cairo_set_source(c, mg);
            cairo_fill(c);
            cairo_pattern_destroy(mg);
            gloss(c, 610, 600, 30, 50, 0.6);
            cairo_new_path(c);
            roundRect(c, 500, 760, 268, 40, 14);
            shade(c, hex(0xF6B8DA), 760, 800, 3, 0.3);
            cairo_new_path(c);
            cairo_rectangle(c, 520, 800, 228, 224);
            shade(c, hex(0xE890C8), 800, 1024, 3, 0.3);
            for (int k = 0; k < 3; ++k) {
                cairo_new_path(c);
                // The middle drawer sits 70 lower than its neighbours, and the knob below repeats
                // the same term to stay centred. The shading runs from 836 to 980 for all three,
                // so the lower drawer takes a later part of it.
                roundRect(c, 540 + k * 70, 836 + (k % 2) * 70, 50, 40, 8);
                shade(c, hex(0xF6B8DA), 836, 980, 2, 0.3);
                cairo_arc(c, 565 + k * 70, 856 + (k % 2) * 70, 5, 0, 2 * M_PI);
                set(c, pal::gold);
                cairo_fill(c);
            }
            // lipstick and a perfume bottle on the table
            cairo_new_path(c);
            // Ends at 716 + 44 = 760, the top of the table; the bottle ends there as well. Both
            // are painted after the table so that they stand on it.
            roundRect(c, 560, 716, 22, 44, 4);
            shade(c, pal::gold, 716, 760, 1.5);
            cairo_move_to(c, 562, 716);
            cairo_line_to(c, 562, 694);
            cairo_line_to(c, 580, 684);
            cairo_line_to(c, 580, 716);
            cairo_close_path(c);
            shade(c, hex(0xE3203C), 684, 716, 1.5);
            cairo_new_path(c);
            roundRect(c, 690, 700, 46, 60, 16);
            shade(c, hex(0xB58AF0), 700, 760, 2);
            roundRect(c, 704, 684, 18, 18, 4);
            shade(c, pal::gold, 684, 702, 1.5);
            o.jpg(A::kOptionBackground, s, 90);
        }
    });
    addJob(jobs, [](Output& o) {
        // Sized for its corner at both window shapes: the intro turns it twice while its elastic
        // ease overshoots to about 1.19, so its half-width must also fit above it.
        Surf s(328, 172);
        Ctx c(s);
        // At 0.72 the banner is 288 wide, from x 20 to 308, the crown's top is near y 9 and the
        // ribbon's lowest point near y 164. A larger scale or a shifted centre soon cuts something
        // off at 328 x 172.
        drawTitle(c, 164, 97, 0.72);
        o.png(A::kTitle, s);
    });
    addJob(jobs, [](Output& o) {
        DressLook L = menuLook();
        {
            Surf s(kMenuDollW, kMenuDollH);
            Ctx c(s);
            menuDollXf(c);
            drawDressupDoll(c, L);
            o.png(A::kMenuDoll, s);
        }
        // overlays: drawn with the same transform, cut out around their anchor points
        auto overlay = [&](bool open, double anchorY) {
            // Drawn at full size through the doll's own transform and only then cropped, so the
            // eyes match the face to the pixel without separate numbers for their size or place.
            Surf big(kMenuDollW, kMenuDollH);
            {
                Ctx c(big);
                menuDollXf(c);
                duFace(c, [&](cairo_t* cc) {
                    // The closed version holds lashes only; the doll's skin below has to show
                    // through the rest of the picture.
                    if (open) {
                        drawEyeWhites(cc);
                        drawIris(cc, 1);
                    }
                    drawLashes(cc, 1, 1, open);
                });
            }
            const int W = 120, H = 60;
            // The anchor is the crop's centre, counted from the bottom. 513 gives cy 107 and rows
            // 77 to 136; 512 gives 108 and rows 78 to 137. The closed picture is thus cut one row
            // lower and must be placed one unit lower to line up with the doll.
            int cx = 259, cy = kMenuDollH - int(anchorY);
            return crop(big, {cx - W / 2, cy - H / 2, W, H});
        };
        o.png(A::kMenuEyesOpen, overlay(true, 513));
        o.png(A::kMenuEyesClosed, overlay(false, 512));
    });
    addJob(jobs, [](Output& o) {
        Col line = hex(0x8A2A7A);
        o.png(A::kBtnPlay, roundButtonSurf(220, hex(0xFF4FA0), [&](cairo_t* c, double x, double y, double r) {
                  cairo_new_path(c);
                  // The triangle sits above the middle, from -0.5 r to 0.4 r, to leave room for
                  // the word at 0.62 r.
                  cairo_move_to(c, x - r * 0.28, y - r * 0.5);
                  cairo_line_to(c, x + r * 0.5, y - r * 0.05);
                  cairo_line_to(c, x - r * 0.28, y + r * 0.4);
                  cairo_close_path(c);
                  iconOutline(c, pal::white, line, r * 0.08);
                  label(c, "PLAY", x, y + r * 0.62, r * 0.26, pal::white, line, 5);
              }));
        o.png(A::kBtnRate, roundButtonSurf(88, hex(0xF2A020), [&](cairo_t* c, double x, double y, double r) { starIcon(c, x, y, r, hex(0x9A5A10)); }));
        o.png(A::kBtnMore, roundButtonSurf(88, hex(0x40A8F0), [&](cairo_t* c, double x, double y, double r) { moreIcon(c, x, y, r, hex(0x1A5A9A)); }));
        // On and off differ in tint as well as in the slash, so the state can be told from the
        // colour alone. The in-scene menu repeats the pair at 92 pixels.
        o.png(A::kBtnMusicOn, roundButtonSurf(88, hex(0x8A5AE8), [&](cairo_t* c, double x, double y, double r) { noteIcon(c, x, y, r, hex(0x4A2A8A), false); }));
        o.png(A::kBtnMusicOff, roundButtonSurf(88, hex(0x9A8AB0), [&](cairo_t* c, double x, double y, double r) { noteIcon(c, x, y, r, hex(0x4A3A6A), true); }));

        // in-scene menu (files)
        o.png(A::kMenuItemSettings, roundButtonSurf(92, hex(0xB05AE0), [&](cairo_t* c, double x, double y, double r) { gearIcon(c, x, y, r, hex(0x5A2A8A)); }));
        o.png(A::kMenuItemHome, roundButtonSurf(92, hex(0xFF5FA0), [&](cairo_t* c, double x, double y, double r) { houseIcon(c, x, y, r, hex(0x9A2A5A)); }));
        o.png(A::kMenuItemMusicOn, roundButtonSurf(92, hex(0x8A5AE8), [&](cairo_t* c, double x, double y, double r) { noteIcon(c, x, y, r, hex(0x4A2A8A), false); }));
        o.png(A::kMenuItemMusicOff, roundButtonSurf(92, hex(0x9A8AB0), [&](cairo_t* c, double x, double y, double r) { noteIcon(c, x, y, r, hex(0x4A3A6A), true); }));
        o.png(A::kMenuItemSave, roundButtonSurf(92, hex(0x30B890), [&](cairo_t* c, double x, double y, double r) { saveIcon(c, x, y, r, hex(0x14684A)); }));
        o.png(A::kMenuItemShare, roundButtonSurf(92, hex(0x3A8AF0), [&](cairo_t* c, double x, double y, double r) { shareIcon(c, x, y, r, hex(0x1A4A8A)); }));
        o.png(A::kMenuItemPreview, roundButtonSurf(92, hex(0xF09A30), [&](cairo_t* c, double x, double y, double r) { eyeIcon(c, x, y, r, hex(0x8A4A10)); }));
        o.png(A::kBtnNext, roundButtonSurf(64, hex(0xFF6FB0), [&](cairo_t* c, double x, double y, double r) {
                  cairo_new_path(c);
                  cairo_move_to(c, x - r * 0.4, y - r * 0.16);
                  cairo_line_to(c, x + r * 0.05, y - r * 0.16);
                  cairo_line_to(c, x + r * 0.05, y - r * 0.45);
                  cairo_line_to(c, x + r * 0.55, y);
                  cairo_line_to(c, x + r * 0.05, y + r * 0.45);
                  cairo_line_to(c, x + r * 0.05, y + r * 0.16);
                  cairo_line_to(c, x - r * 0.4, y + r * 0.16);
                  cairo_close_path(c);
                  iconOutline(c, pal::white, hex(0x9A2A6A), r * 0.1);
              }));
        // A fill of 0.44 in place of 0.42 gains the small button a little size: radius 21.1
        // instead of 20.2 at 48 pixels.
        o.png(A::kBtnOptionHome, roundButtonSurf(48, hex(0xFF5FA0), [&](cairo_t* c, double x, double y, double r) { houseIcon(c, x, y, r, hex(0x9A2A5A)); }, 0.44));
    });
    addJob(jobs, [](Output& o) {
        // the two choice buttons of the option screen: a framed picture with a label
        auto choice = [](int W, int H, Col tint, const std::string& text, const std::function<void(cairo_t*)>& pic,
                         double sx0, double sy0, double sw, double sh) {
            Surf s(W, H);
            Ctx c(s);
            softShadow(c, W / 2.0, H / 2.0 + 6, W / 2.0 - 6, H / 2.0 - 6, 0.35);
            roundRect(c, 8, 6, W - 16, H - 16, 34);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, H);
            Col a = lighten(tint, 0.75), b = lighten(tint, 0.25);
            cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
            cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
            cairo_set_source(c, g);
            cairo_fill_preserve(c);
            cairo_pattern_destroy(g);
            set(c, pal::white);
            cairo_set_line_width(c, 8);
            cairo_stroke(c);
            cairo_save(c);
            // The clip is set before fitInto, while units are still pixels, so the picture stays
            // within the rounded window. The restore ends both clip and mapping; the label below
            // depends on that.
            roundRect(c, 16, 14, W - 32, H - 74, 26);
            cairo_clip(c);
            fitInto(c, sx0, sy0, sw, sh, 16, 14, W - 32, H - 74);
            pic(c);
            cairo_restore(c);
            cairo_new_path(c);
            // The pill starts 6 pixels above the window's lower edge, at H - 66 against H - 60,
            // and overlaps the picture. Its middle is H - 41, where the text goes.
            roundRect(c, 24, H - 66, W - 48, 50, 25);
            cairo_set_source_rgb(c, tint.r, tint.g, tint.b);
            cairo_fill_preserve(c);
            set(c, pal::white);
            cairo_set_line_width(c, 4);
            cairo_stroke(c);
            label(c, text, W / 2.0, H - 41, 30, pal::white, darken(tint, 0.45), 5);
            return s;
        };
        o.png(A::kBtnOptionDressup,
              // three dresses on hangers along a rail: the picture is wide and short, a whole
              // doll would shrink to a speck in it
              choice(288, 172, hex(0x9A5AE8), "DRESS UP", [](cairo_t* c) {
                  cairo_new_path(c);
                  cairo_move_to(c, 12, 14);
                  cairo_line_to(c, 348, 14);
                  set(c, hex(0xB890D0));
                  cairo_set_line_width(c, 8);
                  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
                  cairo_stroke(c);
                  const int dn[3] = {1, 9, 6};
                  for (int k = 0; k < 3; ++k) {
                      // Centres at 66, 180 and 294 spread the three hangers evenly over the 360
                      // wide picture, with 66 left on both sides.
                      double x = 66 + k * 114;
                      cairo_new_path(c);
                      cairo_arc(c, x, 12, 8, M_PI, 2 * M_PI);
                      // Carries on from the arc's end at (x + 8, 12), so the hook and its neck are
                      // one line down to the hanger's peak at (x, 24), where both arms meet as
                      // well.
                      cairo_move_to(c, x + 8, 12);
                      cairo_line_to(c, x, 24);
                      cairo_move_to(c, x - 26, 34);
                      cairo_line_to(c, x, 24);
                      cairo_line_to(c, x + 26, 34);
                      set(c, hex(0x8A5AA8));
                      cairo_set_line_width(c, 3);
                      cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
                      cairo_stroke(c);
                      cairo_save(c);
                      cairo_translate(c, x, 26);
                      cairo_scale(c, 0.3, 0.3);
                      cairo_translate(c, -402.25, -318);
                      duDress(c, dn[k], false);
                      duDress(c, dn[k], true);
                      cairo_restore(c);
                  }
              }, 0, 0, 360, 138));
        o.png(A::kBtnOptionMakeup,
              choice(360, 260, hex(0xFF4FA0), "MAKE UP", [](cairo_t* c) {
                  MakeupLook L;
                  L.hair = 7;
                  L.shadow = 2;
                  L.lips = 12;
                  L.glow = 3;
                  L.earring = 4;
                  L.lashF = 2;
                  L.lashS = 2;
                  drawMakeupDoll(c, L);
              }, 412 - 230, 394 - 230, 460, 320));
    });
    addJob(jobs, [](Output& o) {
        {
            // Placed at (384, 87) and scaled by (sx, sy): rows 0..217 show on a 3:4 window, the
            // buttons straddle the rim at row 59, and the band below them is a ribbon over a
            // quilted cushion. From row 160 down everything repeats every kPanelBottomRepeatRows
            // rows (the corners lie below the picture, the dashes divide the period), so the
            // last rows laid under the picture on a tall window carry the cushion on seamlessly.
            const int W = 768, H = 260, P = A::kPanelBottomRepeatRows;
            static_assert(A::kPanelBottomRepeatRows % 17 == 0, "the rim's dashes (10 + 7) must divide the period");
            Surf s(W, H);
            Ctx c(s);
            // 600 high from y 44, far beyond the 260 rows of the picture: only the upper corners
            // show and the sides run straight off the bottom.
            roundRect(c, 6, 44, 756, 600, 46);
            // An opaque body: the scene behind must not show through the panel.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 40, 0, 160);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.93, 0.975, 1);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.99, 0.84, 0.94, 1);
            cairo_set_source(c, g);
            cairo_fill_preserve(c);
            cairo_pattern_destroy(g);
            // This clip keeps the cushion and the ribbon inside the rounded body. It's lifted
            // before the rims are drawn; otherwise the outer half of the white rim would be lost.
            cairo_save(c);
            cairo_clip(c);

            // The cushion: a diamond quilt from row 128 down, each diamond softly padded, with a
            // little heart where the stitches cross.
            const double top = 128, dw = 48, dh = P;
            cairo_save(c);
            cairo_rectangle(c, 0, top, W, H - top);
            cairo_clip(c);
            set(c, hex(0xF9CDE7));
            cairo_paint(c);
            for (int row = -1; row * dh / 2 < H - top + dh; ++row)
                for (int col = -9; col <= 9; ++col) {
                    // Odd rows are shifted by half a diamond, and row -1 counts as odd because -1
                    // % 2 is -1, which is true. Rows lie dh / 2 apart, so two rows make one full
                    // period of P. Columns -9 to 9 reach from x -48 to 816, past both edges.
                    const double cx = W / 2.0 + col * dw + (row % 2 ? dw / 2 : 0), cy = top + row * dh / 2;
                    cairo_pattern_t* pad = cairo_pattern_create_radial(cx, cy - 4, 2, cx, cy, dw * 0.55);
                    cairo_pattern_add_color_stop_rgba(pad, 0, 1, 0.97, 0.99, 0.95);
                    cairo_pattern_add_color_stop_rgba(pad, 1, 0.98, 0.8, 0.91, 0);
                    cairo_set_source(c, pad);
                    cairo_move_to(c, cx, cy - dh / 2);
                    cairo_line_to(c, cx + dw / 2, cy);
                    cairo_line_to(c, cx, cy + dh / 2);
                    cairo_line_to(c, cx - dw / 2, cy);
                    cairo_close_path(c);
                    cairo_fill(c);
                    cairo_pattern_destroy(pad);
                }
            // The stitches: two families of lines through the diamonds' corners, all starting on
            // one row, with six dashes to a diamond's side so they repeat with the diamonds.
            const double side = std::hypot(dw / 2, dh / 2) * 2 / 6, dash2[] = {side * 0.6, side * 0.4};
            cairo_set_line_width(c, 1.6);
            // All lines go into one path and are stroked once, so the translucent colour doesn't
            // darken where they cross. k reaches far past both edges because the slanted lines
            // also enter from the sides.
            for (int k = -40; k <= 40; ++k)
                for (int sign : {-1, 1}) {
                    const double x0 = W / 2.0 + k * dw + dw / 2;
                    // Down from (x0, top - dh / 2) with slope dh / dw, long enough to leave the picture.
                    const double len = (H - top + dh) / dh;
                    cairo_move_to(c, x0, top - dh / 2);
                    cairo_line_to(c, x0 + sign * len * dw, top - dh / 2 + len * dh);
                }
            set(c, alpha(pal::panelDark, 0.35));
            cairo_set_dash(c, dash2, 2, 0);
            cairo_stroke(c);
            cairo_set_dash(c, nullptr, 0, 0);
            for (int row = 0; top + (row - 1) * dh / 2 < H; ++row)
                for (int col = -9; col <= 9; ++col) {
                    // Hearts use the lines' starting points and, a half period lower, the points
                    // dw / 2 to the side, which is where the two families cross. The colour
                    // depends on the column alone, so it repeats with the rows.
                    const double cx = W / 2.0 + col * dw + (row % 2 ? 0 : dw / 2), cy = top + (row - 1) * dh / 2;
                    heart(c, cx, cy, 7);
                    set(c, (col + 64) % 2 ? hex(0xF57DB4) : hex(0xC99BF0));
                    cairo_fill(c);
                }
            cairo_restore(c);

            // The ribbon under the buttons: satin with stitched edges and a shine along it.
            const double ry = 104, rh = 24;
            // The shadow is 3 lower than the ribbon and shows only on rows 128 to 130. The ribbon
            // itself ends at 104 + 24 = 128, exactly where the cushion starts, and so has to move
            // with top.
            cairo_rectangle(c, 0, ry + 3, W, rh);
            set(c, alpha(pal::plum, 0.18));
            cairo_fill(c);
            cairo_rectangle(c, 0, ry, W, rh);
            shade(c, hex(0xFF8CC4), ry, ry + rh, 0);
            gloss(c, W / 2.0, ry + rh * 0.3, W / 2.0, rh * 0.22, 0.35);
            const double stitch[] = {6, 5};
            cairo_set_dash(c, stitch, 2, 0);
            cairo_set_line_width(c, 1.5);
            for (double y : {ry + 4, ry + rh - 4}) {
                cairo_move_to(c, 0, y);
                cairo_line_to(c, W, y);
            }
            set(c, alpha(pal::white, 0.85));
            cairo_stroke(c);
            cairo_set_dash(c, nullptr, 0, 0);
            // Steps of 64 from 32 fill the 768 width evenly, with half a step left at each end.
            for (int i = 0; i < 12; ++i) {
                heart(c, 32 + i * 64, ry + rh / 2, 9);
                set(c, pal::white);
                cairo_fill(c);
            }
            cairo_restore(c);

            roundRect(c, 6, 44, 756, 600, 46);
            set(c, pal::white);
            cairo_set_line_width(c, 7);
            cairo_stroke(c);
            // Its sides are straight from y 92 down, so from there the 17 long dash and gap
            // repeats evenly, as the static_assert requires.
            roundRect(c, 16, 54, 736, 600, 38);
            set(c, alpha(pal::panelDark, 0.5));
            cairo_set_line_width(c, 2.5);
            double dash[] = {10, 7};
            cairo_set_dash(c, dash, 2, 0);
            cairo_stroke(c);
            cairo_set_dash(c, nullptr, 0, 0);
            for (int i = 0; i < 9; ++i) {
                sparkle(c, 40 + i * 86, 28 + (i % 2) * 6, 7);
                set(c, alpha(pal::white, 0.9));
                cairo_fill(c);
            }
            o.png(A::kPanelBottom, s);
        }
        {
            // 98 wide: placed at 702 x sx and scaled by sy, wider would leave a 720 x 1280 window.
            // The thumbnail strip is centred 10 x sx right of the picture's centre, so the card
            // is drawn right of centre too (x 22 to 95) and the thumbnails sit in its middle.
            const int W = 98, L = 22, R = 95;
            Surf s(W, 560);
            Ctx c(s);
            roundRect(c, L, 6, R - L, 548, 26);
            cairo_pattern_t* g = cairo_pattern_create_linear(L, 0, R, 0);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.97, 0.92);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.9, 0.72, 0.95, 0.92);
            cairo_set_source(c, g);
            cairo_fill_preserve(c);
            cairo_pattern_destroy(g);
            set(c, pal::white);
            cairo_set_line_width(c, 6);
            cairo_stroke(c);
            roundRect(c, L + 6, 14, R - L - 12, 532, 20);
            set(c, alpha(pal::panelDark, 0.45));
            cairo_set_line_width(c, 2);
            cairo_stroke(c);
            o.png(A::kSidePanel, s);
        }
        {
            Surf s(100, 120);
            Ctx c(s);
            pointingHand(c);
            o.png(A::kHintHand, s);
        }
        {
            // hue slider bar: the colour wheel laid out from 0 % (left) to 100 % (right)
            Surf s(440, 44);
            Ctx c(s);
            roundRect(c, 4, 6, 432, 32, 16);
            cairo_pattern_t* g = cairo_pattern_create_linear(10, 0, 430, 0);
            // Thirteen stops, 30 degrees apart; 0 and 360 are the same red, so both ends match. At
            // fixed saturation and value, RGB changes linearly within each 60 degrees of hue, so
            // the blend between stops hits the true hues: x 220, the middle, is 180 degrees.
            for (int i = 0; i <= 12; ++i) {
                Col h = hsv(i * 30.0, 0.75, 1.0);
                cairo_pattern_add_color_stop_rgb(g, i / 12.0, h.r, h.g, h.b);
            }
            cairo_set_source(c, g);
            cairo_fill_preserve(c);
            cairo_pattern_destroy(g);
            set(c, pal::white);
            cairo_set_line_width(c, 5);
            cairo_stroke(c);
            gloss(c, 220, 15, 200, 6, 0.5);
            o.png(A::kSliderBar, s);
        }
        {
            Surf s(60, 60);
            Ctx c(s);
            softShadow(c, 30, 32, 28, 28, 0.35);
            cairo_arc(c, 30, 30, 22, 0, 2 * M_PI);
            shadeRadial(c, pal::white, 30, 30, 22, 0);
            // The disc's circle is laid down again for its rim. The rim reaches 22 + 2.5 = 24.5
            // from the centre, inside the picture's 30.
            cairo_arc(c, 30, 30, 22, 0, 2 * M_PI);
            set(c, hex(0xE0409A));
            cairo_set_line_width(c, 5);
            cairo_stroke(c);
            cairo_new_path(c);
            heart(c, 30, 31, 18);
            set(c, hex(0xFF6FB0));
            cairo_fill(c);
            o.png(A::kSliderKnob, s);
        }
    });
}

}  // namespace artgen

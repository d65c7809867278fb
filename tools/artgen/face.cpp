// Head-space drawing: face, eyes, lashes, brows, make-up, hair, earrings, necklaces.
#include "face.h"

#include <cmath>
#include <vector>

namespace artgen {

// Maps head space to canvas space without saving the context, so the change lasts until the caller
// restores it. Translating first keeps the offset unscaled: with cx = 100 and s = 2, head x = 10
// lands at 100 + 2 * 10 = 120. With the two calls swapped, the centre itself would be multiplied
// by s.
void applyXf(cairo_t* cr, HeadXf x) {
    cairo_translate(cr, x.cx, x.cy);
    cairo_scale(cr, x.s, x.s);
}

// ---------------------------------------------------------------------------------------------
// Small geometry helpers
namespace {

struct P {
    double x, y;
};

// Evaluates the cubic with the same control-point order as cairo_curve_to, so samples taken here
// lie on the curve cairo draws. t runs from 0 at a to 1 at d.
P bez(P a, P b, P c, P d, double t) {
    double u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}
// First derivative of bez: the direction of travel at t, not normalised. Callers divide by its
// length and turn it a quarter to get the normal along which widths and lashes are laid.
P bezd(P a, P b, P c, P d, double t) {
    double u = 1 - t;
    return {3 * u * u * (b.x - a.x) + 6 * u * t * (c.x - b.x) + 3 * t * t * (d.x - c.x),
            3 * u * u * (b.y - a.y) + 6 * u * t * (c.y - b.y) + 3 * t * t * (d.y - c.y)};
}

// A tapered strand from (x0,y0) to (x1,y1): root width w0, tip width w1, bent sideways by bend.
void lock(cairo_t* cr, double x0, double y0, double x1, double y1, double w0, double w1,
          double bend) {
    // Only appends a closed sub-path and paints nothing, so several strands can be gathered with
    // other shapes and filled as one mass.
    double dx = x1 - x0, dy = y1 - y0, L = std::hypot(dx, dy);
    // A strand of no length has no direction. Returning here avoids dividing by zero below and
    // leaves the path as it was.
    if (L < 1e-6) return;
    // The chord turned a quarter. For a strand running straight down this is (-1, 0), so a
    // positive bend pushes it towards negative x; callers multiply bend by the side to mirror it.
    double nx = -dy / L, ny = dx / L;
    double bx = nx * bend, by = ny * bend;
    // 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so the root and tip stay put and the middle
    // shifts by exactly bend. The width is laid along the chord's normal rather than the curve's
    // own, which suits gentle bends.
    auto pt = [&](double t, double side, double w) {
        double cx = x0 + dx * t + bx * 4 * t * (1 - t), cy = y0 + dy * t + by * 4 * t * (1 - t);
        return P{cx + nx * side * w / 2, cy + ny * side * w / 2};
    };
    // 16 segments for each edge. The outline is made of straight lines, so a larger or more
    // strongly bent strand may need more of them to look smooth.
    const int N = 16;
    cairo_new_sub_path(cr);
    // Down one edge from root to tip, then back up the other from tip to root. The reversed second
    // pass keeps the outline from crossing itself.
    for (int i = 0; i <= N; ++i) {
        double t = double(i) / N, w = w0 + (w1 - w0) * t;
        P p = pt(t, 1, w);
        if (i == 0) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
    }
    for (int i = N; i >= 0; --i) {
        double t = double(i) / N, w = w0 + (w1 - w0) * t;
        P p = pt(t, -1, w);
        cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
}

// Polygon along a cubic with a width profile (used for brows and liners).
template <class WF>
void ribbon(cairo_t* cr, P a, P b, P c, P d, WF width, int N = 24) {
    // width(t) gives the full width at t, and half goes to each side of the curve. Like lock, this
    // only builds a path, and the caller has to fill it.
    std::vector<P> top, bot;
    for (int i = 0; i <= N; ++i) {
        double t = double(i) / N;
        P p = bez(a, b, c, d, t), dv = bezd(a, b, c, d, t);
        double L = std::hypot(dv.x, dv.y);
        // Where control points coincide the derivative can vanish. Dividing by 1 then leaves a
        // near-zero normal, so both edges collapse onto the curve instead of becoming NaN.
        if (L < 1e-9) L = 1;
        double nx = -dv.y / L, ny = dv.x / L, w = width(t) / 2;
        top.push_back({p.x + nx * w, p.y + ny * w});
        bot.push_back({p.x - nx * w, p.y - ny * w});
    }
    cairo_new_sub_path(cr);
    cairo_move_to(cr, top[0].x, top[0].y);
    for (auto& p : top) cairo_line_to(cr, p.x, p.y);
    // Walks the second edge backwards so that the outline is a band and not a figure of eight. The
    // index is a signed int because the loop ends when it drops below 0.
    for (int i = int(bot.size()) - 1; i >= 0; --i) cairo_line_to(cr, bot[size_t(i)].x, bot[size_t(i)].y);
    cairo_close_path(cr);
}

// Eye-local coordinates: u grows outwards from the inner corner side; side -1 = left eye.
struct EyeMap {
    int side;
    // Centre of the eye in head space, where u = 0.
    double ex() const { return side * kEyeX; }
    // Only u is mirrored. The inner corner u = -36 lands at kEyeX - 36 for side 1 and at -kEyeX +
    // 36 for side -1, so one set of control points serves both eyes. Directions worked out in
    // local space need their x multiplied by side as well.
    P operator()(double u, double y) const { return {ex() + side * u, y}; }
};

// Upper lid control points in eye-local space.
const P kLidA{-36, 4}, kLidB{-26, -23}, kLidC{18, -30}, kLidD{37, -3};
// Runs from the outer corner back to the inner one, so it continues where the upper lid ends.
// kLowA repeats kLidD and kLowD repeats kLidA: move a corner in both places, or the lower liner
// and lashes part from the outline made by eyePath.
const P kLowA{37, -3}, kLowB{28, 17}, kLowC{-14, 24}, kLowD{-36, 4};
// Closed lid.
const P kClA{-36, 4}, kClB{-20, 17}, kClC{16, 17}, kClD{37, 0};

// Builds the almond of the open eye as a path only. drawEyeWhites fills and outlines it, and
// drawIris uses it as a clip, so both agree on the edge.
void eyePath(cairo_t* cr, const EyeMap& m) {
    P a = m(kLidA.x, kLidA.y), b = m(kLidB.x, kLidB.y), c = m(kLidC.x, kLidC.y),
      d = m(kLidD.x, kLidD.y);
    P e = m(kLowB.x, kLowB.y), f = m(kLowC.x, kLowC.y);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, a.x, a.y);
    cairo_curve_to(cr, b.x, b.y, c.x, c.y, d.x, d.y);
    // The lower curve finishes on the first point of the upper one, so it uses a and d from the
    // upper lid and takes just the two inner control points from kLow.
    cairo_curve_to(cr, e.x, e.y, f.x, f.y, a.x, a.y);
    cairo_close_path(cr);
}

// Strokes the current path and clears it, so a caller that wants a fill too must fill first with
// cairo_fill_preserve. The width, round caps and joins stay set on the context, and later plain
// cairo_stroke calls inherit them.
void strokeLine(cairo_t* cr, Col c, double w) {
    set(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Fills and clears the current path. Shapes added before the call share one colour, and the next
// shape starts from an empty path.
void fillCol(cairo_t* cr, Col c) {
    set(cr, c);
    cairo_fill(cr);
}

// A soft blob of colour (radial falloff).
void blob(cairo_t* cr, double cx, double cy, double rx, double ry, Col c, double rotDeg = 0,
          double core = 0.35) {
    // The gradient and circle are unit-sized and stretched by the matrix, which is why rx and ry
    // must not be 0: cairo puts the context into an error state for a matrix it can't invert. The
    // circle joins whatever path is pending, so call this with an empty one.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Rotating before scaling makes rx and ry the lengths along the blob's own tilted axes. The
    // other order would shear the ellipse. Positive angles turn clockwise on screen, because y
    // points down.
    cairo_rotate(cr, rotDeg * M_PI / 180);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, c.a);
    // Holds 85% of the opacity out to core, then fades to nothing at the rim. With c.a = 0.7 and
    // core = 0.35 the alpha is 0.7 in the middle, 0.595 at 35% of the radius and 0 at the edge. A
    // larger core gives a fuller patch.
    cairo_pattern_add_color_stop_rgba(g, core, c.r, c.g, c.b, c.a * 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    // The pattern is tied to the matrix in force at this call, so it must come after the scale
    // above, or the falloff would be one unit wide instead of filling the ellipse.
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    // Drops only the reference made here. The context holds its own for as long as the pattern is
    // its source.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
void facePath(cairo_t* cr) {
    // Runs clockwise from the top of the forehead to the chin at y = 182 and back up. The second
    // three curves mirror the first three with x negated and the order reversed, so a change on
    // one side needs the same change on the other to keep the face symmetrical.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, -178);
    cairo_curve_to(cr, 72, -178, 126, -136, 130, -64);
    cairo_curve_to(cr, 134, 8, 126, 72, 104, 120);
    cairo_curve_to(cr, 84, 160, 44, 182, 0, 182);
    cairo_curve_to(cr, -44, 182, -84, 160, -104, 120);
    cairo_curve_to(cr, -126, 72, -134, 8, -130, -64);
    cairo_curve_to(cr, -126, -136, -72, -178, 0, -178);
    cairo_close_path(cr);
}

// Covers y from 23 - 39 = -16 to 23 + 39 = 62, the range drawHeadSkin passes to shade. The centre
// lies close to the face outline, so the face fill hides the inner part.
void earPath(cairo_t* cr, int side) { ellipse(cr, side * 126.0, 23, 18, 39); }

// Paints back to front: ears, then the face over their inner halves, then cheeks and nose. Drawing
// the ears later would put them on top of the face.
void drawHeadSkin(cairo_t* cr, bool nose) {
    for (int s : {-1, 1}) {
        earPath(cr, s);
        shade(cr, pal::skin, -16, 62, 2.2, 0.0);
        // redo the outline in the skin line colour
        earPath(cr, s);
        strokeLine(cr, alpha(pal::skinLine, 0.8), 2.2);
        // The fold inside the ear. It is a curve of its own, started after the outline was
        // stroked, so it gets a fainter line.
        cairo_move_to(cr, s * 120.0, 0);
        cairo_curve_to(cr, s * 132.0, 4, s * 132.0, 36, s * 122.0, 44);
        strokeLine(cr, alpha(pal::skinLine, 0.55), 2.5);
    }
    facePath(cr);
    // The inner circle sits up and to the left at (-20, -30), which puts the brightest skin there,
    // in line with the upper-left light used for the eyes.
    cairo_pattern_t* g = cairo_pattern_create_radial(-20, -30, 20, 0, 10, 200);
    Col a = lighten(pal::skin, 0.35), b = pal::skin, c = pal::skinShade;
    cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.6, b.r, b.g, b.b, 1);
    // Beyond the outer radius cairo keeps using the last stop by default, so parts of the face
    // outside the circle of 200 stay in the shade colour.
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 1);
    cairo_set_source(cr, g);
    // Keeps the path so that the stroke below outlines exactly the area just filled.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, alpha(pal::skinLine, 0.9));
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    // warm cheeks, always a little
    blob(cr, -kCheekX, kCheekY + 4, 40, 26, alpha(pal::blushSkin, 0.35));
    // Painted after the face and before any make-up, so drawCheeks adds to this tint rather than
    // replacing it.
    blob(cr, kCheekX, kCheekY + 4, 40, 26, alpha(pal::blushSkin, 0.35));
    // With nose false the face is left without a nose, and everything before this point is the
    // same.
    if (nose) {
        cairo_move_to(cr, 4, 48);
        cairo_curve_to(cr, 10, 62, 8, 70, -2, 74);
        strokeLine(cr, alpha(pal::skinLine, 0.7), 2.6);
        // Both nostrils go into one path and are filled together. They are centred on x = 1, not
        // 0, because the bridge line above is drawn off-centre too.
        ellipse(cr, -7, 76, 3.2, 2.2);
        ellipse(cr, 9, 76, 3.2, 2.2);
        fillCol(cr, alpha(pal::skinLine, 0.45));
        gloss(cr, 2, 60, 5, 9, 0.5);
    }
}

// ---------------------------------------------------------------------------------------------
void drawEyeWhites(cairo_t* cr) {
    for (int s : {-1, 1}) {
        EyeMap m{s};
        eyePath(cr, m);
        // Shades the eyeball under the upper lid. The pure white stop lies at y = -28 + 0.45 * 50
        // = -5.5, so the lilac tint fades out a little above the middle of the eye.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, -28, 0, 22);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.86, 0.82, 0.95, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.97, 0.95, 1, 1);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        // Strokes the outline kept by cairo_fill_preserve, which also empties the path before the
        // next eye.
        strokeLine(cr, alpha(pal::skinLine, 0.85), 1.8);
    }
}

// Numbers start at 1 and wrap after 5, so 6 gives the first colour again. n must be at least 1:
// for 0 the remainder is -1 in C++, which would index before the table.
Col irisColour(int n) {
    static const uint32_t c[] = {0x3F8CF2, 0x2DB56B, 0x9A4DE8, 0xE0922A, 0xF0509A};
    return hex(c[(n - 1) % 5]);
}

// The colour comes from irisColour and wraps, but the pattern and pupil tests use the raw lens
// number. A lens of 6 would get the first colour with a plain iris and a round pupil.
void drawIris(cairo_t* cr, int lens) {
    Col c = irisColour(lens);
    for (int s : {-1, 1}) {
        EyeMap m{s};
        // A cairo clip can only shrink. Without the save here and the restore at the end of the
        // loop, the second eye would be clipped to the first and vanish.
        cairo_save(cr);
        eyePath(cr, m);
        // Clips to the eye opening so that the upper and lower parts of the iris disappear under
        // the lids. This also consumes the path.
        cairo_clip(cr);
        // Shifted one unit outwards for each eye, so the two irises stay symmetrical about the
        // nose.
        double cx = m.ex() + s * 1.0, cy = 0;
        double r = lens == 4 ? 21 : 20;
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        // The bright centre is 6 below the middle of the iris, so the lower part glows and the
        // upper part darkens towards the lid.
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy + 6, 2, cx, cy, r);
        Col l = lighten(c, 0.45), d = darken(c, 0.45);
        cairo_pattern_add_color_stop_rgba(g, 0, l.r, l.g, l.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.6, c.r, c.g, c.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, d.r, d.g, d.b, 1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // The fill consumed the circle, so it is built again for the dark rim.
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        strokeLine(cr, darken(c, 0.55), 1.6);
        // iris pattern: spokes for 2 and 4, ring for 1
        if (lens == 2 || lens == 4) {
            for (int k = 0; k < 12; ++k) {
                // Twelve spokes, 30 degrees apart. They start at radius 10, just clear of the
                // round pupil's 8.5, and stop 3 short of the rim: at 17 for lens 2 and at 18 for
                // lens 4, whose iris is larger.
                double a = k * M_PI / 6;
                cairo_move_to(cr, cx + std::cos(a) * 10, cy + std::sin(a) * 10);
                cairo_line_to(cr, cx + std::cos(a) * (r - 3), cy + std::sin(a) * (r - 3));
            }
            // One stroke for the whole set, so places where spokes come close don't build up extra
            // opacity.
            strokeLine(cr, alpha(lighten(c, 0.5), 0.6), 1.4);
        }
        if (lens == 1) {
            cairo_arc(cr, cx, cy, r - 6, 0, 2 * M_PI);
            strokeLine(cr, alpha(lighten(c, 0.6), 0.55), 2);
        }
        // pupil
        Col pc = darken(c, 0.7);
        // Each branch only adds a shape, and the fill after them paints whichever was chosen. The
        // heart is lowered by 1 to sit centred by eye.
        if (lens == 5) heart(cr, cx, cy + 1, 18);
        else if (lens == 3) star(cr, cx, cy, 10, 4.5, 5);
        else cairo_arc(cr, cx, cy, 8.5, 0, 2 * M_PI);
        fillCol(cr, pc);
        // highlights (light from the upper left)
        ellipse(cr, cx - 7, cy - 8, 5.5, 5);
        fillCol(cr, alpha(pal::white, 0.95));
        // Highlights are placed with plain offsets, not multiplied by s: both eyes reflect the
        // same light, so the glints must not be mirrored.
        ellipse(cr, cx + 7, cy + 7, 2.6, 2.6);
        fillCol(cr, alpha(pal::white, 0.85));
        if (lens == 3) {
            sparkle(cr, cx + 9, cy - 9, 4);
            fillCol(cr, pal::white);
        }
        // Lifts the clip again, which the highlights above still needed so as not to spill over
        // the lids.
        cairo_restore(cr);
    }
}

// ---------------------------------------------------------------------------------------------
Col lashColour(int family) {
    static const uint32_t c[] = {0x4B1650, 0x2440B8, 0x137A5A, 0xB0127A};
    return hex(c[(family - 1) % 4]);
}

namespace {

// One lash: from p along direction (dx, dy) (unit), length len, curling by curl.
void lashStroke(cairo_t* cr, P p, double dx, double dy, double len, double curl, double w) {
    // The curl is a sideways shift of the tip along the direction turned a quarter. For a lash
    // pointing up, (0, -1), with len 10 and curl 4, the normal is (1, 0) and the tip lands at (4,
    // -10) from the root.
    double nx = -dy, ny = dx;
    P e{p.x + dx * len + nx * curl, p.y + dy * len + ny * curl};
    // The halfway point ignores the curl, so the lash leaves the lid in a straight line and bends
    // only towards the tip.
    P c1{p.x + dx * len * 0.5, p.y + dy * len * 0.5};
    // tapered: draw as a thin filled wedge
    double L = std::hypot(e.x - p.x, e.y - p.y);
    if (L < 1e-6) return;
    // From here the normal is that of the root-to-tip line, after curling, so the wedge is widened
    // evenly about the real line of the lash.
    double ux = -(e.y - p.y) / L, uy = (e.x - p.x) / L;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p.x + ux * w / 2, p.y + uy * w / 2);
    // Both control points of each curve are the same, which pulls it hard towards the middle. The
    // sides are w apart at the root, aim for two thirds of that halfway and meet in a point at the
    // tip. The caller fills the path.
    cairo_curve_to(cr, c1.x + ux * w / 3, c1.y + uy * w / 3, c1.x + ux * w / 3, c1.y + uy * w / 3, e.x,
                   e.y);
    cairo_curve_to(cr, c1.x - ux * w / 3, c1.y - uy * w / 3, c1.x - ux * w / 3, c1.y - uy * w / 3,
                   p.x - ux * w / 2, p.y - uy * w / 2);
    cairo_close_path(cr);
}

// Recipe for one lash style. lashSpec starts from these defaults and changes only what a style
// needs, and drawLashEye turns the result into shapes for either eye.
struct LashSpec {
    // Number of lashes along the upper lid, used as a divisor for their spacing. A second layer
    // uses the same count.
    int count = 7;
    // The length grows with the square of the position along the lid, so most of the gain comes
    // near the outer corner.
    double len0 = 8, len1 = 16;  // inner and outer lash length
    // curl is how far the tip is pushed outwards. w is the width at the root, except for
    // triangular spikes, where it is half the base.
    double curl = 4, w = 2.6;
    // The liner starts at 1.6 by the inner corner whatever this value is.
    double liner = 4;            // liner width at the outer corner
    // 0 draws no wing at all.
    double wing = 0;             // wing length
    double wingUp = 0.5;         // wing direction (rise per unit)
    bool bottom = false;         // lower lashes
    // Tips 1 to 3 are ornaments added to the end of a normal lash, while 4 and 5 replace the lash
    // itself.
    int tip = 0;                 // 0 none, 1 star, 2 heart, 3 dot, 4 spike triangle, 5 loop
    // These switches are independent and can be combined, except that the tip shapes 4 and 5 take
    // precedence over feather.
    bool clusters = false, doubleLayer = false, zigzag = false, feather = false,
         sparkles = false, butterfly = false, gems = false, lowerLiner = false, doubleWing = false,
         rainbow = false;
};

// Pure lookup from numbers to a recipe. Styles not named in a family keep that family's base
// values, and families other than 1 to 3 share the last branch.
LashSpec lashSpec(int family, int style) {
    LashSpec s;
    switch (family) {
        case 1:  // natural, each style its own shape
            s.liner = 3.5;
            // The comma operator joins the assignments into one statement, so the whole row hangs
            // on the if. A semicolon in the middle would apply the rest to every style of the
            // family.
            if (style == 1) s.count = 6, s.len0 = 6, s.len1 = 11, s.curl = 3;
            if (style == 2) s.count = 13, s.len0 = 10, s.len1 = 22, s.curl = 7, s.w = 2.2, s.doubleLayer = true;
            if (style == 3) s.count = 8, s.len0 = 8, s.len1 = 15, s.curl = 4, s.bottom = true, s.lowerLiner = true;
            if (style == 4) s.count = 11, s.len0 = 9, s.len1 = 20, s.curl = 2, s.zigzag = true, s.w = 3.4;
            // The widest spread between inner and outer length here, 3 to 32. Because growth is
            // quadratic, a lash halfway along is only 3 + 29 * 0.25 = 10.25 long.
            if (style == 5) s.count = 8, s.len0 = 3, s.len1 = 32, s.curl = 9, s.wing = 8;
            break;
        case 2:
            s.count = 8;
            s.len0 = 8;
            s.len1 = 16;
            s.liner = 6;
            // Wing lengths for styles 1 to 4 are 14, 32, 24 and 8, and any other style gets 22.
            s.wing = style == 1 ? 14 : style == 2 ? 32 : style == 3 ? 24 : style == 4 ? 8 : 22;
            s.wingUp = style == 2 ? 0.75 : 0.55;
            if (style == 3) s.doubleWing = true;
            // The short wing of this style is made up for by longer, denser lashes and a thicker
            // liner.
            if (style == 4) s.len1 = 24, s.liner = 8, s.count = 11;
            if (style == 5) s.lowerLiner = true, s.bottom = true;
            break;
        case 3:
            s.count = style == 4 ? 5 : 8;
            s.len0 = 10;
            s.len1 = 18;
            s.curl = 1;
            // Spikes are drawn w to each side of the root, so 4.5 means a base 9 wide.
            s.w = 4.5;
            s.tip = 4;
            if (style == 2) s.bottom = true;
            // Tips other than spikes are drawn as lines or thin lashes, so the wide w set above
            // has to be brought back down.
            if (style == 3) s.tip = 5, s.w = 2.2, s.curl = 6;
            if (style == 4) s.len0 = 16, s.len1 = 26;
            if (style == 5) s.tip = 3, s.w = 2.4, s.len1 = 24, s.count = 10;
            break;
        default:
            s.count = 8;
            s.len0 = 9;
            s.len1 = 18;
            s.liner = 5;
            switch (style) {
                case 1: s.feather = true, s.len1 = 24; break;
                // Gems are an addition: the lashes themselves keep the base shape of the family.
                case 2: s.tip = 1, s.count = 6; break;
                case 3: s.tip = 2, s.count = 6; break;
                case 4: s.gems = true; break;
                case 5: s.rainbow = true, s.len1 = 22, s.count = 10; break;
                case 6: s.butterfly = true; break;
                case 7: s.wing = 30, s.wingUp = 0.8, s.lowerLiner = true, s.liner = 7; break;
                case 8: s.zigzag = true; break;
                case 9: s.doubleLayer = true, s.len1 = 26, s.count = 10; break;
                // Style 10 and any number not listed land here.
                default: s.sparkles = true, s.len1 = 20; break;
            }
    }
    return s;
}

// Draws one eye from back to front: liner, wings, lower liner, upper lashes, lower lashes, then
// ornaments. Each step fills its own path before the next begins. Curves are evaluated in
// eye-local space and mapped to the head at the last moment, so the arithmetic is the same for
// both eyes.
void drawLashEye(cairo_t* cr, const EyeMap& m, Col col, const LashSpec& sp, bool open) {
    P A, B, C, D;
    // The capitals stay in eye-local space for sampling lashes, and the lower-case copies below
    // are the mapped ones. Choosing the lid once here lets the same code serve open and closed
    // eyes.
    if (open) A = kLidA, B = kLidB, C = kLidC, D = kLidD;
    else A = kClA, B = kClB, C = kClC, D = kClD;
    auto M = [&](P p) { return m(p.x, p.y); };
    P a = M(A), b = M(B), c = M(C), d = M(D);
    // liner
    ribbon(cr, a, b, c, d, [&](double t) { return 1.6 + (sp.liner - 1.6) * t * t; });
    // The width is 1.6 + (liner - 1.6) * t * t, thin at the inner corner and full at the outer.
    // With liner = 6 it is 1.6 at the start, 2.7 halfway and 6 at the end.
    fillCol(cr, col);
    // wing(s)
    auto wing = [&](double len, double up, double yoff) {
        if (len <= 0) return;
        // Starts 3 inside the outer corner so that the wing overlaps the liner and no gap shows
        // between them.
        P o = M({D.x - 3, D.y + yoff});
        // A closed lid lies flatter, so the wing keeps 40% of its rise. up is a slope, and y
        // points down, hence the minus.
        double dirx = m.side * 1.0, diry = open ? -up : -up * 0.4;
        // dirx is 1 or -1 at this point, so 1.0 gives the right length for both sides. After
        // dividing, len is the true length whatever the slope.
        double L = std::hypot(1.0, diry);
        dirx /= L, diry /= L;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, o.x, o.y - sp.liner / 2);
        cairo_line_to(cr, o.x + dirx * len, o.y + diry * len);
        // The third corner reaches 8 back under the lid, which makes the wing grow out of the
        // liner instead of standing on the corner.
        cairo_line_to(cr, o.x - m.side * 8.0, o.y + sp.liner / 2 + 1);
        cairo_close_path(cr);
        fillCol(cr, col);
    };
    wing(sp.wing, sp.wingUp, 0);
    // The second wing is 70% as long, much flatter and 7 lower. For a 24 wing rising 0.55 it is
    // 16.8 long and rises 0.165, so the two spread apart.
    if (sp.doubleWing) wing(sp.wing * 0.7, sp.wingUp * 0.3, 7);
    // There is no visible lower lid line when the eye is closed, so both this and the lower lashes
    // are left out then.
    if (sp.lowerLiner && open) {
        P la = m(kLowA.x, kLowA.y), lb = m(kLowB.x, kLowB.y), lc = m(kLowC.x, kLowC.y),
          ld = m(kLowD.x, kLowD.y);
        // The lower curve starts at the outer corner, so the width falls from 3.6 there to 0.6 at
        // the inner corner.
        ribbon(cr, la, lb, lc, ld, [&](double t) { return 3.0 * (1 - t) + 0.6; });
        fillCol(cr, alpha(col, 0.9));
    }
    // lashes along the lid (outward normal: up when open, down when closed)
    auto lashes = [&](double lenScale, double phase, Col lc) {
        int n = sp.count;
        for (int i = 0; i < n; ++i) {
            // The half step keeps lashes off the corners. With 13 lashes and phase 0 the first is
            // at 0.5 / 13, about 0.04; with phase 0.5 it is at 1 / 13, about 0.08, and the last
            // falls exactly on 1.
            double t = (i + 0.5 + phase) / n;
            // Guards against a phase that pushes a lash past the end of the lid, where the curve
            // would be extrapolated.
            if (t > 1) continue;
            if (sp.clusters && (i % 3 == 1)) continue;
            P p = bez(A, B, C, D, t), dv = bezd(A, B, C, D, t);
            double L = std::hypot(dv.x, dv.y);
            // The lid is travelled from the inner to the outer corner, so dv.x is positive and
            // -dv.x points up on screen. The flip below turns it down for a closed lid.
            double nx = dv.y / L, ny = -dv.x / L;  // up-ish normal for the open lid
            if (!open) nx = -nx, ny = -ny;
            // lean outwards
            double lx = nx + 0.55 * dv.x / L * (t - 0.2), ly = ny + 0.55 * dv.y / L * (t - 0.2);
            // Part of the tangent was added, growing with t - 0.2: lashes near the inner corner
            // lean slightly inwards and the rest fan outwards. The sum is no longer a unit vector,
            // and lashStroke needs one for len to be the real length.
            double LL = std::hypot(lx, ly);
            lx /= LL, ly /= LL;
            // With len0 = 8 and len1 = 16, a lash halfway along is 8 + 8 * 0.25 = 10 long.
            double len = (sp.len0 + (sp.len1 - sp.len0) * t * t) * lenScale;
            // Even lashes are stretched to 1.15 and odd ones cut to 0.55, giving a long-short
            // rhythm that starts with a long one.
            if (sp.zigzag) len *= (i % 2) ? 0.55 : 1.15;
            P pw = M(p);
            // The direction was found in eye-local space, so its x is mirrored here just as EyeMap
            // mirrors positions.
            double dx = m.side * lx, dy = ly;
            // A closed lash points down, which turns the normal in lashStroke round, and a left
            // eye needs the opposite sideways shift. The two signs together make tips curl away
            // from the nose in each case.
            double curl = sp.curl * (open ? 1 : -1) * m.side;
            Col cc = lc;
            // The share of the second colour is i / n, so with 10 lashes it goes from 0 to 0.9
            // towards the outer corner. It blends from col, not from the row's own colour.
            if (sp.rainbow) cc = mix(col, hex(0xFF4FA0), double(i) / n);
            if (sp.tip == 4) {
                // doll spike: a triangle
                double nx2 = -dy, ny2 = dx;
                cairo_new_sub_path(cr);
                // The two base points lie along the normal on either side of the root, and the
                // point sits at the full length with no curl.
                cairo_move_to(cr, pw.x + nx2 * sp.w, pw.y + ny2 * sp.w);
                cairo_line_to(cr, pw.x + dx * len, pw.y + dy * len);
                cairo_line_to(cr, pw.x - nx2 * sp.w, pw.y - ny2 * sp.w);
                cairo_close_path(cr);
                fillCol(cr, cc);
            } else if (sp.tip == 5) {
                cairo_new_sub_path(cr);
                // A ring instead of a lash: centred at 0.6 of the length with radius 0.35, it
                // covers 0.25 to 0.95 of where the lash would be.
                cairo_arc(cr, pw.x + dx * len * 0.6, pw.y + dy * len * 0.6, len * 0.35, 0, 2 * M_PI);
                strokeLine(cr, cc, 2.2);
            } else if (sp.feather) {
                lashStroke(cr, pw, dx, dy, len, curl, sp.w);
                fillCol(cr, cc);
                // Three short barbs at a quarter, half and three quarters of the lash, swept
                // outwards on either eye by m.side. They are collected in one path and stroked
                // together after the loop.
                for (int k = 1; k < 4; ++k) {
                    double f = k / 4.0;
                    P q{pw.x + dx * len * f, pw.y + dy * len * f};
                    cairo_move_to(cr, q.x, q.y);
                    cairo_line_to(cr, q.x + (dx * 0.5 + m.side * 0.6) * 5, q.y + dy * 4 - 1);
                }
                strokeLine(cr, alpha(cc, 0.7), 1.0);
            } else {
                lashStroke(cr, pw, dx, dy, len, curl, sp.w);
                fillCol(cr, cc);
            }
            P tipP{pw.x + dx * len - dy * curl * 0.0, pw.y + dy * len};
            if (sp.tip == 1) {
                star(cr, tipP.x, tipP.y, 4.5, 2, 5);
                // The ornament is lightened so that it stands out from the lash under it, which is
                // already filled.
                fillCol(cr, lighten(cc, 0.2));
            } else if (sp.tip == 2) {
                heart(cr, tipP.x, tipP.y, 8);
                fillCol(cr, lighten(cc, 0.2));
            } else if (sp.tip == 3) {
                cairo_arc(cr, tipP.x, tipP.y, 2.6, 0, 2 * M_PI);
                fillCol(cr, cc);
            }
        }
    };
    lashes(1.0, 0, col);
    // The second row is 65% as long, lighter, and set half a step along. Being drawn later, it
    // lies over the first.
    if (sp.doubleLayer) lashes(0.65, 0.5, lighten(col, 0.25));
    if (sp.bottom && open) {
        for (int i = 0; i < 5; ++i) {
            double t = 0.2 + 0.7 * i / 4.0;
            // The lower lid's points are passed in reverse, so t runs from the inner to the outer
            // corner as it does for the upper lid.
            P p = bez(kLowD, kLowC, kLowB, kLowA, t), dv = bezd(kLowD, kLowC, kLowB, kLowA, t);
            double L = std::hypot(dv.x, dv.y);
            double nx = -dv.y / L, ny = dv.x / L;
            // Makes sure the lash points down whichever way the curve is travelled.
            if (ny < 0) nx = -nx, ny = -ny;
            P pw = M(p);
            // Short and straight: with t from 0.2 to 0.9 the length goes from 5.6 to 7.7, and curl
            // is 0.
            lashStroke(cr, pw, m.side * nx, ny, 5 + 3 * t, 0, 1.6);
            fillCol(cr, col);
        }
    }
    if (sp.gems) {
        for (int i = 0; i < 5; ++i) {
            double t = 0.15 + 0.18 * i;
            P p = M(bez(A, B, C, D, t));
            // Gems sit 5 beyond the lid on the lash side, above an open lid and below a closed
            // one: the negative value in the bracket flips the sign.
            cairo_arc(cr, p.x, p.y - (open ? 5 : -5), 2.6, 0, 2 * M_PI);
            fillCol(cr, lighten(col, 0.45));
        }
    }
    if (sp.butterfly) {
        // Two overlapping ovals at the outer corner, filled in one go so that the overlap doesn't
        // look darker. For a closed eye both move down with the lid.
        P o = M({D.x, D.y});
        double sx = m.side;
        ellipse(cr, o.x + sx * 12, o.y - (open ? 10 : 2), 9, 6);
        ellipse(cr, o.x + sx * 10, o.y + (open ? 2 : 8), 6, 4);
        fillCol(cr, alpha(lighten(col, 0.3), 0.9));
    }
    if (sp.sparkles) {
        for (int i = 0; i < 4; ++i) {
            // Positions 0.2, 0.42, 0.64 and 0.86 along the lid. Over an open eye the heights
            // alternate between 22 and 26 above it and the sizes between 4 and 6, so the row looks
            // scattered.
            double t = 0.2 + 0.22 * i;
            P p = M(bez(A, B, C, D, t));
            sparkle(cr, p.x + m.side * 3, p.y + (open ? -22 - 4 * (i % 2) : 18), 4 + (i % 2) * 2);
            fillCol(cr, lighten(col, 0.55));
        }
    }
}

}  // namespace

// The recipe and colour are looked up once and shared by the two eyes. Pass the same open state as
// the rest of the eye drawing, since it selects which lid curve the lashes grow from.
void drawLashes(cairo_t* cr, int family, int style, bool open) {
    LashSpec sp = lashSpec(family, style);
    Col col = lashColour(family);
    for (int s : {-1, 1}) drawLashEye(cr, EyeMap{s}, col, sp, open);
}

// ---------------------------------------------------------------------------------------------
Col browColour(int n) {
    static const uint32_t c[] = {0x8A4424, 0x6B2A14, 0xB8482A, 0x73266E, 0x2F2C8A};
    return hex(c[(n - 1) % 5]);
}

// Each style is a centre line in eye-local points plus a width function. ribbon makes the body of
// it, and hair strokes then follow the same centre line.
void drawBrows(cairo_t* cr, int n) {
    Col col = browColour(n);
    for (int s : {-1, 1}) {
        EyeMap m{s};
        P a, b, c, d;
        // Each lambda has its own type, so a common wrapper is needed to carry the chosen one out
        // of the switch. It must be set in each case, since calling an empty std::function throws.
        std::function<double(double)> w;
        switch (n) {
            case 1:  // natural soft arch
                a = {-36, -40}, b = {-20, -52}, c = {14, -58}, d = {44, -44};
                // From 9 at the inner end to 3 at the tail.
                w = [](double t) { return 9 - 6 * t; };
                break;
            case 2:  // straight and thick
                a = {-36, -42}, b = {-12, -47}, c = {18, -49}, d = {44, -44};
                // The square keeps it thick for longer: 13 at the start, still 12 halfway, 9 at
                // the end.
                w = [](double t) { return 13 - 4 * t * t; };
                break;
            case 3:  // thin high arch
                a = {-34, -44}, b = {-16, -62}, c = {10, -70}, d = {42, -50};
                w = [](double t) { return 5 - 3 * t; };
                break;
            case 4:  // round and soft
                a = {-38, -38}, b = {-26, -60}, c = {24, -62}, d = {40, -40};
                // 8 at both ends and 12 in the middle, so there is no pointed tail.
                w = [](double t) { return 8 + 4 * std::sin(t * M_PI); };
                break;
            default:  // angled, dramatic
                a = {-36, -38}, b = {-10, -46}, c = {14, -62}, d = {46, -42};
                // Constant at 10 up to t = 0.6, then a straight fall to 10 - 0.4 * 20 = 2. The two
                // pieces agree at 0.6, so the edge has no step.
                w = [](double t) { return t < 0.6 ? 10.0 : 10 - (t - 0.6) * 20; };
                break;
        }
        auto M = [&](P p) { return m(p.x, p.y); };
        ribbon(cr, M(a), M(b), M(c), M(d), w);
        // The ends are taken through the eye map, so the gradient runs from the inner end outwards
        // on both sides. Fixed x values would light the left brow from the wrong end.
        cairo_pattern_t* g = cairo_pattern_create_linear(m(-36, 0).x, 0, m(44, 0).x, 0);
        Col l = lighten(col, 0.15), dd = darken(col, 0.1);
        cairo_pattern_add_color_stop_rgba(g, 0, l.r, l.g, l.b, 0.92);
        cairo_pattern_add_color_stop_rgba(g, 1, dd.r, dd.g, dd.b, 1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // hair strokes
        for (int i = 0; i < 9; ++i) {
            // Nine evenly spaced strokes, half a step in from the ends so that none sticks out
            // past the brow.
            double t = (i + 0.5) / 9;
            P p = M(bez(a, b, c, d, t));
            // Multiplying by s mirrors the slant, so the hairs sweep up and outwards on both
            // brows.
            cairo_move_to(cr, p.x - s * 3, p.y + 3);
            cairo_line_to(cr, p.x + s * 4, p.y - 3);
        }
        strokeLine(cr, alpha(lighten(col, 0.35), 0.6), 1.0);
        if (n == 4) {  // feathered top
            // These begin 4 above the centre line and end 9 above it. Half the brow is 4 to 6
            // thick here, so the ends stand 3 to 5 clear of the upper edge.
            for (int i = 0; i < 7; ++i) {
                double t = (i + 0.5) / 7;
                P p = M(bez(a, b, c, d, t));
                cairo_move_to(cr, p.x, p.y - 4);
                cairo_line_to(cr, p.x + s * 3, p.y - 9);
            }
            strokeLine(cr, alpha(col, 0.8), 1.3);
        }
    }
}

// ---------------------------------------------------------------------------------------------
Col shadowColour(int n) {
    static const uint32_t c[] = {0xFF7FB0, 0x9B4DE0, 0x2E5FD0, 0xE0A030, 0x19B5A5,
                                 0x46C04A, 0xFF7043, 0xC2187A, 0x46B0F0, 0xE040C0};
    return hex(c[(n - 1) % 10]);
}

// A switch on the raw number picks one of ten looks, with shared helpers for the lid outline and a
// vertical fade. Shapes go past the eye opening without any clip, so the whites, iris and liner
// have to be drawn afterwards to cover the part inside the eye.
void drawShadow(cairo_t* cr, int n) {
    Col col = shadowColour(n);
    for (int s : {-1, 1}) {
        EyeMap m{s};
        auto M = [&](double u, double y) { return m(u, y); };
        // top is the height of the upper control points, not of the edge itself, so the shape
        // peaks lower than the value suggests. outU and outY place the outer corner: 64 and -26
        // pull it out into a wing, 44 and -6 keep it by the lid.
        auto lidShape = [&](double top, double outU, double outY) {
            P a = M(-38, 6), b = M(-30, top), c = M(20, top - 4), d = M(outU, outY);
            P e = M(outU - 6, outY + 10), f = M(0, 4);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, a.x, a.y);
            cairo_curve_to(cr, b.x, b.y, c.x, c.y, d.x, d.y);
            cairo_curve_to(cr, e.x, e.y, f.x, f.y + 8, a.x, a.y);
            cairo_close_path(cr);
        };
        // Fills the pending path from c0 at y0 to c1 at y1. Outside that range the nearer colour
        // simply continues, so the path may be taller than the fade.
        auto fillGrad = [&](Col c0, Col c1, double y0, double y1) {
            cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
            cairo_pattern_add_color_stop_rgba(g, 0, c0.r, c0.g, c0.b, c0.a);
            cairo_pattern_add_color_stop_rgba(g, 1, c1.r, c1.g, c1.b, c1.a);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        };
        switch (n) {
            case 1:  // soft lid wash
                lidShape(-40, 44, -6);
                // Starts at zero opacity, so the upper edge melts into the skin and the colour is
                // strongest near the lashes.
                fillGrad(alpha(col, 0.0), alpha(col, 0.85), -44, -10);
                break;
            case 2:  // winged
                lidShape(-40, 64, -26);
                fillGrad(alpha(col, 0.35), alpha(col, 0.95), -44, 0);
                break;
            case 3:  // smoky halo around the whole eye
                // The larger core of 0.55 keeps the halo dense beyond the middle, which the eye
                // itself will hide.
                blob(cr, m.ex() + s * 4, -4, 58, 40, alpha(col, 0.85), 0, 0.55);
                break;
            case 4:  // cut crease: light lid, dark crease arc
                lidShape(-34, 44, -6);
                fillCol(cr, alpha(lighten(col, 0.35), 0.9));
                {
                    P a = M(-36, -18), b = M(-20, -44), c = M(24, -46), d = M(48, -14);
                    // 3 wide at both ends and 10 in the middle, so the crease swells over the
                    // centre of the lid.
                    ribbon(cr, a, b, c, d, [](double t) { return 3 + 7 * std::sin(t * M_PI); });
                    fillCol(cr, darken(col, 0.35));
                }
                break;
            case 5: {  // inner light to outer dark
                lidShape(-40, 46, -8);
                // This look fades sideways, so fillGrad doesn't fit. The ends are mapped through
                // the eye, which keeps the light end at the nose on both sides.
                cairo_pattern_t* g = cairo_pattern_create_linear(M(-38, 0).x, 0, M(46, 0).x, 0);
                Col l = lighten(col, 0.55), d = darken(col, 0.25);
                cairo_pattern_add_color_stop_rgba(g, 0, l.r, l.g, l.b, 0.9);
                cairo_pattern_add_color_stop_rgba(g, 1, d.r, d.g, d.b, 0.95);
                cairo_set_source(cr, g);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
                break;
            }
            case 6: {  // glitter lid
                lidShape(-38, 44, -6);
                fillCol(cr, alpha(col, 0.7));
                // The seed depends only on the side, 599 for the left and 601 for the right, so
                // the specks don't rely on time or on earlier drawing.
                Rng r(600 + s);
                for (int i = 0; i < 26; ++i) {
                    // Declarators are evaluated left to right, so u takes its number before y.
                    // Adding or reordering draws from r changes every speck after that point.
                    double u = r.range(-30, 40), y = r.range(-36, -14);
                    P p = M(u, y);
                    cairo_arc(cr, p.x, p.y, r.range(0.8, 2.0), 0, 2 * M_PI);
                    fillCol(cr, alpha(lighten(col, 0.7), 0.95));
                }
                break;
            }
            case 7:  // high, to the brow
                lidShape(-58, 50, -20);
                fillGrad(alpha(col, 0.25), alpha(col, 0.9), -60, -8);
                break;
            case 8: {  // outer V
                // A wedge whose point lies over the lid and whose wide side faces the temple. The
                // darker blob that follows softens the outer part.
                P a = M(6, -6), b = M(54, -40), c = M(50, 8);
                cairo_move_to(cr, a.x, a.y);
                cairo_line_to(cr, b.x, b.y);
                cairo_line_to(cr, c.x, c.y);
                cairo_close_path(cr);
                cairo_save(cr);
                fillCol(cr, alpha(col, 0.9));
                cairo_restore(cr);
                blob(cr, M(38, -14).x, -14, 22, 18, alpha(darken(col, 0.2), 0.8));
                break;
            }
            case 9:  // lid with bright inner corner
                lidShape(-38, 44, -8);
                fillCol(cr, alpha(col, 0.75));
                // The white goes on first and the tinted patch partly over it, so the corner is
                // brightest at its innermost point.
                blob(cr, M(-34, 0).x, 0, 14, 12, alpha(pal::white, 0.95));
                blob(cr, M(-30, -6).x, -6, 10, 10, alpha(lighten(col, 0.7), 0.9));
                break;
            default: {  // stripes of colour
                for (int k = 0; k < 3; ++k) {
                    // Each stripe sits 10 higher than the last and its outer end 4 further out,
                    // while the inner end moves out by 3, so the bands follow the lid and fan
                    // slightly.
                    P a = M(-36 + k * 3, 2 - k * 10.0), b = M(-24, -24 - k * 10.0),
                      c = M(24, -28 - k * 10.0), d = M(46 + k * 4, -6 - k * 10.0);
                    ribbon(cr, a, b, c, d, [](double t) { return 4 + 7 * std::sin(t * M_PI); });
                    // The first stripe is the plain colour and the other two lean towards violet
                    // and blue, so the three stay related whatever col is.
                    Col cc = k == 0 ? col : k == 1 ? mix(col, hex(0x7A3CF0), 0.6) : mix(col, hex(0x3CA0F0), 0.6);
                    fillCol(cr, alpha(cc, 0.9));
                }
                break;
            }
        }
    }
}

// A warm halo first, then sparkles on top of it. Nothing here depends on a style number, so it can
// go over any eye make-up.
void drawEyeGlow(cairo_t* cr) {
    for (int s : {-1, 1}) {
        EyeMap m{s};
        blob(cr, m.ex() + s * 2, -22, 50, 22, alpha(hex(0xFFF2C0), 0.75), 0, 0.4);
        // Seeds 76 and 78, one for each eye, so the sparkle pattern doesn't depend on what was
        // drawn before.
        Rng r(77 + s);
        for (int i = 0; i < 10; ++i) {
            P p = m(r.range(-34, 44), r.range(-40, -10));
            sparkle(cr, p.x, p.y, r.range(2.5, 6));
            // i % 3 is 0 for i = 0, 3, 6 and 9, so four of the ten sparkles are golden and six
            // white.
            fillCol(cr, alpha(i % 3 ? pal::white : hex(0xFFE27A), 0.95));
        }
    }
}

// ---------------------------------------------------------------------------------------------
Col lipColour(int n) {
    static const uint32_t c[] = {0xE8737E, 0xE3203C, 0xFF5E45, 0xE0208F, 0x8E2468,
                                 0xF5741A, 0xB3123F, 0xFF6FB0, 0x8A3BD6, 0xD86A50};
    return hex(c[(n - 1) % 10]);
}

namespace {
void lipsPath(cairo_t* cr) {
    // Corners lie at x = -37 and 37, 2 below kLipsY. The upper edge peaks near x = 11 on each side
    // and dips to 9 above kLipsY in the middle. The lower control points are at +22, but the curve
    // reaches only (2 + 66 + 66 + 2) / 8 = 17 below.
    double y = kLipsY;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -37, y + 2);
    cairo_curve_to(cr, -28, y - 8, -20, y - 15, -11, y - 14);
    cairo_curve_to(cr, -6, y - 13, -3, y - 10, 0, y - 9);
    cairo_curve_to(cr, 3, y - 10, 6, y - 13, 11, y - 14);
    cairo_curve_to(cr, 20, y - 15, 28, y - 8, 37, y + 2);
    cairo_curve_to(cr, 26, y + 22, -26, y + 22, -37, y + 2);
    cairo_close_path(cr);
}
}  // namespace

// Numbers 1 to 10 are matte and 11 to 20 are the glossy versions of the same colours, so 15 is
// base 5 with gloss. The base, not n, decides the two-tone look, which therefore applies to both
// finishes.
void drawLips(cairo_t* cr, int n) {
    bool glossy = n > 10;
    int base = glossy ? n - 10 : n;
    Col col = lipColour(base);
    if (glossy) col = lighten(col, 0.12);
    lipsPath(cr);
    // The range covers the lips' actual height, from about 14 above kLipsY to 17 below, so the
    // full shading falls inside the shape.
    shade(cr, col, kLipsY - 15, kLipsY + 18, 1.6, 0.3);
    if (base == 5 || base == 7) {  // ombre: darker edges
        cairo_save(cr);
        // The path is built again to serve as a clip, because shading and outlining have already
        // used it up.
        lipsPath(cr);
        cairo_clip(cr);
        // Clear within 8 of the centre and darkest at 40. At the corner, 37 out, it is (37 - 8) /
        // 32, or about 0.9 of the way, so the alpha there is about 0.72.
        cairo_pattern_t* g = cairo_pattern_create_radial(0, kLipsY + 2, 8, 0, kLipsY + 2, 40);
        Col d = darken(col, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 0, d.r, d.g, d.b, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, d.r, d.g, d.b, 0.8);
        cairo_set_source(cr, g);
        // cairo_paint covers the whole clip, so the darker tone stops exactly at the lip edge.
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    }
    // mouth line
    cairo_move_to(cr, -35, kLipsY + 2);
    // The middle of the line is at (2 + 18 + 18 + 2) / 8 = 5 below kLipsY, a shallow smile that
    // ends just inside the corners.
    cairo_curve_to(cr, -18, kLipsY + 6, 18, kLipsY + 6, 35, kLipsY + 2);
    strokeLine(cr, darken(col, 0.45), 1.8);
    // Glossy lips pass 0.0 here because they get three stronger highlights of their own below.
    gloss(cr, 0, kLipsY + 11, 14, 4, glossy ? 0.0 : 0.35);
    if (glossy) {
        gloss(cr, -4, kLipsY + 11, 20, 5, 0.95);
        gloss(cr, -14, kLipsY - 7, 8, 3, 0.8);
        gloss(cr, 16, kLipsY - 6, 6, 2.5, 0.7);
        // Seeded from n, so each glossy colour gets its own arrangement of sparkles, from 911
        // upwards.
        Rng r(900 + n);
        for (int i = 0; i < 7; ++i) {
            double x = r.range(-26, 26), y = kLipsY + r.range(-6, 14);
            sparkle(cr, x, y, r.range(1.6, 3.4));
            fillCol(cr, alpha(pal::white, 0.95));
        }
    }
}

// ---------------------------------------------------------------------------------------------
Col cheekColour(int n) {
    static const uint32_t c[] = {0xFF6F92, 0xFF6A45, 0xF03A6E, 0xE8782E, 0xAE5CE6,
                                 0xFF4A4A, 0xE040A0, 0xFF8A2E, 0xE0487E, 0xFF5CC8};
    return hex(c[(n - 1) % 10]);
}

// Most looks lay a faint blob first and a crisp motif over it, so the motif seems to sit on
// blushed skin. Offsets multiplied by s are mirrored between the cheeks, and plain ones are the
// same on both.
void drawCheeks(cairo_t* cr, int n) {
    Col col = cheekColour(n);
    for (int s : {-1, 1}) {
        double cx = s * kCheekX, cy = kCheekY;
        switch (n) {
            case 1: blob(cr, cx, cy, 34, 24, alpha(col, 0.7)); break;
            // The angle changes sign with the side, so the outer end of the streak rises on both
            // cheeks.
            case 2: blob(cr, cx + s * 8, cy - 8, 40, 16, alpha(col, 0.75), s * -25.0); break;
            case 3:
                blob(cr, cx, cy, 30, 20, alpha(col, 0.4));
                heart(cr, cx, cy, 26);
                fillCol(cr, alpha(col, 0.85));
                break;
            case 4: {
                blob(cr, cx, cy, 32, 20, alpha(col, 0.4));
                // Seeds 39 and 41 give the two cheeks their own freckles.
                Rng r(40 + s);
                for (int i = 0; i < 9; ++i) {
                    cairo_arc(cr, cx + r.range(-22, 22), cy + r.range(-12, 10), r.range(1.5, 2.6), 0,
                              2 * M_PI);
                    // Each dot is filled straight away. Otherwise the next cairo_arc would join it
                    // to the previous one with a line.
                    fillCol(cr, alpha(darken(col, 0.35), 0.85));
                }
                break;
            }
            case 5:
                blob(cr, cx, cy, 30, 20, alpha(col, 0.45));
                star(cr, cx + s * 4, cy - 2, 14, 6, 5);
                fillCol(cr, alpha(col, 0.9));
                break;
            case 6:
                // Moved in to three quarters of the usual distance and made 60 wide, so the colour
                // stretches towards the nose.
                blob(cr, cx * 0.75, cy - 6, 60, 16, alpha(col, 0.55), 0, 0.5);
                break;
            case 7:
                cairo_arc(cr, cx - s * 10, cy, 9, 0, 2 * M_PI);
                // cairo joins the two circles with a line, but the path goes out and back along
                // it, so it adds no area to the fill.
                cairo_arc(cr, cx + s * 12, cy + 2, 9, 0, 2 * M_PI);
                fillCol(cr, alpha(col, 0.8));
                break;
            case 8: {
                blob(cr, cx, cy, 28, 20, alpha(col, 0.35));
                // A spiral of 41 points: the angle ends at 40 * 0.42 = 16.8 radians, a little over
                // two and a half turns, while the radius grows from 2 to 20.
                cairo_new_path(cr);
                for (int i = 0; i <= 40; ++i) {
                    double a = i * 0.42, r = 2 + i * 0.45;
                    double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
                    if (i == 0) cairo_move_to(cr, x, y);
                    else cairo_line_to(cr, x, y);
                }
                strokeLine(cr, alpha(col, 0.9), 3);
                break;
            }
            case 9:
                // Three slanted bars, 9 apart, all put in one path and stroked once. The slant
                // isn't multiplied by s, so it runs the same way on both cheeks.
                for (int k = -1; k <= 1; ++k) {
                    cairo_move_to(cr, cx - 18, cy + k * 9 - 4);
                    cairo_line_to(cr, cx + 18, cy + k * 9 + 4);
                }
                strokeLine(cr, alpha(col, 0.85), 4);
                break;
            default:
                blob(cr, cx, cy, 30, 20, alpha(col, 0.35));
                flower(cr, cx, cy, 14, 5);
                fillCol(cr, alpha(col, 0.9));
                // The centre goes on after the petals are filled, so it covers the place where
                // they meet.
                cairo_arc(cr, cx, cy, 4, 0, 2 * M_PI);
                fillCol(cr, hex(0xFFE060));
                break;
        }
    }
}

// A highlight laid above and outside the blush centre, meant to go on after drawCheeks so that the
// colour doesn't cover it.
void drawCheekShine(cairo_t* cr) {
    for (int s : {-1, 1}) {
        double cx = s * (kCheekX + 4), cy = kCheekY - 14;
        // As with the streak in drawCheeks, the sign of the angle follows the side, so the outer
        // end tilts up on both cheeks.
        blob(cr, cx, cy, 26, 12, alpha(pal::white, 0.7), s * -20.0);
        sparkle(cr, cx + s * 8, cy - 4, 9);
        fillCol(cr, alpha(pal::white, 0.95));
        sparkle(cr, cx - s * 12, cy + 8, 5);
        fillCol(cr, alpha(hex(0xFFF0A0), 0.95));
        cairo_arc(cr, cx + s * 18, cy + 10, 2, 0, 2 * M_PI);
        fillCol(cr, alpha(pal::white, 0.9));
    }
}

// ---------------------------------------------------------------------------------------------
// Hair
bool hairHasBack(int n) { return glimmer::assets::hairHasBack(n); }

// Wraps after 15 and needs n to be at least 1. drawHairBack and drawHairFront both start from this
// colour, which keeps the two layers matched.
Col hairColour(int n) {
    static const uint32_t c[] = {0xA04A22, 0xD23F80, 0xE6A01C, 0x9A62D8, 0x7E3A16,
                                 0x1E9E98, 0xF0609E, 0xA3302C, 0xEA7A46, 0x3A66D6,
                                 0x2FB487, 0x6A4FD0, 0xC42F8A, 0xD98A1F, 0xC81F3A};
    return hex(c[(n - 1) % 15]);
}

namespace {

// Paints the current (unioned) path as hair: vertical shade, darker rims for volume, strands
// that fan out from the parting and fall, a soft shine band, and a mild outline.
void paintHair(cairo_t* cr, Col col, double y0, double y1, uint64_t seed, bool shine = true) {
    // Measured before anything consumes the path. Only the bottom edge, yy1, is used below, to
    // decide how far strands may fall.
    double x0, yy0, x1, yy1;
    cairo_path_extents(cr, &x0, &yy0, &x1, &yy1);
    // The rims need the outline after the path itself has been consumed, so a copy is kept. cairo
    // hands over ownership, hence the cairo_path_destroy at the end.
    cairo_path_t* shape = cairo_copy_path(cr);
    paintUnion(cr, darken(col, 0.4), 2.2, [&] {
        // y0 and y1 come from the caller rather than from the extents, so a small stray part of a
        // style doesn't shift where the tones lie.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
        Col top = lighten(col, 0.2), mid = col, bot = darken(col, 0.18);
        cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.45, mid.r, mid.g, mid.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, bot.r, bot.g, bot.b, 1);
        cairo_set_source(cr, g);
        // Paints everything the current clip allows, so this body relies on paintUnion to confine
        // it to the hair.
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        // rims: each lock reads as a rounded mass
        Col rim = darken(col, 0.3);
        // A wide faint pass and a narrower one over it. Where they overlap the tone deepens, so
        // the shade builds up towards the edge instead of starting abruptly.
        for (auto [w, a] : {std::pair<double, double>{26, 0.16}, {12, 0.18}})
            strokeUnionEdge(cr, shape, alpha(rim, a), w);
        // strands fanning out from the parting, then falling
        Rng r(seed);
        for (int i = 0; i < 70; ++i) {
            // Angles from -171 to -9 degrees, which on screen is the upper half circle about the
            // parting at (0, -150).
            double a = r.range(-M_PI * 0.95, -M_PI * 0.05), ca = std::cos(a), sa = std::sin(a);
            double r0 = r.range(20, 90), r1 = r.range(120, 170);
            // Longer hair lets strands fall further: a bottom edge at 400 allows up to 440. The
            // floor of 40 keeps the upper limit above the lower one of 20 for styles that end
            // above the face.
            double fall = r.range(20, std::max(40.0, yy1 + 40));
            double bx = 0, by = -150;
            // Vertical reach is flattened to 0.8 so that the fan follows the skull, which is wider
            // than it is high above the parting.
            double px0 = bx + ca * r0, py0 = by + sa * r0 * 0.8;
            double px1 = bx + ca * r1, py1 = by + sa * r1 * 0.8;
            double px2 = px1 + ca * 30, py2 = py1 + fall * 0.5;
            // The order of the draws from r is part of the look: an extra call anywhere in the
            // loop changes every later strand of that style.
            double px3 = px1 + ca * r.range(10, 50), py3 = py1 + fall;
            cairo_move_to(cr, px0, py0);
            cairo_curve_to(cr, px1, py1, px2, py2, px3, py3);
            set(cr, alpha(i % 3 ? darken(col, 0.25) : lighten(col, 0.4), i % 3 ? 0.22 : 0.3));
            cairo_set_line_width(cr, r.range(1.0, 2.2));
            cairo_stroke(cr);
        }
        (void)x0, (void)x1;
        if (shine) {
            // Clears any leftover point, since cairo_arc would otherwise draw a line from it to
            // the start of the band.
            cairo_new_path(cr);
            // An arc over the top of the head, symmetrical about straight up at 1.5 pi. The
            // narrower one below covers only the left part and stops at the top, as the light
            // comes from the upper left.
            cairo_arc(cr, 0, -40, 160, M_PI * 1.18, M_PI * 1.82);
            set(cr, alpha(pal::white, 0.2));
            cairo_set_line_width(cr, 26);
            cairo_stroke(cr);
            cairo_arc(cr, 0, -40, 160, M_PI * 1.26, M_PI * 1.5);
            set(cr, alpha(pal::white, 0.22));
            cairo_set_line_width(cr, 8);
            cairo_stroke(cr);
        }
    });
    cairo_path_destroy(shape);
}

// A closed smooth curve through the points (Catmull-Rom turned into cubics); side mirrors x.
void smooth(cairo_t* cr, std::initializer_list<P> pts, double side = 1) {
    // Works on a copy so that x can be mirrored. Needs at least one point, because v[0] is read
    // without a check, and three or more to enclose any area.
    std::vector<P> v(pts);
    for (P& q : v) q.x *= side;
    size_t n = v.size();
    cairo_new_sub_path(cr);
    cairo_move_to(cr, v[0].x, v[0].y);
    for (size_t i = 0; i < n; ++i) {
        // Indices wrap round, so the closing segment is as smooth as the others. Adding n before
        // subtracting 1 avoids going below zero in an unsigned type.
        P a = v[(i + n - 1) % n], b = v[i], c = v[(i + 1) % n], d = v[(i + 2) % n];
        // The curve passes through each point, and its direction there is set by the two
        // neighbours. With neighbours (0, 0) and (12, 6) around b = (6, 0), the first control
        // point is b + (12, 6) / 6 = (8, 1). Moving one point therefore bends the segments around
        // it too.
        cairo_curve_to(cr, b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6, c.x - (d.x - b.x) / 6,
                       c.y - (d.y - b.y) / 6, c.x, c.y);
    }
    cairo_close_path(cr);
}

// The crown: covers the skull above the hairline. hairline: 0 centre part, 1 blunt fringe,
// 2 side sweep (from the left), 3 high/slicked, 4 split fringe, 5 curtain, 6 choppy fringe,
// 7 wispy pointed fringe.
void crown(cairo_t* cr, int hairline, double puff = 0) {
    // puff raises the top and widens the sides at 60% of that: 10 gives a top of -215 and a side
    // reach of 146. A negative value flattens the crown against the head.
    double t = -205 - puff, sw = 140 + puff * 0.6;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -136, -10);
    cairo_curve_to(cr, -sw - 6, -90, -sw + 10, -190, -40, t + 8);
    cairo_curve_to(cr, -15, t, 15, t, 40, t + 8);
    cairo_curve_to(cr, sw - 10, -190, sw + 6, -90, 136, -10);
    // The outer dome has ended at (136, -10). Each case must trace the hairline from there back to
    // the start at (-136, -10), or closing the path would cut a straight line across the face.
    switch (hairline) {
        case 0:  // centre part
            cairo_curve_to(cr, 128, -70, 90, -110, 40, -122);
            cairo_curve_to(cr, 20, -126, 6, -130, 0, -140);
            // Comes up to a point at (0, -140) and goes back down, which leaves the small notch of
            // the parting.
            cairo_curve_to(cr, -6, -130, -20, -126, -40, -122);
            cairo_curve_to(cr, -90, -110, -128, -70, -136, -10);
            break;
        case 1:  // blunt fringe
            cairo_line_to(cr, 124, -56);
            cairo_curve_to(cr, 80, -50, -80, -50, -124, -56);
            cairo_line_to(cr, -136, -10);
            break;
        case 2:  // side sweep from a left part across the forehead
            // Not symmetrical: the hairline stays low over the right side of the forehead and
            // climbs to the parting at x = -50.
            cairo_curve_to(cr, 126, -40, 110, -60, 96, -62);
            cairo_curve_to(cr, 40, -64, -20, -90, -50, -140);
            cairo_curve_to(cr, -80, -120, -120, -80, -136, -10);
            break;
        case 3:  // high, slicked back
            cairo_curve_to(cr, 126, -90, 80, -128, 0, -132);
            cairo_curve_to(cr, -80, -128, -126, -90, -136, -10);
            break;
        case 4:  // fringe split in the middle
            cairo_line_to(cr, 124, -60);
            // The two halves stop at x = 6 and x = -6, leaving a narrow gap of forehead up to y =
            // -96.
            cairo_curve_to(cr, 80, -52, 20, -56, 6, -96);
            cairo_line_to(cr, -6, -96);
            cairo_curve_to(cr, -20, -56, -80, -52, -124, -60);
            cairo_line_to(cr, -136, -10);
            break;
        case 5:  // curtain bangs
            cairo_curve_to(cr, 128, -60, 100, -70, 70, -78);
            cairo_curve_to(cr, 30, -90, 10, -110, 0, -126);
            cairo_curve_to(cr, -10, -110, -30, -90, -70, -78);
            cairo_curve_to(cr, -100, -70, -128, -60, -136, -10);
            break;
        case 6: {  // choppy fringe
            cairo_line_to(cr, 126, -62);
            const int N = 9;
            for (int i = 0; i <= N; ++i) {
                // Goes from 110 to -110 in ten points, about 24 apart, with y switching between
                // -64 and -44, so the edge becomes a row of teeth.
                double x = 110 - 220.0 * i / N;
                double y = (i % 2) ? -44 : -64;
                cairo_line_to(cr, x, y);
            }
            cairo_line_to(cr, -126, -62);
            cairo_line_to(cr, -136, -10);
            break;
        }
        default: {  // wispy pointed fringe
            cairo_line_to(cr, 126, -70);
            const int N = 7;
            for (int i = 0; i < N; ++i) {
                // Seven locks, each 224 / 7 = 32 wide, taken from right to left. Each one ends
                // where the next begins, so the edge is continuous.
                double xa = 112 - 224.0 * i / N, xb = 112 - 224.0 * (i + 1) / N;
                // The tip is 6 to the right of the middle, which makes the locks lean. For i = 0
                // the lock spans 112 to 80 and its tip is at 102.
                double xm = (xa + xb) / 2 + 6;
                // Tips alternate between y = -36 and y = -44, and between locks the edge climbs
                // back to -80.
                cairo_curve_to(cr, xa - 4, -60, xm + 4, -44, xm, -36 - (i % 2) * 8);
                cairo_curve_to(cr, xm - 2, -50, xb + 6, -72, xb, -80);
            }
            cairo_line_to(cr, -126, -70);
            cairo_line_to(cr, -136, -10);
            break;
        }
    }
    cairo_close_path(cr);
}

void curls(cairo_t* cr, double x0, double y0, double x1, double y1, int n, double r) {
    for (int i = 0; i < n; ++i) {
        // Circles are placed from one end to the other with both ends included. A single curl
        // would divide by zero, so it goes at the start.
        double t = n > 1 ? double(i) / (n - 1) : 0;
        // Shrinks to 75% by the far end: six curls of radius 36 end at 27.
        double rr = r * (1 - 0.25 * t);
        // Without a new sub-path, cairo_arc would draw a line from the previous circle and add
        // unwanted slivers to the hair.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, rr, 0, 2 * M_PI);
    }
}

void braid(cairo_t* cr, double x0, double y0, double x1, double y1, double w, int n) {
    for (int i = 0; i < n; ++i) {
        // Each plait sits in the middle of its own slice of the line, so n must be above 0.
        double t = (i + 0.5) / n;
        double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        double ww = w * (1 - 0.35 * t);
        // Plaits tilt by half a radian to alternate sides of the braid's direction, and that gives
        // the woven look.
        double ang = std::atan2(y1 - y0, x1 - x0) + ((i % 2) ? 0.5 : -0.5);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, ang);
        // The half-length is 0.75 of a slice, so each plait is 1.5 slices long and overlaps its
        // neighbours. From (150, 50) to (170, 380) with 9 plaits a slice is about 36.7 and the
        // half-length 27.5. The two ends must differ, or the scale would be 0.
        cairo_scale(cr, std::hypot(x1 - x0, y1 - y0) / n * 0.75, ww / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // Restoring resets only the matrix. The ellipse stays in the path, since cairo doesn't
        // save the path with the rest of its state.
        cairo_restore(cr);
    }
}

// A bow centred on (x, y) and turned by rot in radians. It paints at once, unlike the other
// helpers here, so it must come after the hair path has been painted.
void tie(cairo_t* cr, double x, double y, double rot, Col col) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rot);
    ellipse(cr, -14, 0, 14, 9);
    ellipse(cr, 14, 0, 14, 9);
    shade(cr, col, -9, 9, 2, 0.4);
    // The knot is drawn after the loops so that it covers the point where they meet.
    ellipse(cr, 0, 0, 6, 7);
    shade(cr, lighten(col, 0.1), -7, 7, 2, 0.4);
    cairo_restore(cr);
}

}  // namespace

// The layer behind the head, to be drawn before the body and face. Call it only for styles that
// have a back: the default branch is style 13's shape, and any number not listed would get it.
void drawHairBack(cairo_t* cr, int n) {
    // Slightly darker than the front, so the two layers can be told apart where they overlap.
    Col col = darken(hairColour(n), 0.08);
    cairo_new_path(cr);
    switch (n) {
        case 3:  // long waves, full over the shoulders' back
            smooth(cr, {{0, -212}, {120, -190}, {175, -90}, {190, 20}, {215, 110}, {198, 200},
                        {225, 290}, {205, 380}, {100, 400}, {-100, 400}, {-205, 380}, {-225, 290},
                        {-198, 200}, {-215, 110}, {-190, 20}, {-175, -90}, {-120, -190}});
            break;
        case 5:  // high ponytail: a full swoosh from the crown tie down the right side
            smooth(cr, {{-10, -228}, {90, -240}, {180, -160}, {215, -40}, {226, 90}, {210, 220},
                        {170, 330}, {172, 220}, {176, 100}, {160, -20}, {110, -130}, {30, -180}});
            break;
        case 7:  // twin tails
            for (int sd : {-1, 1})
                smooth(cr, {{130, -130}, {175, -140}, {225, -60}, {240, 80}, {222, 200}, {240, 320},
                            {205, 440}, {195, 330}, {178, 210}, {186, 90}, {160, -30}}, sd);
            break;
        case 9:  // the back of the head only: the braids hang in front; nothing under the jaw
            smooth(cr, {{0, -205}, {110, -190}, {152, -110}, {150, 0}, {120, 90}, {50, 130},
                        {-50, 130}, {-120, 90}, {-150, 0}, {-152, -110}, {-110, -190}});
            break;
        case 12:  // very long, straight, rounded over the back of the head
            cairo_new_sub_path(cr);
            cairo_move_to(cr, -150, -110);
            cairo_curve_to(cr, -150, -230, 150, -230, 150, -110);
            cairo_curve_to(cr, 215, 40, 235, 380, 215, 640);
            cairo_line_to(cr, -215, 640);
            cairo_curve_to(cr, -235, 380, -215, 40, -150, -110);
            cairo_close_path(cr);
            break;
        default:  // 13: side ponytail gathered low on the left, curly; head back kept above the jaw
            smooth(cr, {{0, -205}, {110, -190}, {152, -110}, {150, 0}, {120, 90}, {50, 130},
                        {-50, 130}, {-120, 90}, {-150, 0}, {-152, -110}, {-110, -190}});
            // The tail's base overlaps the head shape, so the two join into one mass when painted.
            // The curls below then break up its edge.
            smooth(cr, {{-120, 40}, {-175, 70}, {-215, 170}, {-200, 300}, {-165, 330}, {-160, 220},
                        {-140, 120}});
            curls(cr, -190, 150, -200, 360, 6, 36);
            break;
    }
    // The gradient range is the same for each back style. The shine is off because its arc lies
    // over the crown, which belongs to the front layer.
    paintHair(cr, col, -200, 500, 1000 + n, false);
}

// Collects the crown, side pieces and buns in one path, paints that as a single mass, then adds
// ties and ornaments on top. Anything added before paintHair becomes hair, and anything after it
// must paint itself.
void drawHairFront(cairo_t* cr, int n) {
    Col col = hairColour(n);
    cairo_new_path(cr);
    // Pieces overlap on purpose. Under the even-odd rule the overlaps would turn into holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Lower end of the colour gradient. Each style sets it close to where its hair ends, so that
    // short hair still gets the full range from light to dark, and style 3 keeps this value.
    double y1 = 200;
    switch (n) {
        case 1:  // long straight, centre part, in front of the shoulders
            crown(cr, 0);
            for (int sd : {-1, 1})
                smooth(cr, {{100, -140}, {152, -80}, {164, 60}, {178, 220}, {196, 380}, {168, 420},
                            {140, 400}, {128, 260}, {118, 110}, {112, -20}}, sd);
            y1 = 410;
            break;
        case 2:  // bob with a blunt fringe
            crown(cr, 1, 10);
            for (int sd : {-1, 1})
                smooth(cr, {{112, -130}, {170, -110}, {192, 0}, {190, 110}, {165, 172}, {120, 170},
                            {108, 140}, {122, 70}, {122, -30}}, sd);
            y1 = 175;
            break;
        case 3:  // side-swept fringe, short front waves (long waves behind)
            crown(cr, 2, 8);
            for (int sd : {-1, 1})
                smooth(cr, {{108, -110}, {158, -50}, {146, 30}, {170, 110}, {150, 190}, {168, 250},
                            {138, 262}, {124, 190}, {134, 110}, {116, 30}, {114, -40}}, sd);
            break;
        case 4: {  // pixie with spiky top
            crown(cr, 2, -6);
            // a soft tousled quiff instead of a full crown of hair
            smooth(cr, {{-132, -120}, {-110, -200}, {-40, -238}, {30, -250}, {100, -226}, {140, -160},
                        {120, -150}, {60, -190}, {-20, -190}, {-90, -160}});
            for (int sd : {-1, 1})
                smooth(cr, {{116, -80}, {140, -60}, {142, 10}, {132, 50}, {122, 20}, {118, -30}}, sd);
            y1 = 50;
            break;
        }
        case 5:  // slick high ponytail: crown and a tie on top
            crown(cr, 3);
            // Short wisps in front of the ears, tapering from 16 to 3. Multiplying x and the bend
            // by s makes them mirror images.
            for (int s : {-1, 1}) lock(cr, s * 110.0, -100, s * 126.0, -10, 16, 3, s * 4.0);
            y1 = 0;
            break;
        case 6:  // top bun with tendrils
            crown(cr, 3, -4);
            cairo_new_sub_path(cr);
            // The bun reaches down to -250 + 70 = -180, below the top of the crown at about -199,
            // so the two shapes overlap and leave no gap.
            cairo_arc(cr, 0, -250, 70, 0, 2 * M_PI);
            for (int s : {-1, 1}) {
                // Each tendril has two parts that bend opposite ways to form an S. The second
                // starts at y = 36, a little above the first one's end at 40, to hide the seam.
                lock(cr, s * 118.0, -70, s * 128.0, 40, 14, 7, s * 6.0);
                lock(cr, s * 128.0, 36, s * 124.0, 110, 8, 2, s * -6.0);
            }
            y1 = 120;
            break;
        case 7:  // split fringe, ties at the sides (tails behind)
            crown(cr, 4, 4);
            y1 = 0;
            break;
        case 8:  // big curls framing the face
            crown(cr, 3, 14);
            // a cloud of round curls framing the face down to the shoulders
            for (int k = 0; k < 15; ++k) {
                // Goes from 0.85 pi to 2.15 pi, so the first curl is at about (-165, 58) and the
                // last mirrors it on the right.
                double a = M_PI * (0.85 + 1.3 * k / 14.0);  // from beside the left cheek over the top
                // The sine makes the radius vary between 34 and 46 without any random numbers, so
                // the cloud looks irregular but is the same each time.
                double rx = 185, ry = 215, rr = 40 + 6 * std::sin(k * 1.7);
                cairo_new_sub_path(cr);
                cairo_arc(cr, std::cos(a) * rx, -40 + std::sin(a) * ry, rr, 0, 2 * M_PI);
            }
            for (int sd : {-1, 1}) curls(cr, sd * 170.0, 120, sd * 150.0, 210, 3, 40);
            // A row of small curls along the hairline, which softens the edge of the slicked-back
            // crown beneath.
            curls(cr, -96, -122, 96, -122, 6, 24);
            y1 = 230;
            break;
        case 9:  // centre part and two braids in front of the shoulders
            crown(cr, 5);
            for (int s : {-1, 1}) {
                // Leads the hair from the temple to the braid. It ends at y = 60 while the braid
                // starts at 50, so the joint is covered.
                lock(cr, s * 128.0, -40, s * 150.0, 60, 40, 30, s * 6.0);
                braid(cr, s * 150.0, 50, s * 170.0, 380, 46, 9);
            }
            y1 = 390;
            break;
        case 10:  // space buns and a choppy fringe
            crown(cr, 6);
            for (int s : {-1, 1}) {
                cairo_new_sub_path(cr);
                // Buns are centred at y = -182 with radius 52, low enough to run into the crown.
                // The swirls drawn after painting repeat this centre, so move both together.
                cairo_arc(cr, s * 108.0, -182, 52, 0, 2 * M_PI);
                lock(cr, s * 128.0, -60, s * 150.0, 100, 40, 20, s * 10.0);
            }
            y1 = 110;
            break;
        case 11:  // side braid over the right shoulder
            crown(cr, 2, 4);
            lock(cr, 120, -80, 160, 60, 60, 44, 10);
            // The same overlap as for the paired braids: the thick lock ends at y = 60, 10 below
            // the braid's start. The tie near the end of this function sits at the braid's far
            // end, (190, 400).
            braid(cr, 160, 50, 190, 400, 54, 10);
            lock(cr, -126, -60, -140, 60, 30, 8, -10);
            y1 = 400;
            break;
        case 12:  // curtain bangs, long side locks (long hair behind)
            crown(cr, 5, 4);
            for (int sd : {-1, 1})
                smooth(cr, {{104, -120}, {150, -60}, {158, 60}, {170, 200}, {176, 300}, {150, 320},
                            {130, 230}, {120, 100}, {114, -20}}, sd);
            y1 = 300;
            break;
        case 13:  // deep side swoop (ponytail behind on the left)
            crown(cr, 2, 10);
            smooth(cr, {{112, -110}, {158, -60}, {160, 40}, {146, 100}, {124, 60}, {118, -20}});
            y1 = 100;
            break;
        case 14: {  // shaggy layers
            crown(cr, 7, 6);
            // layered, feathered ends flicking out at the jaw and the shoulders
            for (int sd : {-1, 1})
                smooth(cr, {{108, -120}, {160, -80}, {176, 0}, {196, 60}, {168, 70}, {184, 150},
                            {204, 220}, {166, 212}, {170, 280}, {136, 240}, {130, 160}, {122, 80},
                            {116, -10}}, sd);
            y1 = 290;
            break;
        }
        default: {  // 15: retro rolls with a headband
            crown(cr, 2, 8);
            // a retro flip: a full bob whose ends roll outwards below the ears
            for (int sd : {-1, 1})
                smooth(cr, {{112, -120}, {168, -80}, {178, 30}, {172, 100}, {206, 128}, {226, 160},
                            {196, 176}, {150, 160}, {124, 120}, {122, 20}, {114, -50}}, sd);
            y1 = 180;
            break;
        }
    }
    // Consumes the gathered path. The seed differs by style and from the 1000s used for the back,
    // so the two layers don't show the same strands.
    paintHair(cr, col, -230, y1, 2000 + n);
    // accessories that belong to the style
    if (n == 5) tie(cr, 0, -200, 0, lighten(col, 0.35));
    // Placed where the tails from drawHairBack leave the head, and drawn here so that the ties lie
    // over both layers. The angle mirrors with the side.
    if (n == 7)
        for (int s : {-1, 1}) tie(cr, s * 146.0, -108, s * 0.6, lighten(col, 0.4));
    if (n == 6) {
        for (int k = 0; k < 5; ++k) {
            // Five curved arms, 72 degrees apart, winding outwards from radius 10 to 64. They stay
            // inside the bun's radius of 70.
            double a = k * 2 * M_PI / 5;
            cairo_move_to(cr, std::cos(a) * 10, -250 + std::sin(a) * 10);
            cairo_curve_to(cr, std::cos(a + 0.8) * 40, -250 + std::sin(a + 0.8) * 40, std::cos(a + 1.6) * 60,
                           -250 + std::sin(a + 1.6) * 60, std::cos(a + 2.2) * 64, -250 + std::sin(a + 2.2) * 64);
        }
        strokeLine(cr, alpha(darken(col, 0.4), 0.55), 3);
        // Sits at the base of the bun, where its lower edge meets the crown, and hides that line.
        tie(cr, 0, -186, 0, lighten(col, 0.45));
    }
    if (n == 10)
        for (int s : {-1, 1})
            for (int k = 0; k < 4; ++k) {
                // Four arms in each bun, ending at radius 46 inside the bun's 52. The angle isn't
                // mirrored, so both swirls turn the same way.
                double a = k * M_PI / 2;
                cairo_move_to(cr, s * 108.0 + std::cos(a) * 8, -182 + std::sin(a) * 8);
                cairo_curve_to(cr, s * 108.0 + std::cos(a + 0.9) * 30, -182 + std::sin(a + 0.9) * 30,
                               s * 108.0 + std::cos(a + 1.6) * 44, -182 + std::sin(a + 1.6) * 44,
                               s * 108.0 + std::cos(a + 2.0) * 46, -182 + std::sin(a + 2.0) * 46);
                strokeLine(cr, alpha(darken(col, 0.4), 0.55), 3);
            }
    if (n == 13) tie(cr, -140, 80, -0.4, lighten(col, 0.4));
    if (n == 15) {
        cairo_new_path(cr);
        // An arc over the crown from one side to the other. The new path before it stops cairo
        // from joining the arc to a leftover point.
        cairo_arc(cr, 0, -30, 146, M_PI * 1.1, M_PI * 1.9);
        set(cr, darken(col, 0.35));
        cairo_set_line_width(cr, 22);
        // The path is kept and stroked again with 17 over 22, which leaves a darker border 2.5
        // wide along each edge of the band.
        cairo_stroke_preserve(cr);
        set(cr, lighten(col, 0.5));
        cairo_set_line_width(cr, 17);
        cairo_stroke(cr);
        tie(cr, 96, -150, 0.6, lighten(col, 0.5));
    }
    if (n == 12) {  // little tiara
        cairo_new_path(cr);
        for (int i = -2; i <= 2; ++i) {
            // Five stars 24 apart. The outer ones sit at y = -150 and the middle one at -150 - 2 *
            // 6 = -162, so the tiara rises to its centre.
            double x = i * 24.0, y = -150 - (2 - std::abs(i)) * 6.0;
            star(cr, x, y, i == 0 ? 14 : 9, i == 0 ? 6 : 4, 5);
        }
        // Shades the five stars as one path, so a single gradient runs across the whole tiara.
        shade(cr, hex(0xFFD54A), -175, -135, 1.5, 0.4);
    }
    if (n == 9)
        for (int s : {-1, 1}) tie(cr, s * 170.0, 380, 0, lighten(col, 0.4));
    // Covers the end of the side braid, so its position has to follow the last point given to
    // braid above.
    if (n == 11) tie(cr, 190, 400, 0, lighten(col, 0.4));
}

// ---------------------------------------------------------------------------------------------
Col earringColour(int n) {
    static const uint32_t c[] = {0xF79AC8, 0xF2B632, 0xE8283C, 0x3F7FF0, 0x18A89A,
                                 0xFF7A1A, 0x9A4DE8, 0xE02040, 0xE6B422, 0xFF6FB5,
                                 0x1FAF5F, 0x8A3CD0, 0xFF5E9E, 0x22B8C8, 0x48A8F8};
    return hex(c[(n - 1) % 15]);
}

namespace {
void gem(cairo_t* cr, double x, double y, double r, Col c) {
    // Discards any pending path, so strokes that belong under a gem have to be painted before this
    // is called.
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    shadeRadial(cr, c, x, y, r, 1.2);
    // The highlight is offset up and to the left by about a third of the radius and scales with
    // it, so small beads and big stones look alike.
    gloss(cr, x - r * 0.3, y - r * 0.35, r * 0.35, r * 0.3, 0.9);
}
void chain(cairo_t* cr, double x0, double y0, double x1, double y1, Col c) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    // Strokes straight away, which leaves an empty path for the pendant that follows.
    strokeLine(cr, darken(c, 0.1), 1.8);
}
}  // namespace

// Each style is drawn once in local units with the ear lobe at the origin and y pointing down, so
// pieces hang by using positive y.
void drawEarrings(cairo_t* cr, int n) {
    Col c = earringColour(n);
    Col gold = hex(0xF2B632);
    for (int s : {-1, 1}) {
        cairo_save(cr);
        // The save above and the restore at the end of the loop keep this shift and the mirroring
        // from adding up between the two ears.
        cairo_translate(cr, s * kEarX, kEarLobeY);
        // Flips everything in the left earring, glints included, so an asymmetrical design faces
        // the opposite way on that side.
        if (s < 0) cairo_scale(cr, -1, 1);  // mirror the left one
        cairo_new_path(cr);
        switch (n) {
            case 1: gem(cr, 0, 2, 9, c); break;
            case 2:
                // Centre and radius are both 24, so the top of the hoop touches the lobe at y = 0.
                cairo_arc(cr, 0, 24, 24, 0, 2 * M_PI);
                cairo_set_line_width(cr, 5);
                set(cr, c);
                // Keeps the circle for the thin light line below, which makes the ring look round
                // rather than flat.
                cairo_stroke_preserve(cr);
                set(cr, alpha(lighten(c, 0.5), 0.8));
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
                break;
            case 3:
                chain(cr, 0, 0, 0, 16, gold);
                heart(cr, 0, 28, 24);
                shade(cr, c, 16, 40, 1.5);
                gloss(cr, -4, 22, 4, 3, 0.8);
                break;
            case 4:
                chain(cr, 0, 0, 0, 22, gold);
                star(cr, 0, 34, 15, 6.5, 5);
                shade(cr, c, 20, 48, 1.5);
                break;
            case 5:
                gem(cr, 0, 3, 5, gold);
                // Seven threads, 1.5 apart at the top and 3.5 at the bottom, so the tassel opens
                // from 9 to 21 wide. The gold cap drawn afterwards hides their upper ends.
                for (int k = -3; k <= 3; ++k) {
                    cairo_move_to(cr, k * 1.5, 8);
                    cairo_line_to(cr, k * 3.5, 48);
                }
                strokeLine(cr, c, 2.6);
                roundRect(cr, -5, 6, 10, 7, 2);
                shade(cr, gold, 6, 13, 1);
                break;
            case 6:
                cairo_move_to(cr, 0, 4);
                cairo_line_to(cr, 16, 40);
                cairo_line_to(cr, -16, 40);
                cairo_close_path(cr);
                shade(cr, c, 4, 40, 1.8);
                // A smaller triangle filled over the first one, leaving a coloured frame around a
                // light centre.
                cairo_move_to(cr, 0, 14);
                cairo_line_to(cr, 8, 32);
                cairo_line_to(cr, -8, 32);
                cairo_close_path(cr);
                fillCol(cr, lighten(c, 0.5));
                break;
            case 7:
                chain(cr, 0, 0, 0, 10, gold);
                cairo_arc(cr, 0, 28, 18, 0, 2 * M_PI);
                // Starts the second circle separately, otherwise a line would join it to the end
                // of the first.
                cairo_new_sub_path(cr);
                cairo_arc_negative(cr, 8, 22, 16, 2 * M_PI, 0);
                // Under even-odd, the area covered by both circles counts twice and is left empty.
                // The rule stays on the context, so it is set back right after shading.
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                shade(cr, c, 10, 46, 1.5);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                break;
            case 8:
                cairo_move_to(cr, 0, 0);
                cairo_curve_to(cr, -2, 14, -10, 24, -12, 34);
                // A second stem from the same point: the move starts a new sub-path, and both are
                // stroked together before the leaf and the fruit go over them.
                cairo_move_to(cr, 0, 0);
                cairo_curve_to(cr, 4, 14, 10, 24, 12, 32);
                strokeLine(cr, hex(0x3A9A3A), 2);
                ellipse(cr, 6, 2, 8, 4);
                fillCol(cr, hex(0x4CC04C));
                gem(cr, -12, 38, 9, c);
                gem(cr, 12, 36, 9, c);
                break;
            case 9:
                gem(cr, 0, 3, 5, c);
                cairo_move_to(cr, -18, 16);
                cairo_curve_to(cr, -10, 30, 10, 30, 18, 16);
                strokeLine(cr, c, 3);
                for (int k = -2; k <= 2; ++k) {
                    // Drops are longer towards the middle: at k = 0 the chain ends at 36 + 16 =
                    // 52, at k = 2 or -2 it ends at 36. The upper ends are 8 apart and the lower
                    // ones 9, so they spread a little.
                    chain(cr, k * 8.0, 22, k * 9.0, 36 + (2 - std::abs(k)) * 8.0, c);
                    gem(cr, k * 9.0, 38 + (2 - std::abs(k)) * 8.0, 4.5, lighten(c, 0.1));
                }
                break;
            case 10:
                flower(cr, 0, 4, 16, 5);
                shade(cr, c, -8, 16, 1.5);
                gem(cr, 0, 4, 4.5, hex(0xFFE060));
                break;
            case 11:
                chain(cr, 0, 0, 0, 46, gold);
                cairo_move_to(cr, 0, 44);
                cairo_line_to(cr, 8, 56);
                cairo_line_to(cr, 0, 70);
                cairo_line_to(cr, -8, 56);
                cairo_close_path(cr);
                shade(cr, c, 44, 70, 1.5);
                break;
            case 12:
                for (int k = 0; k < 2; ++k) {
                    // The radius always equals the centre's y, 16 and then 26, so both rings hang
                    // from the same point at the top.
                    cairo_arc(cr, 0, 16 + k * 10, 16 + k * 10, 0, 2 * M_PI);
                    set(cr, k ? lighten(c, 0.2) : c);
                    cairo_set_line_width(cr, 3.5);
                    cairo_stroke(cr);
                }
                break;
            case 13:
                ellipse(cr, -12, 8, 12, 8);
                ellipse(cr, 12, 8, 12, 8);
                shade(cr, c, 0, 16, 1.5);
                cairo_move_to(cr, -3, 10);
                cairo_line_to(cr, -10, 32);
                cairo_move_to(cr, 3, 10);
                cairo_line_to(cr, 10, 32);
                strokeLine(cr, c, 4);
                gem(cr, 0, 8, 5, lighten(c, 0.2));
                break;
            case 14: {
                chain(cr, 0, 0, 0, 8, gold);
                cairo_move_to(cr, 0, 8);
                cairo_curve_to(cr, 18, 22, 14, 52, 2, 66);
                // The curves end at x = 2 and return with different control points, so the feather
                // leans slightly instead of being symmetrical.
                cairo_curve_to(cr, -12, 52, -16, 22, 0, 8);
                shade(cr, c, 8, 66, 1.5);
                cairo_move_to(cr, 0, 10);
                cairo_line_to(cr, 2, 64);
                strokeLine(cr, darken(c, 0.4), 1.4);
                for (int k = 1; k < 7; ++k) {
                    // Pairs of barbs along the shaft, from y = 18 to y = 58. Each one ends 6
                    // higher than it starts, so they point back up towards the ear.
                    cairo_move_to(cr, 1, 10 + k * 8);
                    cairo_line_to(cr, 10, 4 + k * 8);
                    cairo_move_to(cr, 1, 10 + k * 8);
                    cairo_line_to(cr, -8, 4 + k * 8);
                }
                strokeLine(cr, alpha(lighten(c, 0.5), 0.8), 1);
                break;
            }
            default:
                gem(cr, 0, 3, 5, gold);
                // The chain ends at 18 and the drop begins at 16, so the drop is painted over the
                // last link and nothing floats.
                chain(cr, 0, 6, 0, 18, gold);
                cairo_move_to(cr, 0, 16);
                cairo_curve_to(cr, 16, 34, 14, 54, 0, 54);
                cairo_curve_to(cr, -14, 54, -16, 34, 0, 16);
                shade(cr, c, 16, 54, 1.5);
                gloss(cr, -4, 38, 4, 8, 0.8);
                break;
        }
        cairo_restore(cr);
    }
}

// ---------------------------------------------------------------------------------------------
Col necklaceColour(int n) {
    static const uint32_t c[] = {0xF0508A, 0xF4A6D0, 0x7A2ED0, 0x3F7FF0, 0x22B0A0,
                                 0xE8283C, 0xF2B632, 0xFF7A1A, 0x9A4DE8, 0xE6B422,
                                 0xFF6FB5, 0xE0307A, 0x18A8E8, 0xC2188A, 0x2FB070};
    return hex(c[(n - 1) % 15]);
}

// Works in a space with its origin at the base of the neck, x to the right and y down. Chains are
// stroked first and pendants drawn over their lowest point, so the joins are hidden. Nothing is
// saved on the context, so changed settings must be put back by hand.
void drawNecklace(cairo_t* cr, int n) {
    Col c = necklaceColour(n);
    Col gold = hex(0xF2B632);
    // the chain's curve around the base of the neck, ending at the pendant (0, drop)
    auto chainCurve = [&](double drop, double spread, double up) {
        // spread is half the width at the top, up is how far above the origin the ends lie, and
        // drop is the depth of the lowest point. The two halves meet at (0, drop) with level
        // control points, so there is no kink there.
        cairo_move_to(cr, -spread, -up);
        cairo_curve_to(cr, -spread * 0.8, drop * 0.6, -spread * 0.3, drop, 0, drop);
        cairo_curve_to(cr, spread * 0.3, drop, spread * 0.8, drop * 0.6, spread, -up);
    };
    auto alongChain = [&](double drop, double spread, double up, int count, auto fn) {
        // sample the two cubic halves
        for (int i = 0; i < count; ++i) {
            // Positions are spaced evenly by curve parameter, not by distance, so beads lie a
            // little closer together where the curve bends tightly.
            double t = (i + 0.5) / count;
            bool right = t > 0.5;
            // Each half of t is stretched to cover a whole cubic: t = 0.25 is the middle of the
            // left one and t = 0.75 the middle of the right one.
            double tt = right ? (t - 0.5) * 2 : t * 2;
            // The same control points as in chainCurve. Change both together, or beads will no
            // longer lie on the line that is stroked.
            P a{-spread, -up}, b{-spread * 0.8, drop * 0.6}, cc{-spread * 0.3, drop}, d{0, drop};
            if (right) a = {0, drop}, b = {spread * 0.3, drop}, cc = {spread * 0.8, drop * 0.6}, d = {spread, -up};
            P p = bez(a, b, cc, d, tt);
            // The callback paints the bead itself. i counts from the left end, and with an odd
            // count the middle one falls exactly on (0, drop).
            fn(p.x, p.y, i);
        }
    };
    cairo_new_path(cr);
    switch (n) {
        case 1:
            chainCurve(70, 62, 40);
            strokeLine(cr, gold, 2.2);
            // The heart is placed so that it overlaps the chain's end at y = 70 and hides it.
            heart(cr, 0, 88, 34);
            shade(cr, c, 72, 104, 1.8);
            gloss(cr, -6, 82, 5, 4, 0.9);
            break;
        case 2:
            // No chain is drawn for this one: 26 pearls of radius 6.5 sit close enough to make the
            // line.
            alongChain(62, 64, 40, 26, [&](double x, double y, int) { gem(cr, x, y, 6.5, c); });
            break;
        case 3:  // choker: its ends stop at the sides of the neck
            cairo_move_to(cr, -40, -57);
            cairo_curve_to(cr, -24, -44, 24, -44, 40, -57);
            // A wide stroke with the round caps set by strokeLine, so the band ends softly. The
            // curve has fixed points because chainCurve would hang too low.
            strokeLine(cr, c, 12);
            gem(cr, 0, -40, 9, hex(0xF0E0FF));
            break;
        case 4:
            chainCurve(120, 60, 40);
            strokeLine(cr, gold, 2);
            star(cr, 0, 136, 22, 9, 5);
            shade(cr, c, 114, 158, 1.8);
            break;
        case 5:
            // Three strands with drops of 40, 62 and 84. The longer ones are also wider and get
            // more beads, 22, 25 and 28, so the gaps stay alike.
            for (int k = 0; k < 3; ++k)
                alongChain(40 + k * 22, 62 + k * 4, 40, 22 + k * 3,
                           [&](double x, double y, int) { gem(cr, x, y, 4, k == 1 ? lighten(c, 0.3) : c); });
            break;
        case 6: {  // bib
            chainCurve(40, 64, 40);
            strokeLine(cr, gold, 3);
            alongChain(40, 64, 40, 9, [&](double x, double y, int i) {
                // Skips the positions high up beside the neck, where a hanging triangle would look
                // out of place. Only those near the bottom of the curve are drawn.
                if (y < 5) return;
                cairo_move_to(cr, x - 7, y);
                cairo_line_to(cr, x + 7, y);
                // With 9 positions, i = 4 is the middle one at t = 0.5, so its triangle reaches 10
                // lower than the rest.
                cairo_line_to(cr, x, y + 16 + (i == 4 ? 10 : 0));
                cairo_close_path(cr);
                shade(cr, c, y, y + 20, 1.2);
            });
            break;
        }
        case 7:  // Y lariat
            chainCurve(50, 60, 40);
            strokeLine(cr, gold, 2);
            cairo_move_to(cr, 0, 50);
            // Drops from the chain's lowest point at y = 50 to 130. The two gems that follow cover
            // the joint and the free end, so they are drawn last.
            cairo_line_to(cr, 0, 130);
            strokeLine(cr, gold, 2);
            gem(cr, 0, 50, 6, c);
            gem(cr, 0, 136, 8, c);
            break;
        case 8:  // big colourful beads
            alongChain(70, 64, 40, 14, [&](double x, double y, int i) {
                // Repeats three colours in order along the chain, and just one of them depends on
                // the style's own colour.
                Col bc = i % 3 == 0 ? c : i % 3 == 1 ? hex(0x3FC0F0) : hex(0xFFD040);
                gem(cr, x, y, 9, bc);
            });
            break;
        case 9:  // moon and stars
            chainCurve(66, 62, 40);
            strokeLine(cr, gold, 2);
            cairo_arc(cr, 0, 88, 20, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, 9, 82, 17, 2 * M_PI, 0);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            shade(cr, c, 68, 108, 1.6);
            // Put back by hand because there is no save and restore around this function.
            // Otherwise later overlapping shapes on the same context would get holes.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            star(cr, -26, 70, 8, 3.5, 5);
            star(cr, 26, 70, 8, 3.5, 5);
            shade(cr, gold, 62, 78, 1);
            break;
        case 10:  // key
            chainCurve(60, 62, 40);
            strokeLine(cr, darken(c, 0.1), 2);
            cairo_arc(cr, 0, 74, 11, 0, 2 * M_PI);
            strokeLine(cr, c, 5);
            // The shaft starts at the bottom of the ring, 74 + 11 = 85. The two short moves and
            // lines after it are the teeth, and one stroke paints them all at the same thickness.
            cairo_move_to(cr, 0, 85);
            cairo_line_to(cr, 0, 120);
            cairo_move_to(cr, 0, 108);
            cairo_line_to(cr, 10, 108);
            cairo_move_to(cr, 0, 118);
            cairo_line_to(cr, 8, 118);
            strokeLine(cr, c, 5);
            break;
        case 11:  // daisy chain
            alongChain(64, 64, 40, 12, [&](double x, double y, int) {
                flower(cr, x, y, 11, 5);
                fillCol(cr, c);
                // The centre is filled after the petals, inside the callback, so each flower is
                // finished before the next one may overlap it.
                cairo_arc(cr, x, y, 3.2, 0, 2 * M_PI);
                fillCol(cr, hex(0xFFE060));
            });
            break;
        case 12:  // ribbon choker with a bow
            cairo_move_to(cr, -52, -58);
            cairo_curve_to(cr, -30, -46, 30, -46, 52, -58);
            strokeLine(cr, c, 8);
            // The bow paints over the ribbon, and the two tails are stroked afterwards from just
            // below its knot.
            tie(cr, 0, -42, 0, c);
            cairo_move_to(cr, -4, -38);
            cairo_line_to(cr, -12, -12);
            cairo_move_to(cr, 4, -38);
            cairo_line_to(cr, 12, -12);
            strokeLine(cr, c, 5);
            break;
        case 13:  // big teardrop gem
            chainCurve(72, 62, 40);
            strokeLine(cr, gold, 2.2);
            // The drop's point at y = 74 is just under the chain's end at 72. The chain's
            // thickness and the gem's outline close the difference.
            cairo_move_to(cr, 0, 74);
            cairo_curve_to(cr, 22, 100, 20, 124, 0, 124);
            cairo_curve_to(cr, -20, 124, -22, 100, 0, 74);
            shade(cr, c, 74, 124, 2);
            gloss(cr, -6, 104, 5, 10, 0.85);
            break;
        case 14:  // tassel
            chainCurve(64, 62, 40);
            strokeLine(cr, gold, 2);
            gem(cr, 0, 70, 7, gold);
            // Nine threads, 1.2 apart at the top and 3 at the bottom, so the tassel widens from
            // 9.6 to 24.
            for (int k = -4; k <= 4; ++k) {
                cairo_move_to(cr, k * 1.2, 76);
                cairo_line_to(cr, k * 3.0, 126);
            }
            strokeLine(cr, c, 2.4);
            break;
        default:  // layered: choker + long chain with a coin
            cairo_move_to(cr, -52, -58);
            cairo_curve_to(cr, -30, -46, 30, -46, 52, -58);
            strokeLine(cr, gold, 4);
            chainCurve(110, 64, 40);
            strokeLine(cr, gold, 2);
            // The coin reaches up to 124 - 16 = 108, slightly above the chain's lowest point at
            // 110, so the chain seems to run into it.
            cairo_arc(cr, 0, 124, 16, 0, 2 * M_PI);
            shadeRadial(cr, c, 0, 124, 16, 1.6);
            star(cr, 0, 124, 8, 3.5, 5);
            fillCol(cr, lighten(c, 0.6));
            break;
    }
}

}  // namespace artgen

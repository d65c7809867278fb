// The dress-up doll: full figure, clothes, shoes, jewellery, hand-held items, hair, face layers,
// backgrounds, thumbnails and category buttons.
#include <cmath>

#include "doll.h"

#include "AssetNames.h"

namespace artgen {

namespace A = glimmer::assets;

namespace {

// A point on the design canvas, in the 768 by 1024 space with y growing downwards. Joints, hands
// and feet are stored as such points so that limbs, sleeves, bracelets, shoes and icon windows can
// be placed from the same numbers.
struct P {
    double x, y;
};

// The vertical axis of the figure. Mirrored parts are built as CX + s * offset, with s = -1 for
// the smaller x and s = 1 for the larger, so changing it moves the body and clothes together. The
// head and neck painters go through their own transforms, and the elbows, wrists and hands are
// absolute numbers, so those would stay where they are.
constexpr double CX = 402.25;

// Key points of the figure (canvas, y down). The dress-up bursts fall on them.
const P kShoulderL{CX - 54, 336}, kElbowL{314, 408}, kWristL{280, 482}, kHandL{271, 500};
// The two arms are not mirror images: the left elbow lies 88.25 units from the axis and the right
// one 95.75. Anything worn on an arm therefore has to be built from these points and cannot be
// drawn once and flipped. Sleeves, bracelets, held items and the bracelet button's window read
// them.
const P kShoulderR{CX + 54, 336}, kElbowR{498, 404}, kWristR{537, 471}, kHandR{548, 488};
const P kFootL{CX - 27, 826}, kFootR{CX + 27, 826};
// Shared heights. The waist is the seam where bodices, skirts, trousers and the leotard meet, the
// hip is the widest level of the torso, and the ankle is where a leg ends and its foot takes over.
// They are heights before duFigure shortens everything below kLegTopY.
constexpr double kWaistY = 455, kHipY = 520, kBustY = 385, kAnkleY = 806;

// Catmull-Rom through pts with widths; closed outline with round ends.
void taper(cairo_t* cr, const std::vector<P>& pts, const std::vector<double>& w) {
    // Builds a limb outline in three stages: sample a smooth centre line, push each sample
    // sideways by half its width to get two edges, then join the edges with a half circle at both
    // ends. It needs at least two points and one width per point, because the end caps read the
    // second and the second-to-last sample. The outline is appended to the current path, not
    // painted.
    std::vector<P> c;
    std::vector<double> cw;
    // Twelve samples for each stretch between two points. An arm with three points gives 2 * 12
    // samples plus the final point, so 25 in all.
    const int S = 12;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // A stretch needs a neighbour on both sides. At the ends the end point stands in for the
        // missing one, so the curve begins and finishes exactly on the given points. With just two
        // points, as in the tee sleeves, this makes a straight line.
        P p0 = i ? pts[i - 1] : pts[i], p1 = pts[i], p2 = pts[i + 1],
          p3 = i + 2 < pts.size() ? pts[i + 2] : pts[i + 1];
        for (int k = 0; k < S; ++k) {
            double t = double(k) / S, t2 = t * t, t3 = t2 * t;
            P p{0.5 * (2 * p1.x + (-p0.x + p2.x) * t + (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) * t2 +
                       (-p0.x + 3 * p1.x - 3 * p2.x + p3.x) * t3),
                0.5 * (2 * p1.y + (-p0.y + p2.y) * t + (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) * t2 +
                       (-p0.y + 3 * p1.y - 3 * p2.y + p3.y) * t3)};
            c.push_back(p);
            // The width changes linearly between points while the position follows the curve.
            // Halfway between an arm's shoulder (28) and elbow (19) it is 23.5.
            cw.push_back(w[i] + (w[i + 1] - w[i]) * t);
        }
    }
    // The loop above stops at t = 11/12 of each stretch, so the very last point and its width have
    // to be added by hand. Without this the limb would end short of the wrist or ankle.
    c.push_back(pts.back());
    cw.push_back(w.back());
    std::vector<P> L, R;
    for (size_t i = 0; i < c.size(); ++i) {
        // The direction at a sample is taken from the sample before to the one after. The first
        // and last have one neighbour, so they use themselves as the other end.
        P a = c[i ? i - 1 : 0], b = c[i + 1 < c.size() ? i + 1 : i];
        double dx = b.x - a.x, dy = b.y - a.y, n = std::hypot(dx, dy);
        // Coinciding neighbours have no direction. Dividing by 1 gives a zero normal, so both
        // edges fall on the centre line there and no invalid coordinate enters the path.
        if (n < 1e-9) n = 1;
        double nx = -dy / n, ny = dx / n;
        L.push_back({c[i].x + nx * cw[i] / 2, c[i].y + ny * cw[i] / 2});
        R.push_back({c[i].x - nx * cw[i] / 2, c[i].y - ny * cw[i] / 2});
    }
    // clockwise on screen (like cairo_arc): the right-hand side first
    cairo_new_sub_path(cr);
    cairo_move_to(cr, R[0].x, R[0].y);
    for (auto& p : R) cairo_line_to(cr, p.x, p.y);
    // The end cap is a half circle turned to the direction of the last two samples. For a limb
    // running straight down that direction is 90 degrees, and the arc goes from 0 to 180 degrees:
    // from the right edge, under the end, to the left edge. The start cap does the same on the
    // other side.
    P e = c.back(), e0 = c[c.size() - 2];
    double ang = std::atan2(e.y - e0.y, e.x - e0.x);
    cairo_arc(cr, e.x, e.y, cw.back() / 2, ang - M_PI / 2, ang + M_PI / 2);
    // The second edge is walked backwards so that the outline stays one unbroken loop. The signed
    // index lets the loop count down past zero and stop.
    for (int i = int(L.size()) - 1; i >= 0; --i) cairo_line_to(cr, L[size_t(i)].x, L[size_t(i)].y);
    P s = c[0], s1 = c[1];
    double a0 = std::atan2(s1.y - s.y, s1.x - s.x);
    cairo_arc(cr, s.x, s.y, cw[0] / 2, a0 + M_PI / 2, a0 + 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The fill uses up the current path, so the next shape starts from an empty one. Many painters
// here rely on that and go straight on with a move or an arc.
void fillCol(cairo_t* cr, Col c) {
    set(cr, c);
    cairo_fill(cr);
}
// Strokes what has been collected in the path in one go and empties it. Several lines put into one
// path before the call are painted as a single shape, so a translucent colour does not build up
// where they cross. The round cap and join stay set on the context afterwards.
void strokeCol(cairo_t* cr, Col c, double w) {
    set(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Traces the torso clockwise from the top of the neck, down the right side, across the bottom and
// up the left. The grow argument pushes the sides outwards by that amount, while the neck takes
// just 0.3 of it. The lower edge at 568 overlaps the legs, which start at 528, so no gap can open
// at the hips.
void torsoPath(cairo_t* cr, double grow = 0) {
    double g = grow;
    // the neck reaches up under the chin (the head is painted over its top)
    cairo_new_sub_path(cr);
    cairo_move_to(cr, CX - 17 - g * 0.3, 262);
    cairo_line_to(cr, CX + 17 + g * 0.3, 262);
    cairo_line_to(cr, CX + 17 + g * 0.3, 296);
    cairo_curve_to(cr, CX + 19, 318, CX + 34, 326, CX + 58 + g, 332 - g);
    cairo_curve_to(cr, CX + 60 + g, 346, CX + 52 + g, 360, CX + 49 + g, kBustY);
    cairo_curve_to(cr, CX + 46 + g, 415, CX + 34 + g, 432, CX + 35 + g, kWaistY);
    cairo_curve_to(cr, CX + 36 + g, 480, CX + 58 + g, 495, CX + 58 + g, kHipY);
    cairo_curve_to(cr, CX + 58 + g, 545, CX + 50 + g, 560, CX + 40 + g, 568 + g);
    cairo_line_to(cr, CX - 40 - g, 568 + g);
    cairo_curve_to(cr, CX - 50 - g, 560, CX - 58 - g, 545, CX - 58 - g, kHipY);
    cairo_curve_to(cr, CX - 58 - g, 495, CX - 36 - g, 480, CX - 35 - g, kWaistY);
    cairo_curve_to(cr, CX - 34 - g, 432, CX - 46 - g, 415, CX - 49 - g, kBustY);
    cairo_curve_to(cr, CX - 52 - g, 360, CX - 60 - g, 346, CX - 58 - g, 332 - g);
    cairo_curve_to(cr, CX - 34, 326, CX - 19, 318, CX - 17 - g * 0.3, 296);
    cairo_close_path(cr);
}

void legPath(cairo_t* cr, int s) {
    // The five widths go from 54 at the thigh to 16 at the ankle. The round top reaches 27 units
    // above 528, up to 501, well inside the torso. Socks reuse this path, so their fabric fits the
    // leg exactly.
    taper(cr, {{CX + s * 30.0, 528}, {CX + s * 28.0, 610}, {CX + s * 26.0, 690}, {CX + s * 26.0, 750}, {CX + s * 25.0, kAnkleY}},
          {54, 42, 26, 25, 16});
}
// The foot spans y 805 to 843, which takes in the leg's end at 806 and hides the join at the
// ankle. The sandals use the same centre, CX + s * 27 and 824.
void footPath(cairo_t* cr, int s) { ellipse(cr, CX + s * 27.0, 824, 11, 19); }

// Shoulder, elbow and wrist with widths 28, 19 and 13. The long sleeves follow nearly the same
// points with larger widths (30, 22, 20), so an elbow that moves takes its sleeve along.
void armPath(cairo_t* cr, int s) {
    if (s < 0) taper(cr, {kShoulderL, kElbowL, kWristL}, {28, 19, 13});
    else taper(cr, {kShoulderR, kElbowR, kWristR}, {28, 19, 13});
}
// The hand is an ellipse tilted to continue the forearm. The rotation is undone before returning,
// but Cairo has already stored the outline in final coordinates, so callers can fill it or add to
// it in canvas space.
void handPath(cairo_t* cr, int s) {
    if (s < 0) {
        cairo_save(cr);
        cairo_translate(cr, kHandL.x, kHandL.y);
        cairo_rotate(cr, 0.42);
        ellipse(cr, 0, 0, 10, 16);
        cairo_restore(cr);
    } else {
        cairo_save(cr);
        cairo_translate(cr, kHandR.x, kHandR.y);
        cairo_rotate(cr, -0.5);
        ellipse(cr, 0, 0, 11, 15);
        cairo_restore(cr);
    }
}

void skinFill(cairo_t* cr) {
    // fill the current path as skin with a soft inner edge shade and outline
    cairo_path_t* p = cairo_copy_path(cr);
    set(cr, pal::skin);
    // Filling empties the path, which is why it was copied first. The copy is put back three
    // times: to clip, for the inner shade and for the outline.
    cairo_fill(cr);
    cairo_save(cr);
    cairo_append_path(cr, p);
    cairo_clip(cr);
    cairo_append_path(cr, p);
    set(cr, alpha(pal::skinShade, 0.55));
    // The stroke is 9 wide and centred on the edge, but the clip keeps just the inner half, so the
    // shade reaches 4.5 units into the skin and does not darken what lies outside.
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The clip has been dropped at this point, so the thin outline is drawn at its full width,
    // half inside and half outside the edge. Doing it inside the clip would halve it.
    cairo_append_path(cr, p);
    set(cr, alpha(pal::skinLine, 0.9));
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_path_destroy(p);
}

// Removes the arms (and hands) from what was drawn in the current group: they are in front.
void cutArms(cairo_t* cr) {
    // Erases with the "destination out" operator: wherever the opaque arm shape is filled, the
    // pixels already in the target become transparent. It has to run inside a group, otherwise it
    // would also punch holes into the body or the scene painted earlier. The body below then shows
    // its arms through the holes.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    set(cr, {0, 0, 0, 1});
    cairo_new_path(cr);
    for (int s : {-1, 1}) {
        // Arm and hand are filled one after the other because they overlap at the wrist. As one
        // path with opposite directions the overlap could cancel out and leave a patch of cloth on
        // the wrist.
        armPath(cr, s);
        cairo_fill(cr);
        handPath(cr, s);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Draws fn into a temporary group and then paints the result once. This gives cutArms a target
// that holds the garment alone. Ending the group also restores the drawing state, so a fill rule
// set by fn does not leak to the next item.
template <class F>
void layer(cairo_t* cr, bool cut, F fn) {
    cairo_push_group(cr);
    fn();
    if (cut) cutArms(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Pattern overlays clipped to the current clip.
void pattern(cairo_t* cr, int kind, Col c, double x0, double y0, double x1, double y1, uint64_t seed) {
    // Plaid is drawn in a darker tone of the garment and the other tinted patterns in translucent
    // white. The stars and the flower centres use their own fixed yellows whatever the garment
    // colour.
    Col pc = kind == 6 ? alpha(darken(c, 0.3), 0.5) : alpha(pal::white, 0.6);
    // Scattered patterns take their positions from the seed. Each layer is drawn twice by
    // duFigure, once above and once below the leg line, so the same seed must give the same spots
    // or the pattern would break at that line.
    Rng r(seed);
    switch (kind) {
        // Every other row is shifted by half a step. A dress pattern starting at y = 445 has 445 /
        // 18 = 24, an even row with no shift; the next row at 463 gives 25 and moves 9 units to
        // the right. Hearts do the same with a step of 26 and a shift of 13.
        case 1:  // dots
            for (double y = y0; y < y1; y += 18)
                for (double x = x0 + (int(y / 18) % 2) * 9; x < x1; x += 18) {
                    cairo_arc(cr, x, y, 3.6, 0, 2 * M_PI);
                    fillCol(cr, pc);
                }
            break;
        case 2:  // stripes
            for (double y = y0; y < y1; y += 16) {
                cairo_rectangle(cr, x0, y, x1 - x0, 6);
                fillCol(cr, pc);
            }
            break;
        case 3:  // stars
            // The number of stars is fixed while the area follows the garment, so a short garment
            // looks more densely covered than a long one. Flowers and sparkles behave the same
            // way.
            for (int i = 0; i < 40; ++i) {
                star(cr, r.range(x0, x1), r.range(y0, y1), 6, 2.5, 5);
                fillCol(cr, alpha(hex(0xFFF0A0), 0.85));
            }
            break;
        case 4:  // hearts
            for (double y = y0; y < y1; y += 26)
                for (double x = x0 + (int(y / 26) % 2) * 13; x < x1; x += 26) {
                    heart(cr, x, y, 10);
                    fillCol(cr, pc);
                }
            break;
        case 5:  // flowers
            for (int i = 0; i < 34; ++i) {
                double x = r.range(x0, x1), y = r.range(y0, y1);
                flower(cr, x, y, 8, 5);
                fillCol(cr, alpha(pal::white, 0.7));
                cairo_arc(cr, x, y, 2.2, 0, 2 * M_PI);
                fillCol(cr, hex(0xFFD040));
            }
            break;
        case 6:  // plaid
            // Horizontal and vertical bars are filled one by one in a half-transparent colour, so
            // their crossings come out darker, which is what makes the grid look woven.
            for (double y = y0; y < y1; y += 20) {
                cairo_rectangle(cr, x0, y, x1 - x0, 5);
                fillCol(cr, pc);
            }
            for (double x = x0; x < x1; x += 20) {
                cairo_rectangle(cr, x, y0, 5, y1 - y0);
                fillCol(cr, pc);
            }
            break;
        case 7:  // sparkles
            for (int i = 0; i < 50; ++i) {
                sparkle(cr, r.range(x0, x1), r.range(y0, y1), r.range(2, 5));
                fillCol(cr, alpha(pal::white, 0.85));
            }
            break;
        default: break;
    }
}

// Fills the path with the garment colour, overlays the pattern, outlines.
void garment(cairo_t* cr, Col col, int pat, double y0, double y1, uint64_t seed) {
    // The path is copied because it is needed a second time for the shading along the edges. The
    // painter passed to paintUnion floods the surface and covers a strip 520 units wide, so it
    // depends on being clipped to the path. The caller gives y0 and y1 as the height range for the
    // gradient and the pattern, not as a limit on the shape.
    cairo_path_t* p = cairo_copy_path(cr);
    paintUnion(cr, darken(col, 0.42), 2, [&] {
        // The gradient runs diagonally across 240 units around CX, light at the upper left and
        // dark at the lower right. Outside that span the end colours continue. A bracelet is drawn
        // around x = 0, left of the start, and so gets the light end throughout.
        cairo_pattern_t* g = cairo_pattern_create_linear(CX - 120, y0, CX + 120, y1);
        Col a = lighten(col, 0.22), d = darken(col, 0.18);
        // Each stop carries the garment's own alpha. That is how a sheer sleeve with alpha 0.45
        // stays see-through across the whole gradient.
        cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, col.a);
        cairo_pattern_add_color_stop_rgba(g, 0.5, col.r, col.g, col.b, col.a);
        cairo_pattern_add_color_stop_rgba(g, 1, d.r, d.g, d.b, col.a);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        // The pattern area reaches 10 units beyond the height range at both ends, so dots or stars
        // cut by the hem or neckline appear there too and no bare strip is left.
        pattern(cr, pat, col, CX - 260, y0 - 10, CX + 260, y1 + 10, seed);
        // soft shading along the edges
        cairo_append_path(cr, p);
        set(cr, alpha(darken(col, 0.3), 0.25));
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
    });
    cairo_path_destroy(p);
}

// ---- bodices
enum Neck { kSweet, kOffShoulder, kOneShoulder, kVStraps, kEmpire, kStrapless, kSailor, kHalter, kRound, kScoop, kBoat, kThinStraps, kTurtle };

// Appends one bodice outline for the given neckline, closed at waistY with a half width of 38. It
// does not clear the path: callers start a new one, and topPath and duBody then add the part below
// the waist before painting everything together.
void bodicePath(cairo_t* cr, Neck n, double waistY) {
    double top = 360;
    // Shared lower part of all necklines: down the right side, across the waist and up the left.
    // The side never starts higher than 352, below the arm's opening. The off-shoulder shape asks
    // for 350 and the one-shoulder shape for 340, and both get 352.
    auto sides = [&](double ytop) {
        // right side down to the waist, across, left side up
        cairo_line_to(cr, CX + 50, std::max(ytop, 352.0));
        cairo_curve_to(cr, CX + 50, 400, CX + 37, 430, CX + 38, waistY);
        cairo_line_to(cr, CX - 38, waistY);
        cairo_curve_to(cr, CX - 37, 430, CX - 50, 400, CX - 50, std::max(ytop, 352.0));
    };
    cairo_new_sub_path(cr);
    switch (n) {
        case kSweet:
        case kStrapless:
            cairo_move_to(cr, CX - 50, 362);
            cairo_curve_to(cr, CX - 40, 350, CX - 10, 352, CX, 368);
            cairo_curve_to(cr, CX + 10, 352, CX + 40, 350, CX + 50, 362);
            sides(362);
            cairo_close_path(cr);
            // Sweetheart and strapless share one outline, and straps are the sole difference. Each
            // strap is its own sub-path whose foot, at 358 to 360, dips into the bodice so that it
            // joins without a gap.
            if (n == kSweet) {  // straps
                cairo_new_sub_path(cr);
                cairo_move_to(cr, CX - 44, 360);
                cairo_line_to(cr, CX - 40, 330);
                cairo_line_to(cr, CX - 32, 330);
                cairo_line_to(cr, CX - 34, 358);
                cairo_close_path(cr);
                cairo_new_sub_path(cr);
                cairo_move_to(cr, CX + 44, 360);
                cairo_line_to(cr, CX + 40, 330);
                cairo_line_to(cr, CX + 32, 330);
                cairo_line_to(cr, CX + 34, 358);
                cairo_close_path(cr);
            }
            break;
        case kOffShoulder:
            cairo_move_to(cr, CX - 62, 350);
            cairo_curve_to(cr, CX - 30, 358, CX + 30, 358, CX + 62, 350);
            sides(350);
            cairo_close_path(cr);
            break;
        case kOneShoulder:
            cairo_move_to(cr, CX - 50, 364);
            cairo_line_to(cr, CX + 28, 326);
            cairo_line_to(cr, CX + 56, 334);
            sides(340);
            cairo_close_path(cr);
            break;
        case kVStraps:
        case kThinStraps:
        case kHalter: {
            // The depth is the lowest point of the V: 392 for the wide straps, 370 for the halter
            // and 364 for the thin straps. The halter's straps rise to 304 close to the neck,
            // where the tie decoration is drawn; the others end at 330 on the shoulder, 10 or 4
            // units wide.
            double depth = n == kVStraps ? 392 : n == kHalter ? 370 : 364;
            cairo_move_to(cr, CX - 48, 360);
            if (n == kHalter) {
                cairo_line_to(cr, CX - 14, 304);
                cairo_line_to(cr, CX - 4, 304);
                cairo_line_to(cr, CX, depth);
                cairo_line_to(cr, CX + 4, 304);
                cairo_line_to(cr, CX + 14, 304);
            } else {
                double sw = n == kVStraps ? 10 : 4;
                cairo_line_to(cr, CX - 40, 330);
                cairo_line_to(cr, CX - 40 + sw, 330);
                cairo_line_to(cr, CX, depth);
                cairo_line_to(cr, CX + 40 - sw, 330);
                cairo_line_to(cr, CX + 40, 330);
            }
            cairo_line_to(cr, CX + 48, 360);
            sides(360);
            cairo_close_path(cr);
            break;
        }
        case kEmpire:
        case kRound:
        case kScoop:
        case kBoat:
        case kSailor:
        case kTurtle: {
            // ny is the height of the curve's control points, not the depth reached. The middle of
            // the neckline lies at a quarter of 322 plus three quarters of ny: the scoop's 352
            // gives 344.5, and the turtleneck's 290 gives 298, above the shoulders. Empire, round
            // and sailor use 322 and come out flat.
            double ny = n == kScoop ? 352 : n == kBoat ? 324 : n == kTurtle ? 290 : 322;
            double nw = n == kBoat ? 40 : n == kTurtle ? 20 : 22;
            cairo_move_to(cr, CX - 58, 334);
            cairo_curve_to(cr, CX - 48, 328, CX - nw - 4, 324, CX - nw, 322);
            cairo_curve_to(cr, CX - nw * 0.6, ny, CX + nw * 0.6, ny, CX + nw, 322);
            cairo_curve_to(cr, CX + nw + 4, 324, CX + 48, 328, CX + 58, 334);
            cairo_curve_to(cr, CX + 60, 346, CX + 52, 356, CX + 50, 362);
            sides(362);
            cairo_line_to(cr, CX - 50, 362);
            cairo_curve_to(cr, CX - 52, 356, CX - 60, 346, CX - 58, 334);
            cairo_close_path(cr);
            break;
        }
    }
    (void)top;
}

// ---- skirts
enum Skirt { kALine, kBallgown, kMermaid, kTiered, kFlowing, kTutu, kPleated, kPencil, kSwing, kHighLow, kPeplumPencil, kPrincess, kSlip, kHanky, kSlit };

// Draws every skirt in the same order: waist from left to right, down the right side, along the
// hem to the left and up again. hemW is half the hem's width. The style of hem is chosen per skirt
// by the number given to hemLine.
void skirtPath(cairo_t* cr, Skirt k, double wy, double hemY, double hemW) {
    // The waist half width equals the one bodicePath ends with, so the side seams of skirt and
    // bodice line up.
    double ww = 38;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, CX - ww, wy);
    cairo_line_to(cr, CX + ww, wy);
    auto hemLine = [&](double yR, double yL, int style) {
        // from right to left along the hem
        const int N = 14;
        // Fifteen points from the right end to the left. The count of steps is even, so a zigzag
        // starts and ends on the same kind of point: both corners get +6 and the points between
        // alternate with -22. A style that matches none of the cases leaves a straight line.
        for (int i = 0; i <= N; ++i) {
            double t = double(i) / N, x = CX + hemW - 2 * hemW * t, y = yR + (yL - yR) * t;
            if (style == 1) y += (i % 2) ? -22 : 6;                 // zigzag
            if (style == 2) y += 8 * std::sin(t * M_PI * N);        // scallops-ish
            if (style == 0) y += 10 * std::sin(t * M_PI);            // curved
            if (style == 3) y -= 170 * std::sin(t * M_PI);           // high in front, long behind
            cairo_line_to(cr, x, y);
        }
    };
    switch (k) {
        case kMermaid:
            cairo_curve_to(cr, CX + 60, kHipY, CX + 46, 680, CX + 40, 730);
            // The mermaid shape narrows to 40 units from the axis at y 730, around the calves, and
            // then swings out to hemW. The flare sits at fixed heights, so a hem much higher than
            // the dresses' 838 would fold the curve back on itself.
            cairo_curve_to(cr, CX + 60, 780, CX + hemW, 820, CX + hemW, hemY);
            hemLine(hemY, hemY, 0);
            cairo_curve_to(cr, CX - hemW, 820, CX - 60, 780, CX - 40, 730);
            cairo_curve_to(cr, CX - 46, 680, CX - 60, kHipY, CX - ww, wy);
            break;
        case kPencil:
        case kPeplumPencil:
        case kSlip:
        case kSlit:
            cairo_curve_to(cr, CX + 62, kHipY - 20, CX + 62, kHipY + 20, CX + hemW, hemY);
            hemLine(hemY, hemY, k == kSlip ? 2 : -1);
            if (k == kSlit) {
                // the slit: an opening up the left side (the legs show through)
                cairo_line_to(cr, CX - hemW + 30, hemY);
                // The hem has already reached the left corner, so the outline steps back 30 units,
                // climbs to a tip at 640 and comes down again 6 units from the corner. With hemW =
                // 104 the notch runs from CX - 74 to CX - 98 at the hem, and that wedge stays
                // outside the fill.
                cairo_line_to(cr, CX - 30, 640);
                cairo_line_to(cr, CX - hemW + 6, hemY);
            }
            cairo_curve_to(cr, CX - 62, kHipY + 20, CX - 62, kHipY - 20, CX - ww, wy);
            break;
        case kBallgown:
        case kPrincess:
            cairo_curve_to(cr, CX + 110, wy + 30, CX + hemW, hemY - 160, CX + hemW, hemY);
            hemLine(hemY, hemY, k == kPrincess ? 2 : 0);
            cairo_curve_to(cr, CX - hemW, hemY - 160, CX - 110, wy + 30, CX - ww, wy);
            break;
        case kTutu:
            cairo_curve_to(cr, CX + 100, wy + 10, CX + hemW, hemY - 40, CX + hemW, hemY);
            hemLine(hemY, hemY, 1);
            cairo_curve_to(cr, CX - hemW, hemY - 40, CX - 100, wy + 10, CX - ww, wy);
            break;
        case kHighLow:
            cairo_curve_to(cr, CX + 70, wy + 40, CX + hemW, hemY - 40, CX + hemW, hemY + 170);
            // The sides hang 170 below hemY, and the hem style lifts the middle by the same 170. A
            // dress with hemY = 600 therefore reaches 770 at both sides and 600 in front, so hemY
            // describes the high part here.
            hemLine(hemY + 170, hemY + 170, 3);
            cairo_curve_to(cr, CX - hemW, hemY - 40, CX - 70, wy + 40, CX - ww, wy);
            break;
        case kHanky:
            cairo_curve_to(cr, CX + 70, wy + 40, CX + hemW, hemY - 100, CX + hemW, hemY);
            hemLine(hemY, hemY, 1);
            cairo_curve_to(cr, CX - hemW, hemY - 100, CX - 70, wy + 40, CX - ww, wy);
            break;
        // The skirts in this group share one outline and differ in their hem numbers. Tier lines
        // and pleats are added afterwards by duDress and duBottom; only the swing skirt gets a
        // curved hem.
        default:  // A-line, tiered, flowing, pleated, swing
            cairo_curve_to(cr, CX + 62, kHipY - 10, CX + hemW * 0.9, hemY - 60, CX + hemW, hemY);
            hemLine(hemY, hemY, k == kSwing ? 0 : -1);
            cairo_curve_to(cr, CX - hemW * 0.9, hemY - 60, CX - 62, kHipY - 10, CX - ww, wy);
            break;
    }
    cairo_close_path(cr);
}

// One dress, described by choices instead of code. duDress reads the neck, skirt, hem and pattern
// for the layer behind the arms, and the sleeves and decoration for the layer in front. dressDeco
// reads just deco and waistY, which lets tops borrow its ornaments through a mostly empty record.
struct DressSpec {
    Neck neck;
    Skirt skirt;
    // The hem height is given before the legs are shortened. A hem at 838 ends up in the scene at
    // 530 + 0.9 * (838 - 530) = 807.2. hemW is measured from the axis to one side.
    double hemY, hemW;
    uint32_t col;
    int pat;
    int sleeves;  // 0 none, 1 puff, 2 long sheer, 3 cap ruffle, 4 off-shoulder ruffle band
    int deco;     // 0 none, 1 waist bow, 2 sash, 3 star belt, 4 sailor collar, 5 halter ties,
                  // 6 belt, 7 peplum, 8 chest bow, 9 flower, 10 sparkle sash, 11 straps
    double waistY = kWaistY;
};

// The row order is the item number: row 0 is dress 1, and the same number picks the file name and
// the thumbnail. Inserting a row in the middle would renumber all later dresses, and a longer
// table also needs the modulo in duDress and the count in the asset names. The fifth row alone
// raises the waist, to 398.
const DressSpec kDresses[15] = {
    {kSweet, kALine, 690, 120, 0xFF5FA8, 0, 1, 1},
    {kOffShoulder, kBallgown, 838, 182, 0x4FA8F0, 7, 4, 0},
    {kOneShoulder, kMermaid, 838, 140, 0x9A4DE0, 0, 0, 9},
    {kVStraps, kTiered, 740, 140, 0xFF6A4A, 0, 3, 0},
    {kEmpire, kFlowing, 832, 150, 0x24C08A, 0, 2, 0, 398},
    {kStrapless, kTutu, 585, 135, 0xE0309A, 3, 0, 3},
    {kSailor, kPleated, 650, 110, 0x2F50C8, 0, 0, 4},
    {kHalter, kPencil, 600, 64, 0xE82838, 0, 0, 5},
    {kRound, kSwing, 665, 155, 0xF5B820, 1, 0, 6},
    {kScoop, kHighLow, 600, 130, 0x14A8B0, 0, 3, 0},
    {kBoat, kPeplumPencil, 705, 56, 0xFF8A1E, 0, 0, 7},
    {kSweet, kPrincess, 800, 182, 0xB07AF0, 4, 1, 8},
    {kThinStraps, kSlip, 760, 78, 0xF0508C, 0, 0, 11},
    {kVStraps, kHanky, 725, 145, 0x7CC22A, 5, 0, 9},
    {kStrapless, kSlit, 838, 104, 0x3A3AD0, 7, 0, 10},
};

// Each sleeve is painted on its own as an ellipse spanning y 326 to 362, the same range the
// gradient gets. The short dark curve afterwards marks the cuff and has to come second to lie on
// the cloth.
void puffSleeves(cairo_t* cr, Col col) {
    for (int s : {-1, 1}) {
        cairo_new_path(cr);
        ellipse(cr, CX + s * 60.0, 344, 20, 18);
        garment(cr, lighten(col, 0.1), 0, 326, 362, 1);
        cairo_move_to(cr, CX + s * 46.0, 356);
        cairo_curve_to(cr, CX + s * 56.0, 362, CX + s * 70.0, 360, CX + s * 78.0, 350);
        strokeCol(cr, darken(col, 0.4), 2);
    }
}
// Both sleeves go into one path and are painted together. The alpha argument separates the two
// uses: a dress passes 0.45 so that the arm shows through, a top passes 1. The ends stop 6 units
// above the wrist points and leave the hands free.
void longSleeves(cairo_t* cr, Col col, double a) {
    cairo_new_path(cr);
    taper(cr, {{kShoulderL.x, kShoulderL.y - 2}, kElbowL, {kWristL.x + 2, kWristL.y - 6}}, {30, 22, 20});
    taper(cr, {{kShoulderR.x, kShoulderR.y - 2}, kElbowR, {kWristR.x - 4, kWristR.y - 6}}, {30, 22, 20});
    garment(cr, alpha(col, a), 0, 330, 480, 2);
}
void capSleeves(cairo_t* cr, Col col) {
    for (int s : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, CX + s * 40.0, 330);
        cairo_curve_to(cr, CX + s * 62.0, 322, CX + s * 80.0, 340, CX + s * 78.0, 362);
        // Three small arcs form the ruffled edge. They end at 68, 59 and 50 units from the axis,
        // each 9 further in than the one before, and the closing line then starts at 48 under the
        // strap.
        for (int k = 0; k < 3; ++k)
            cairo_curve_to(cr, CX + s * (74.0 - k * 9), 370, CX + s * (70.0 - k * 9), 366, CX + s * (68.0 - k * 9), 360);
        cairo_line_to(cr, CX + s * 48.0, 350);
        cairo_close_path(cr);
        garment(cr, lighten(col, 0.15), 0, 322, 370, 3);
    }
}
// Eight ellipses 20 apart with a radius of 14 overlap by 8 units. Painted as one garment they
// become a single wavy band across the chest and both upper arms, and the sine moves each up or
// down by at most 3 units.
void offShoulderBand(cairo_t* cr, Col col) {
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        double x = CX - 70 + i * 20.0, y = 352 + 3 * std::sin(i * 1.3);
        ellipse(cr, x, y, 14, 10);
    }
    garment(cr, lighten(col, 0.3), 0, 340, 364, 4);
}
// s sets the scale of the whole bow. The order matters: loops first, then the tails, then the knot
// on top to cover the point where they meet. With s = 16 the tails hang 22.4 units down and the
// knot has a radius of about 4.5.
void bow(cairo_t* cr, double x, double y, double s, Col col) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x - s, y - s * 0.9, x - s * 1.3, y + s * 0.7, x, y);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + s, y - s * 0.9, x + s * 1.3, y + s * 0.7, x, y);
    cairo_close_path(cr);
    shade(cr, col, y - s, y + s, 1.6, 0.45);
    cairo_move_to(cr, x - 2, y + 2);
    cairo_line_to(cr, x - s * 0.5, y + s * 1.4);
    cairo_move_to(cr, x + 2, y + 2);
    cairo_line_to(cr, x + s * 0.5, y + s * 1.4);
    strokeCol(cr, col, s * 0.3);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, s * 0.28, 0, 2 * M_PI);
    shade(cr, lighten(col, 0.2), y - 4, y + 4, 1.2, 0.45);
}

// Draws the ornament on top of a finished garment. The colour is passed apart from the record
// because tops call this with their own colour. Ornaments at the waist follow waistY; those at the
// neck or chest sit at fixed heights and fit just the neckline they were drawn for.
void dressDeco(cairo_t* cr, const DressSpec& d, Col col) {
    Col acc = hex(0xFFD24D);
    switch (d.deco) {
        case 1: bow(cr, CX, d.waistY, 16, lighten(col, 0.35)); break;
        case 2:
            cairo_move_to(cr, CX - 40, d.waistY - 4);
            cairo_line_to(cr, CX + 40, d.waistY - 4);
            strokeCol(cr, lighten(col, 0.45), 8);
            break;
        case 3:
            cairo_new_path(cr);
            cairo_rectangle(cr, CX - 40, d.waistY - 6, 80, 12);
            shade(cr, acc, d.waistY - 6, d.waistY + 6, 1.5);
            star(cr, CX, d.waistY, 12, 5, 5);
            shade(cr, lighten(acc, 0.3), d.waistY - 12, d.waistY + 12, 1.5);
            break;
        case 4: {  // sailor collar + tie
            // The upper corners of the collar, 58 and 22 units from the axis at y 334 and 322, are
            // the same points as in the sailor bodice, so the collar sits exactly on the neckline.
            // The stripe and the bow follow and must stay after it.
            cairo_new_path(cr);
            cairo_move_to(cr, CX - 58, 334);
            cairo_line_to(cr, CX - 22, 322);
            cairo_line_to(cr, CX, 372);
            cairo_line_to(cr, CX + 22, 322);
            cairo_line_to(cr, CX + 58, 334);
            cairo_line_to(cr, CX + 44, 362);
            cairo_line_to(cr, CX, 392);
            cairo_line_to(cr, CX - 44, 362);
            cairo_close_path(cr);
            garment(cr, hex(0xF4F4FF), 0, 320, 392, 5);
            cairo_move_to(cr, CX - 50, 344);
            cairo_line_to(cr, CX, 384);
            cairo_line_to(cr, CX + 50, 344);
            strokeCol(cr, col, 3);
            bow(cr, CX, 380, 12, hex(0xE83040));
            break;
        }
        // The knot starts at y 304, where the halter's two straps end, and the loose ends fall to
        // the right. With another neckline it would hang on bare skin.
        case 5:
            cairo_move_to(cr, CX - 10, 304);
            cairo_curve_to(cr, CX - 4, 300, CX + 4, 300, CX + 10, 304);
            strokeCol(cr, darken(col, 0.1), 6);
            cairo_move_to(cr, CX + 6, 302);
            cairo_line_to(cr, CX + 18, 330);
            cairo_move_to(cr, CX + 6, 302);
            cairo_line_to(cr, CX + 26, 324);
            strokeCol(cr, darken(col, 0.1), 4);
            break;
        case 6:
            cairo_new_path(cr);
            cairo_rectangle(cr, CX - 40, d.waistY - 7, 80, 14);
            shade(cr, darken(col, 0.45), d.waistY - 7, d.waistY + 7, 1.5);
            roundRect(cr, CX - 10, d.waistY - 9, 20, 18, 3);
            strokeCol(cr, acc, 3);
            break;
        case 7: {  // peplum
            cairo_new_path(cr);
            cairo_move_to(cr, CX - 38, d.waistY);
            cairo_line_to(cr, CX + 38, d.waistY);
            // Seven points from CX + 76 to about CX - 76, alternately 44 and 52 below the waist,
            // make the wavy lower edge. The closing line goes back up to the left end of the
            // waist.
            for (int i = 0; i <= 6; ++i) {
                double x = CX + 76 - i * 25.3, y = d.waistY + 44 + ((i % 2) ? 8 : 0);
                cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
            garment(cr, lighten(col, 0.12), 0, d.waistY, d.waistY + 52, 7);
            break;
        }
        case 8: bow(cr, CX, 372, 22, lighten(col, 0.4)); break;
        case 9:
            cairo_new_path(cr);
            flower(cr, CX + 26, d.waistY - 6, 22, 6);
            shade(cr, lighten(col, 0.5), d.waistY - 30, d.waistY + 16, 1.5);
            cairo_arc(cr, CX + 26, d.waistY - 6, 6, 0, 2 * M_PI);
            fillCol(cr, acc);
            break;
        case 10: {
            cairo_new_path(cr);
            cairo_move_to(cr, CX - 50, 372);
            cairo_line_to(cr, CX - 34, 360);
            cairo_line_to(cr, CX + 44, d.waistY + 4);
            cairo_line_to(cr, CX + 30, d.waistY + 18);
            cairo_close_path(cr);
            garment(cr, hex(0xE8E0FF), 7, 360, d.waistY + 20, 10);
            break;
        }
        case 11:
            // Both lines are collected first and stroked once after the loop. They run 38 units
            // from the axis, along the middle of the thin straps, which span 36 to 40 at the
            // shoulder.
            for (int s : {-1, 1}) {
                cairo_move_to(cr, CX + s * 38.0, 362);
                cairo_line_to(cr, CX + s * 38.0, 330);
            }
            strokeCol(cr, darken(col, 0.2), 2.5);
            break;
        default: break;
    }
}

// ---- tops
struct TopSpec {
    Neck neck;
    // The hem also decides the construction: at or above the waist (455) the top is a bodice only,
    // below it topPath adds a second piece. Three rows, with 430, 440 and 430, are cropped tops.
    double hemY;
    uint32_t col;
    int pat;
    int sleeves;  // 0 none, 1 puff, 2 long, 3 cap, 4 off-shoulder band, 5 short tee, 6 bell, 7 long striped
    int deco;     // 0 none, 1 collar, 2 sailor, 3 halter ties, 4 hood+pocket, 5 lacing, 6 knot, 7 bow, 8 peplum, 9 sparkle band, 10 keyhole
};

// Ordered by item number like the dresses, with the same care needed when rows are moved. A zero
// for both sleeves and decoration is allowed, as in the second row; duTop then draws a trim so
// that the front layer is not empty.
const TopSpec kTops[15] = {
    {kRound, 512, 0xFF70B0, 0, 5, 0},   {kThinStraps, 430, 0x1EB8B0, 0, 0, 0},
    {kRound, 500, 0xB58AF0, 0, 1, 1},   {kOffShoulder, 482, 0xFF6A50, 0, 4, 0},
    {kTurtle, 505, 0xF0B020, 0, 2, 0},  {kScoop, 470, 0xE8283A, 0, 0, 8},
    {kSailor, 500, 0x3A6AE0, 0, 5, 2},  {kHalter, 470, 0xE0309A, 0, 0, 3},
    {kBoat, 505, 0x2840A8, 2, 7, 0},    {kRound, 525, 0x3AB050, 0, 2, 4},
    {kStrapless, 470, 0x8A3CD0, 0, 0, 5}, {kVStraps, 440, 0xFF8A1A, 0, 3, 6},
    {kScoop, 560, 0x18B8C8, 0, 6, 0},   {kRound, 500, 0xF0508C, 0, 5, 7},
    {kStrapless, 430, 0x9040F0, 7, 0, 9},
};

void topPath(cairo_t* cr, const TopSpec& t) {
    // bodice down to the waist, then the hem part down to hemY
    bodicePath(cr, t.neck, std::min(t.hemY, kWaistY));
    // The lower piece begins 4 units above the waist and so overlaps the bodice. With edges that
    // merely touched, smoothing would leave a faint line at the seam. Tops longer than 540 get a
    // wider hem, 70 instead of 60 units to each side, so they clear the hips.
    if (t.hemY > kWaistY) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, CX - 38, kWaistY - 4);
        cairo_line_to(cr, CX + 38, kWaistY - 4);
        double hw = t.hemY > 540 ? 70 : 60;
        cairo_curve_to(cr, CX + 46, kWaistY + 20, CX + hw, t.hemY - 30, CX + hw, t.hemY);
        cairo_curve_to(cr, CX + 20, t.hemY + 6, CX - 20, t.hemY + 6, CX - hw, t.hemY);
        cairo_curve_to(cr, CX - hw, t.hemY - 30, CX - 46, kWaistY + 20, CX - 38, kWaistY - 4);
        cairo_close_path(cr);
    }
}

// Each sleeve is a short straight tube leaning outwards from the shoulder. It takes the top's
// pattern, unlike the other sleeves, because the cloth is the same piece.
void teeSleeves(cairo_t* cr, Col col, int pat) {
    cairo_new_path(cr);
    taper(cr, {{kShoulderL.x + 2, kShoulderL.y - 2}, {kShoulderL.x - 14, kShoulderL.y + 28}}, {34, 28});
    taper(cr, {{kShoulderR.x - 2, kShoulderR.y - 2}, {kShoulderR.x + 16, kShoulderR.y + 26}}, {34, 28});
    garment(cr, col, pat, 320, 370, 11);
}
// The same arm line as the long sleeves, but the width grows from 24 at the elbow to 44 at the
// wrist, which makes the bell. It ends 8 units above the wrist points.
void bellSleeves(cairo_t* cr, Col col) {
    cairo_new_path(cr);
    taper(cr, {{kShoulderL.x, kShoulderL.y - 2}, kElbowL, {kWristL.x + 2, kWristL.y - 8}}, {28, 24, 44});
    taper(cr, {{kShoulderR.x, kShoulderR.y - 2}, kElbowR, {kWristR.x - 4, kWristR.y - 8}}, {28, 24, 44});
    garment(cr, col, 0, 330, 480, 12);
}

void topDeco(cairo_t* cr, const TopSpec& t, Col col) {
    switch (t.deco) {
        case 1:  // peter pan collar
            for (int s : {-1, 1}) {
                cairo_new_path(cr);
                ellipse(cr, CX + s * 14.0, 330, 16, 11);
                garment(cr, hex(0xFFFFFF), 0, 320, 342, 13);
            }
            break;
        case 2: {
            // Borrows the sailor collar from the dresses. The last number selects the ornament;
            // the zeros and the A-line skirt fill fields that dressDeco does not read. The halter
            // ties below work the same way.
            DressSpec d{kSailor, kALine, 0, 0, t.col, 0, 0, 4};
            dressDeco(cr, d, col);
            break;
        }
        case 3: {
            DressSpec d{kHalter, kALine, 0, 0, t.col, 0, 0, 5};
            dressDeco(cr, d, col);
            break;
        }
        case 4:  // hoodie: pocket and strings
            cairo_new_path(cr);
            // The pocket hangs from the hem, from 56 to 20 units above it, so it moves with the
            // length of the top. For the hooded row with a hem at 525 it covers 469 to 505. The
            // strings are tied to the neckline and do not move.
            roundRect(cr, CX - 34, t.hemY - 56, 68, 36, 10);
            garment(cr, darken(col, 0.08), 0, t.hemY - 56, t.hemY - 20, 14);
            cairo_move_to(cr, CX - 10, 326);
            cairo_line_to(cr, CX - 12, 372);
            cairo_move_to(cr, CX + 10, 326);
            cairo_line_to(cr, CX + 12, 372);
            strokeCol(cr, pal::white, 3);
            break;
        case 5:  // corset lacing
            // Five crosses 18 units apart, the first from 372 and the last ending at 456. All ten
            // strokes are painted at once after the loop.
            for (int i = 0; i < 5; ++i) {
                double y = 372 + i * 18.0;
                cairo_move_to(cr, CX - 10, y);
                cairo_line_to(cr, CX + 10, y + 12);
                cairo_move_to(cr, CX + 10, y);
                cairo_line_to(cr, CX - 10, y + 12);
            }
            strokeCol(cr, hex(0xFFE0F0), 2.2);
            break;
        case 6:  // knot
            cairo_new_path(cr);
            ellipse(cr, CX, t.hemY - 4, 12, 9);
            garment(cr, lighten(col, 0.1), 0, t.hemY - 14, t.hemY + 6, 15);
            cairo_new_path(cr);
            cairo_move_to(cr, CX - 6, t.hemY);
            cairo_line_to(cr, CX - 20, t.hemY + 30);
            cairo_line_to(cr, CX - 6, t.hemY + 28);
            cairo_close_path(cr);
            cairo_move_to(cr, CX + 6, t.hemY);
            cairo_line_to(cr, CX + 22, t.hemY + 26);
            cairo_line_to(cr, CX + 8, t.hemY + 30);
            cairo_close_path(cr);
            garment(cr, col, 0, t.hemY, t.hemY + 30, 16);
            break;
        case 7: bow(cr, CX, 332, 20, lighten(col, 0.45)); break;
        case 8: {
            // The peplum is attached at the waist of a dress, so passing the top's hem as waistY
            // hangs it from the hem instead. A hem at 470 gives a flounce down to 522.
            DressSpec d{kScoop, kALine, 0, 0, t.col, 0, 0, 7, t.hemY};
            dressDeco(cr, d, col);
            break;
        }
        case 9:
            cairo_new_path(cr);
            cairo_rectangle(cr, CX - 50, 362, 100, 12);
            garment(cr, hex(0xF0E4FF), 7, 362, 374, 17);
            break;
        default: break;
    }
}

// ---- bottoms
struct BottomSpec {
    // The kind decides which fields count. A skirt uses skirt and hemW; trousers and shorts ignore
    // both, so their rows hold kALine and 0 as fillers.
    int kind;  // 0 skirt, 1 pants, 2 shorts
    Skirt skirt;
    double hemY, hemW;
    uint32_t col;
    int pat;
    // Values 4 to 6 change the outline of the legs in pantsPath, and 1 to 3 add details in
    // duBottom. The value 7, also handled there, draws a band along the hem.
    int extra;  // 1 pockets, 2 tiers, 3 tutu layers, 4 wide legs, 5 flare, 6 leggings
};

const BottomSpec kBottoms[15] = {
    {0, kALine, 640, 96, 0x4A7FE0, 0, 0},  {0, kPleated, 585, 90, 0xE83A4A, 6, 0},
    {1, kALine, 808, 0, 0x3A60C0, 0, 1},   {2, kALine, 585, 0, 0xFF6FAE, 0, 0},
    {0, kFlowing, 832, 130, 0x2FB070, 5, 0}, {0, kTutu, 600, 130, 0xB58AF0, 0, 3},
    {1, kALine, 815, 0, 0xFF8A1E, 0, 5},   {0, kPencil, 720, 56, 0x6A2AA0, 0, 0},
    {1, kALine, 725, 0, 0x18A8A0, 0, 0},   {0, kSwing, 605, 104, 0xF5C020, 0, 7},
    {2, kALine, 600, 0, 0x8AA030, 0, 1},   {0, kHanky, 650, 104, 0xFF6A50, 0, 0},
    {1, kALine, 725, 0, 0x4FA8F0, 0, 4},   {1, kALine, 812, 0, 0xE0309A, 3, 6},
    {0, kTiered, 742, 118, 0xF0508C, 0, 2},
};

// Each leg is a closed shape of its own, starting at the middle of the waist and returning to the
// crotch at 560. The two share the centre line, and duBottom paints them as one garment. hemY
// alone separates shorts from long trousers.
void pantsPath(cairo_t* cr, double hemY, int extra) {
    bool wide = extra == 4, flare = extra == 5, tight = extra == 6;
    for (int s : {-1, 1}) {
        double outerHem = wide ? 66 : flare ? 56 : tight ? 36 : 44;
        double innerHem = wide ? 4 : flare ? 4 : tight ? 14 : 8;
        double kneeOut = tight ? 40 : 46;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, CX + s * 0.0, kWaistY);
        cairo_line_to(cr, CX + s * 38.0, kWaistY);
        cairo_curve_to(cr, CX + s * 60.0, kHipY - 30, CX + s * 60.0, kHipY, CX + s * 58.0, kHipY + 20);
        // Measures how far the leg reaches: 0 for a hem at 560 and 1 from 810 downwards. Shorts
        // with a hem at 585 give 0.1.
        double t = std::min(1.0, (hemY - 560) / 250.0);
        // Moves the outer side from the hip's 58 towards the knee's width as the leg gets longer.
        // Shorts at 585 get 58 - 12 * 0.16 = 56.08 and stay wide, while trousers at 725 already
        // reach the full 46.
        double ox = 58 + (kneeOut - 58) * std::min(1.0, t * 1.6);
        cairo_curve_to(cr, CX + s * ox, 640, CX + s * outerHem, hemY - 60, CX + s * outerHem, hemY);
        cairo_line_to(cr, CX + s * innerHem, hemY);
        cairo_curve_to(cr, CX + s * (innerHem + 4), hemY - 80, CX + s * 10.0, 620, CX + s * 2.0, 568);
        cairo_line_to(cr, CX, 560);
        cairo_close_path(cr);
    }
}

// ---- socks, shoes
struct SockSpec {
    // The upper edge as a canvas height, so a smaller number is a longer sock: 600 goes over the
    // knee and 790 just above the ankle. It also selects the width of the cuff in duSocks.
    double top;
    uint32_t col;
    int pat;   // 0 plain, 1 stripes, 2 dots, 3 argyle, 4 hearts, 5 stars, 6 ribbed
    int deco;  // 1 frill, 2 lace, 3 bow, 4 slouch
};
// Ten rows in item order. The pattern numbers here are the socks' own and are translated in
// duSocks before they reach the shared pattern painter.
const SockSpec kSocks[10] = {
    {790, 0xFF8AC0, 0, 1}, {680, 0x3A7FF0, 1, 0}, {600, 0x9A4DE0, 0, 0}, {760, 0xE83A4A, 2, 0},
    {690, 0x30C8A0, 0, 2}, {690, 0xFF8A1E, 3, 0}, {770, 0xF0508C, 4, 0}, {640, 0x2F3FB0, 0, 3},
    {700, 0x18A8B8, 6, 4}, {785, 0xF5C020, 5, 0},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
void duArmsPath(cairo_t* cr) {
    // Adds arms and hands to the current path without clearing or painting it, so the caller
    // decides what to do with the shape. Arm and hand overlap at each wrist.
    armPath(cr, -1);
    armPath(cr, 1);
    handPath(cr, -1);
    handPath(cr, 1);
}

// Runs a painter written in head coordinates at the place and size of this doll's head. The
// transform ends with the call, and so does any other state the painter sets. Eyes, lips, brows,
// earrings and hair thus need no version of their own for this figure.
void duFace(cairo_t* cr, const std::function<void(cairo_t*)>& fn) {
    cairo_save(cr);
    applyXf(cr, kDressupHead);
    fn(cr);
    cairo_restore(cr);
}
void duNeck(cairo_t* cr, const std::function<void(cairo_t*)>& fn) {
    cairo_save(cr);
    applyXf(cr, kDressupNeck);
    fn(cr);
    cairo_restore(cr);
}

// Calls fn twice with different clips: once as it is for the part above the leg line, once
// squeezed for the part below. The painter must therefore draw the same thing both times and keep
// no state between the calls, which is why random details use fixed seeds.
void duFigure(cairo_t* cr, const std::function<void(cairo_t*)>& fn) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, kCanvasW, kLegTopY);
    cairo_clip(cr);
    fn(cr);
    cairo_restore(cr);
    cairo_save(cr);
    // The clip is set before the scaling so that it stays in real canvas rows and starts exactly
    // where the first part stopped. Set afterwards it would be squeezed as well.
    cairo_rectangle(cr, 0, kLegTopY, kCanvasW, kCanvasH - kLegTopY);
    cairo_clip(cr);
    // Shifting, scaling and shifting back keeps row 530 in place and pulls everything below it
    // upwards: y becomes 530 + 0.9 * (y - 530). The foot centre at 826 lands on 796.4.
    cairo_translate(cr, 0, kLegTopY);
    cairo_scale(cr, 1, kLegScale);
    cairo_translate(cr, 0, -kLegTopY);
    fn(cr);
    cairo_restore(cr);
}

// Paints the outline of the bare figure with whatever source and operator are set, so it works as
// a mask. duHair uses it to erase the body from the hair at the back. A part added to duBody
// should be added here too, or hair would cover it.
void duBodySilhouette(cairo_t* cr) {
    // filled part by part with the current source: the parts overlap with opposite windings
    cairo_new_path(cr);
    torsoPath(cr);
    cairo_fill(cr);
    for (int s : {-1, 1}) {
        legPath(cr, s);
        cairo_fill(cr);
        footPath(cr, s);
        cairo_fill(cr);
        armPath(cr, s);
        cairo_fill(cr);
        handPath(cr, s);
        cairo_fill(cr);
    }
    cairo_save(cr);
    applyXf(cr, kDressupHead);
    facePath(cr);
    cairo_fill(cr);
    earPath(cr, -1);
    cairo_fill(cr);
    earPath(cr, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Builds the figure from back to front: legs, feet, torso, leotard, arms, head. Each part is
// outlined separately, so the order decides which joins are hidden. The torso covers the tops of
// the legs, the arms cover the leotard's sides and the head covers the top of the neck.
void duBody(cairo_t* cr) {
    // The shadow lies at the level of the soles, whose lower edge is at 843, and comes first so
    // that the feet stand on it.
    softShadow(cr, CX, 842, 90, 14, 0.3);
    cairo_new_path(cr);
    for (int s : {-1, 1}) {
        legPath(cr, s);
        skinFill(cr);
        footPath(cr, s);
        skinFill(cr);
    }
    torsoPath(cr);
    skinFill(cr);
    // the chin's shadow on the neck
    cairo_save(cr);
    cairo_rectangle(cr, CX - 17, 262, 34, 40);
    // Limits the shadow to the strip of the neck, 34 units wide. Its radius of 20 would otherwise
    // spill over both sides into the transparent background.
    cairo_clip(cr);
    softShadow(cr, CX, 284, 20, 8, 0.2);
    cairo_restore(cr);
    // knees
    for (int s : {-1, 1}) {
        cairo_arc(cr, CX + s * 26.0, 690, 6, 0.3, 2.8);
        strokeCol(cr, alpha(pal::skinLine, 0.35), 1.5);
    }
    // simple leotard so the doll is always dressed underneath
    cairo_new_path(cr);
    bodicePath(cr, kThinStraps, kWaistY);
    // The lower half of the leotard starts 2 units above the waist and goes into the same path as
    // the bodice, so both are painted as one piece without a line at the waist.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, CX - 38, kWaistY - 2);
    cairo_line_to(cr, CX + 38, kWaistY - 2);
    cairo_curve_to(cr, CX + 56, kHipY - 20, CX + 58, kHipY, CX + 54, 548);
    cairo_line_to(cr, CX + 4, 566);
    cairo_line_to(cr, CX - 4, 566);
    cairo_line_to(cr, CX - 54, 548);
    cairo_curve_to(cr, CX - 58, kHipY, CX - 56, kHipY - 20, CX - 38, kWaistY - 2);
    cairo_close_path(cr);
    garment(cr, hex(0xFFD0E6), 0, 330, 566, 99);
    // Arms and hands come after the leotard because they hang in front of it. The garment layers
    // later leave matching holes here instead of painting the arms again.
    for (int s : {-1, 1}) {
        armPath(cr, s);
        skinFill(cr);
        handPath(cr, s);
        skinFill(cr);
    }
    duFace(cr, [](cairo_t* c) { drawHeadSkin(c, true); });
}

// A dress is split into two layers. With front false it draws skirt and bodice with the arms cut
// out; with front true it draws sleeves and ornaments, which lie over the arms. Both are needed
// for a complete dress. Numbers start at 1 and wrap after 15, so 16 gives the first dress again; 0
// would index before the table.
void duDress(cairo_t* cr, int n, bool front) {
    const DressSpec& d = kDresses[(n - 1) % 15];
    Col col = hex(d.col);
    if (!front) {
        layer(cr, true, [&] {
            cairo_new_path(cr);
            // The skirt starts 4 units above the waist and the bodice is painted over it
            // afterwards, so the seam is covered and the bodice's edge forms the waistline.
            skirtPath(cr, d.skirt, d.waistY - 4, d.hemY, d.hemW);
            garment(cr, col, d.pat, d.waistY, d.hemY, 100 + n);
            if (d.skirt == kTiered) {
                for (int k = 1; k <= 2; ++k) {
                    // The tier lines lie at one and two thirds of the skirt. For the dress from
                    // 455 to 740 with a half width of 140 that is y 550 and 645, with half widths
                    // 88 and 114, so they follow the side of the skirt.
                    double y = d.waistY + (d.hemY - d.waistY) * k / 3.0;
                    double w = 62 + (d.hemW - 62) * k / 3.0;
                    cairo_move_to(cr, CX - w, y);
                    cairo_curve_to(cr, CX - w / 2, y + 10, CX + w / 2, y + 10, CX + w, y);
                    strokeCol(cr, darken(col, 0.35), 2.5);
                }
            }
            if (d.skirt == kPleated)
                for (int k = -4; k <= 4; ++k) {
                    // Nine lines fan out from 24 units either side of the axis near the waist to
                    // 96 at the hem. They have to stay within the hem's half width of 110, because
                    // nothing clips them.
                    cairo_move_to(cr, CX + k * 6.0, d.waistY + 10);
                    cairo_line_to(cr, CX + k * 24.0, d.hemY - 4);
                    strokeCol(cr, alpha(darken(col, 0.35), 0.7), 1.6);
                }
            if (d.skirt == kPrincess || d.skirt == kBallgown) {
                for (int k = -2; k <= 2; ++k) {
                    cairo_move_to(cr, CX + k * 10.0, d.waistY + 20);
                    cairo_curve_to(cr, CX + k * 30.0, d.waistY + 120, CX + k * 50.0, d.hemY - 120, CX + k * 70.0, d.hemY - 6);
                    strokeCol(cr, alpha(darken(col, 0.3), 0.5), 2);
                }
            }
            cairo_new_path(cr);
            bodicePath(cr, d.neck, d.waistY);
            // Slightly lighter than the skirt, and with a different seed, so that scattered
            // sparkles or hearts do not repeat the skirt's arrangement.
            garment(cr, lighten(col, 0.05), d.pat, 320, d.waistY, 200 + n);
        });
        return;
    }
    // The front layer is drawn without cutting, since sleeves are meant to cover the arms.
    // Ornaments follow the sleeves so that bows and collars stay on top.
    switch (d.sleeves) {
        case 1: puffSleeves(cr, col); break;
        case 2: longSleeves(cr, lighten(col, 0.35), 0.45); break;
        case 3: capSleeves(cr, col); break;
        case 4: offShoulderBand(cr, col); break;
        default: break;
    }
    dressDeco(cr, d, col);
    if (d.sleeves == 0 && d.deco == 0) {
        // every front layer shows something: a ribbon at the waist
        cairo_move_to(cr, CX - 38, d.waistY);
        cairo_line_to(cr, CX + 38, d.waistY);
        strokeCol(cr, lighten(col, 0.4), 5);
    }
}

// Split like a dress: the body of the top behind the arms, sleeves and ornaments in front. Numbers
// count from 1 and wrap after 15.
void duTop(cairo_t* cr, int n, bool front) {
    const TopSpec& t = kTops[(n - 1) % 15];
    Col col = hex(t.col);
    if (!front) {
        layer(cr, true, [&] {
            cairo_new_path(cr);
            topPath(cr, t);
            // The winding rule makes the overlapping bodice and hem piece count as one area. With
            // the even-odd rule the 4-unit overlap at the waist would turn into a hole. The
            // setting ends with the group.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            garment(cr, col, t.pat, 320, t.hemY, 300 + n);
        });
        return;
    }
    switch (t.sleeves) {
        case 1: puffSleeves(cr, col); break;
        case 2: longSleeves(cr, col, 1.0); break;
        case 3: capSleeves(cr, col); break;
        case 4: offShoulderBand(cr, col); break;
        case 5: teeSleeves(cr, col, t.pat); break;
        case 6: bellSleeves(cr, col); break;
        case 7:
            cairo_new_path(cr);
            // The same shape as in longSleeves, repeated here because that function paints plain
            // cloth and these sleeves need the stripe pattern.
            taper(cr, {{kShoulderL.x, kShoulderL.y - 2}, kElbowL, {kWristL.x + 2, kWristL.y - 6}}, {30, 22, 20});
            taper(cr, {{kShoulderR.x, kShoulderR.y - 2}, kElbowR, {kWristR.x - 4, kWristR.y - 6}}, {30, 22, 20});
            garment(cr, col, 2, 330, 480, 18);
            break;
        default: break;
    }
    topDeco(cr, t, col);
    if (t.sleeves == 0 && t.deco == 0) {
        // A light line along the neckline for a top with neither sleeves nor ornament, such as the
        // second one, so its front image has some content.
        cairo_move_to(cr, CX - 36, 362);
        cairo_curve_to(cr, CX - 10, 368, CX + 10, 368, CX + 36, 362);
        strokeCol(cr, lighten(col, 0.45), 4);
    }
}

// A bottom needs just one layer because nothing of it passes in front of the arms; the hands hang
// at hip height and are cut out. The details after the main garment lie on top of it in drawing
// order, all within the same group.
void duBottom(cairo_t* cr, int n) {
    const BottomSpec& b = kBottoms[(n - 1) % 15];
    Col col = hex(b.col);
    layer(cr, true, [&] {
        cairo_new_path(cr);
        if (b.kind == 0) skirtPath(cr, b.skirt, kWaistY - 6, b.hemY, b.hemW);
        else pantsPath(cr, b.hemY, b.extra);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        garment(cr, col, b.pat, kWaistY, b.hemY, 400 + n);
        // waistband
        cairo_new_path(cr);
        // The waistband covers 449 to 461. It hides the upper edge of the skirt, which starts at
        // 449 too, and the flat top of the trousers at 455.
        cairo_rectangle(cr, CX - 39, kWaistY - 6, 78, 12);
        garment(cr, darken(col, 0.12), 0, kWaistY - 6, kWaistY + 6, 500 + n);
        if (b.extra == 1) {
            for (int s : {-1, 1}) {
                cairo_new_path(cr);
                // Pockets sit at 520 on shorts and at 600 on trousers, centred 34 units from the
                // axis. The gradient range of 520 to 630 covers both positions.
                roundRect(cr, CX + s * 34.0 - 12, b.kind == 2 ? 520 : 600, 24, 26, 4);
                garment(cr, darken(col, 0.1), 0, 520, 630, 600 + n);
            }
        }
        if (b.extra == 2)
            for (int k = 1; k <= 2; ++k) {
                double y = kWaistY + (b.hemY - kWaistY) * k / 3.0, w = 62 + (b.hemW - 62) * k / 3.0;
                cairo_move_to(cr, CX - w, y);
                cairo_curve_to(cr, CX - w / 2, y + 10, CX + w / 2, y + 10, CX + w, y);
                strokeCol(cr, darken(col, 0.35), 2.5);
            }
        if (b.extra == 3) {
            cairo_new_path(cr);
            // A second, shorter and lighter tutu over the first. For a hem at 600 and a half width
            // of 130 it ends at 570 with 110, so the lower one stays visible as a rim.
            skirtPath(cr, kTutu, kWaistY, b.hemY - 30, b.hemW - 20);
            garment(cr, lighten(col, 0.3), 0, kWaistY, b.hemY, 700 + n);
        }
        if (b.extra == 7) {  // bubble hem band
            cairo_move_to(cr, CX - b.hemW + 6, b.hemY - 4);
            cairo_curve_to(cr, CX - 40, b.hemY + 8, CX + 40, b.hemY + 8, CX + b.hemW - 6, b.hemY - 4);
            strokeCol(cr, darken(col, 0.3), 6);
        }
        // The centre seam of trousers and shorts starts at the lower edge of the waistband and
        // ends at 540, above the point where the legs part.
        if (b.kind == 1 || b.kind == 2) {
            cairo_move_to(cr, CX, kWaistY + 6);
            cairo_line_to(cr, CX, 540);
            strokeCol(cr, darken(col, 0.35), 2);
        }
        if (b.kind == 0 && b.skirt == kPleated)
            for (int k = -4; k <= 4; ++k) {
                cairo_move_to(cr, CX + k * 8.0, kWaistY + 8);
                cairo_line_to(cr, CX + k * 21.0, b.hemY - 4);
                strokeCol(cr, alpha(darken(col, 0.35), 0.7), 1.6);
            }
    });
}

// Paints the whole leg and foot as cloth but shows just the part below the sock's upper edge. The
// cuff is added after the clip is gone. Numbers count from 1 and wrap after 10.
void duSocks(cairo_t* cr, int n) {
    const SockSpec& s = kSocks[(n - 1) % 10];
    Col col = hex(s.col);
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_save(cr);
        // Opens a window from the sock's upper edge downwards. The rectangle runs past the canvas,
        // which does no harm and spares working out the exact height.
        cairo_rectangle(cr, 0, s.top, kCanvasW, kCanvasH);
        cairo_clip(cr);
        cairo_new_path(cr);
        legPath(cr, side);
        footPath(cr, side);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // Translates the sock's pattern number to that of the shared painter: stripes 1 become 2,
        // dots 2 become 1, hearts stay 4 and stars 5 become 3. Argyle and ribs have no
        // counterpart, so they start plain and are drawn below.
        garment(cr, col, s.pat == 1 ? 2 : s.pat == 2 ? 1 : s.pat == 4 ? 4 : s.pat == 5 ? 3 : 0, s.top, 840, 800 + n);
        if (s.pat == 3) {
            // The diamonds are 24 high and 24 apart, so they touch tip to tip. For an edge at 690
            // they start at 700, 724, 748, 772 and 796, five in all.
            for (double y = s.top + 10; y < 800; y += 24) {
                cairo_new_path(cr);
                cairo_move_to(cr, CX + side * 25.0, y);
                cairo_line_to(cr, CX + side * 25.0 + 10, y + 12);
                cairo_line_to(cr, CX + side * 25.0, y + 24);
                cairo_line_to(cr, CX + side * 25.0 - 10, y + 12);
                cairo_close_path(cr);
                fillCol(cr, alpha(pal::white, 0.6));
            }
        }
        if (s.pat == 6)
            for (double y = s.top + 6; y < 810; y += 9) {
                cairo_move_to(cr, CX + side * 25.0 - 16, y);
                cairo_line_to(cr, CX + side * 25.0 + 16, y + 2);
                strokeCol(cr, alpha(darken(col, 0.3), 0.5), 2);
            }
        // Frills, lace and bands reach above the sock's upper edge. They would be cut off if the
        // clip were still active.
        cairo_restore(cr);
        double cxl = CX + side * 26.0;
        // An approximate leg width at the height of the cuff: 44 on the thigh, 30 around the knee
        // and 22 lower down. It follows the taper of legPath and would need changing along with
        // it.
        double w = s.top < 620 ? 44 : s.top < 700 ? 30 : 22;
        switch (s.deco) {
            case 1:  // frills and lace stay narrower than the boots' shafts
                for (int k = -2; k <= 2; ++k) ellipse(cr, cxl + k * 5.0, s.top + 2, 6, 6);
                garment(cr, lighten(col, 0.45), 0, s.top - 6, s.top + 8, 900 + n);
                break;
            case 2:
                cairo_new_path(cr);
                // The circles are not separate sub-paths, so Cairo joins them with straight lines.
                // These lie inside the overlapping circles and cannot be seen in a fill; a stroke
                // would show them.
                for (int k = -2; k <= 2; ++k) cairo_arc(cr, cxl + k * 6.0, s.top, 5.5, 0, 2 * M_PI);
                set(cr, alpha(pal::white, 0.85));
                cairo_fill(cr);
                break;
            case 3: bow(cr, cxl + side * 8.0, s.top + 4, 10, lighten(col, 0.4)); break;
            case 4:
                cairo_new_path(cr);
                // The slouched roll stands 6 units out on both sides. With an edge at 700 the
                // width is 22, so it is 34 units wide.
                roundRect(cr, cxl - w / 2 - 6, s.top - 4, w + 12, 16, 8);
                garment(cr, lighten(col, 0.2), 0, s.top - 4, s.top + 12, 950 + n);
                break;
            default:
                cairo_new_path(cr);
                roundRect(cr, cxl - w / 2 - 2, s.top - 2, w + 4, 8, 3);
                garment(cr, darken(col, 0.12), 0, s.top, s.top + 8, 960 + n);
                break;
        }
    }
}

// The colour wraps after 10, but the shape is chosen by the number itself, so the tenth pair is
// the default branch and higher numbers would show that shape in another colour. Shoes are painted
// over socks and skin; open ones leave most of the foot visible.
void duSandals(cairo_t* cr, int n) {
    Col cols[10] = {hex(0xFF70B0), hex(0xE82838), hex(0xB0522A), hex(0x3A7FF0), hex(0xFF8A1E),
                    hex(0x6A2A9A), hex(0x18A8A0), hex(0xE6B422), hex(0xFF3FA0), hex(0x40D0A0)};
    Col col = cols[(n - 1) % 10];
    for (int s : {-1, 1}) {
        // The centre of the foot, as in footPath. All shoes are placed relative to it, except
        // shafts and leg straps, which use canvas heights.
        double fx = CX + s * 27.0, fy = 824;
        cairo_new_path(cr);
        switch (n) {
            case 1:  // ballet flats
                ellipse(cr, fx, fy + 4, 13, 17);
                garment(cr, col, 0, fy - 12, fy + 22, 1);
                bow(cr, fx, fy - 6, 6, lighten(col, 0.4));
                break;
            case 2:  // strappy heels
                cairo_move_to(cr, fx - 12, fy - 14);
                cairo_line_to(cr, fx + 12, fy - 4);
                cairo_move_to(cr, fx + 12, fy - 14);
                cairo_line_to(cr, fx - 12, fy - 4);
                cairo_move_to(cr, fx - 10, fy + 6);
                cairo_line_to(cr, fx + 10, fy + 6);
                strokeCol(cr, col, 4);
                cairo_new_path(cr);
                ellipse(cr, fx, fy + 20, 12, 5);
                garment(cr, darken(col, 0.1), 0, fy + 14, fy + 26, 2);
                cairo_new_path(cr);
                // The heel is shifted 8 units to the outer side of each foot, so the pair is
                // mirrored. Most other shoes are symmetrical and ignore the side.
                cairo_rectangle(cr, fx + s * 8.0 - 2, fy + 6, 4, 20);
                fillCol(cr, darken(col, 0.3));
                break;
            case 3:  // ankle boots
                // wide enough at the shaft to cover every sock's cuff
                cairo_move_to(cr, fx - 19, 770);
                cairo_line_to(cr, fx + 19, 770);
                cairo_line_to(cr, fx + 16, fy + 6);
                cairo_curve_to(cr, fx + 16, fy + 26, fx - 16, fy + 26, fx - 16, fy + 6);
                cairo_close_path(cr);
                garment(cr, col, 0, 770, fy + 26, 3);
                cairo_rectangle(cr, fx - 16, fy + 18, 32, 6);
                fillCol(cr, darken(col, 0.4));
                break;
            case 4:  // sneakers
                ellipse(cr, fx, fy + 6, 15, 19);
                garment(cr, col, 0, fy - 14, fy + 26, 4);
                for (int k = 0; k < 3; ++k) {
                    cairo_move_to(cr, fx - 7, fy - 6 + k * 6.0);
                    cairo_line_to(cr, fx + 7, fy - 6 + k * 6.0);
                }
                strokeCol(cr, pal::white, 2.2);
                cairo_new_path(cr);
                ellipse(cr, fx, fy + 20, 15, 6);
                fillCol(cr, pal::white);
                break;
            case 5:  // wedges
                cairo_move_to(cr, fx - 14, fy - 2);
                cairo_line_to(cr, fx + 14, fy - 2);
                cairo_line_to(cr, fx + 14, fy + 26);
                cairo_line_to(cr, fx - 14, fy + 26);
                cairo_close_path(cr);
                garment(cr, hex(0xE8B070), 0, fy - 2, fy + 26, 5);
                cairo_move_to(cr, fx - 12, fy - 8);
                cairo_line_to(cr, fx + 12, fy - 8);
                strokeCol(cr, col, 7);
                break;
            case 6:  // mary-janes
                ellipse(cr, fx, fy + 6, 13, 18);
                garment(cr, col, 0, fy - 12, fy + 24, 6);
                cairo_move_to(cr, fx - 13, fy - 8);
                cairo_line_to(cr, fx + 13, fy - 8);
                strokeCol(cr, darken(col, 0.2), 4);
                cairo_arc(cr, fx + s * 9.0, fy - 8, 2.5, 0, 2 * M_PI);
                fillCol(cr, hex(0xFFD24D));
                break;
            case 7:  // knee-high boots
                cairo_new_path(cr);
                // The shaft leans 1 to 2 units towards the axis because the leg stands a little
                // further in than the foot. Shaft and foot are then filled together, and the cuff
                // drawn last covers the shaft's round top.
                taper(cr, {{fx + s * -1.0, 692}, {fx + s * -2.0, 760}, {fx, 808}}, {38, 36, 30});
                ellipse(cr, fx, fy + 6, 14, 20);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                garment(cr, col, 0, 690, fy + 26, 7);
                cairo_new_path(cr);
                roundRect(cr, fx - 21, 686, 42, 12, 5);
                garment(cr, lighten(col, 0.3), 0, 686, 698, 8);
                break;
            case 8:  // gladiator
                // Six slanted straps from 760 to 820, collected in one path, climb from the foot
                // up the shin. The gaps between them show skin or sock.
                for (int k = 0; k < 6; ++k) {
                    double y = 760 + k * 12.0;
                    cairo_move_to(cr, fx - 12, y);
                    cairo_line_to(cr, fx + 12, y + 4);
                }
                strokeCol(cr, col, 3.5);
                cairo_new_path(cr);
                ellipse(cr, fx, fy + 20, 12, 5);
                garment(cr, darken(col, 0.1), 0, fy + 14, fy + 26, 9);
                break;
            case 9:  // platform sneakers
                ellipse(cr, fx, fy + 2, 15, 19);
                garment(cr, col, 0, fy - 16, fy + 20, 10);
                cairo_new_path(cr);
                roundRect(cr, fx - 16, fy + 14, 32, 14, 5);
                garment(cr, pal::white, 0, fy + 14, fy + 28, 11);
                star(cr, fx, fy - 2, 7, 3, 5);
                fillCol(cr, pal::white);
                break;
            default:  // jelly sandals with flowers
                cairo_new_path(cr);
                for (int k = 0; k < 3; ++k) {
                    cairo_move_to(cr, fx - 12, fy - 12 + k * 10.0);
                    cairo_line_to(cr, fx + 12, fy - 12 + k * 10.0);
                }
                strokeCol(cr, alpha(col, 0.85), 5);
                flower(cr, fx, fy - 12, 8, 5);
                fillCol(cr, hex(0xFF70B0));
                cairo_new_path(cr);
                ellipse(cr, fx, fy + 20, 12, 5);
                garment(cr, col, 0, fy + 14, fy + 26, 12);
                break;
        }
    }
}

// The main colour of a held item, shared by the painter and the tint of its thumbnail so that the
// two match. Numbers count from 1 and wrap after 10.
Col handItemColour(int n) {
    static const uint32_t c[] = {0xFF5FA8, 0xE8283A, 0xF04AA0, 0xFFC21A, 0xF0304A,
                                 0x18B0A0, 0xFF7FB8, 0xE8943A, 0x9A4DE8, 0xE0309A};
    return hex(c[(n - 1) % 10]);
}

// Which wrist wears a bracelet is decided in the asset names and not repeated here, so there is
// one source for that choice.
bool braceletOnLeft(int n) { return A::braceletOnLeft(n); }

// Moves the origin to the wrist and turns the axes along the forearm, so each design can be
// written once for both arms. Positive x points to the hand and y runs across the arm. For the
// left arm the step from elbow to wrist is (-34, 74), an angle of about 115 degrees.
void duBracelet(cairo_t* cr, int n) {
    bool left = braceletOnLeft(n);
    P w = left ? kWristL : kWristR, e = left ? kElbowL : kElbowR;
    double ang = std::atan2(w.y - e.y, w.x - e.x);
    Col col = earringColour(n);
    Col gold = hex(0xF2B632);
    cairo_save(cr);
    cairo_translate(cr, w.x, w.y);
    cairo_rotate(cr, ang);  // x along the forearm, y across it
    // a ring around the wrist seen from the front: a band across the forearm
    auto band = [&](double off, double width, Col c) {
        cairo_new_path(cr);
        // The band is 18 units across and the arm about 13 at the wrist, so it stands out roughly
        // 2.5 on both sides and looks as if it wrapped around. Its width is measured along the
        // arm.
        ellipse(cr, off, 0, width / 2, 9);
        garment(cr, c, 0, -9, 9, 1000 + n);
    };
    switch (n) {
        case 1: band(-2, 5, gold); break;
        case 2:
            // Seven beads 2.8 apart go from -8.4 to 8.4 across the arm. Each is filled on its own
            // because each has its own hue.
            for (int k = -3; k <= 3; ++k) {
                cairo_new_path(cr);
                cairo_arc(cr, -2, k * 2.8, 2.4, 0, 2 * M_PI);
                fillCol(cr, itemHue(k + 3, 7));
            }
            break;
        case 3:
            band(-2, 3, gold);
            heart(cr, 2, 10, 8);
            fillCol(cr, col);
            star(cr, 4, -9, 4, 1.8, 5);
            fillCol(cr, hex(0xFFD24D));
            break;
        case 4:
            band(-3, 12, col);
            cairo_arc(cr, -3, 0, 3.2, 0, 2 * M_PI);
            fillCol(cr, lighten(col, 0.6));
            break;
        case 5:
            band(-3, 6, col);
            cairo_new_path(cr);
            cairo_arc(cr, -3, 0, 6, 0, 2 * M_PI);
            shadeRadial(cr, hex(0xF4F4FF), -3, 0, 6, 1.5);
            cairo_move_to(cr, -3, 0);
            cairo_line_to(cr, -3, -4);
            cairo_move_to(cr, -3, 0);
            cairo_line_to(cr, 0, 0);
            strokeCol(cr, hex(0x404060), 1);
            break;
        case 6:
            // Three bands at -6, -2 and 2 along the arm, the middle one lighter. They are 3 wide
            // and 4 apart, which leaves a gap of 1.
            for (int k = 0; k < 3; ++k) band(-6 + k * 4.0, 3, k == 1 ? lighten(col, 0.3) : col);
            break;
        case 7:
            for (int k = -3; k <= 3; ++k) {
                cairo_new_path(cr);
                cairo_arc(cr, -2, k * 2.8, 2.3, 0, 2 * M_PI);
                shadeRadial(cr, lighten(col, 0.5), -2, k * 2.8, 2.3, 0.6);
            }
            break;
        case 8:
            band(-2, 2.5, gold);
            star(cr, 1, 11, 5, 2.2, 5);
            fillCol(cr, col);
            break;
        case 9:
            band(-3, 8, col);
            for (int k = -1; k <= 1; ++k) {
                cairo_move_to(cr, -7, k * 4.0);
                cairo_line_to(cr, 1, k * 4.0 + 2);
            }
            strokeCol(cr, alpha(pal::white, 0.7), 1.2);
            break;
        case 10:
            band(-2, 3, hex(0x3AB050));
            flower(cr, -2, 0, 7, 5);
            fillCol(cr, col);
            break;
        case 11:
            for (int r = 0; r < 2; ++r)
                for (int k = -3; k <= 3; ++k) {
                    cairo_new_path(cr);
                    cairo_arc(cr, -5 + r * 5.0, k * 2.8, 2.2, 0, 2 * M_PI);
                    fillCol(cr, r ? lighten(col, 0.3) : col);
                }
            break;
        case 12:
            band(-2, 4, col);
            cairo_save(cr);
            // Takes the arm's rotation back so that the bow hangs straight down on the screen. The
            // origin stays at the wrist.
            cairo_rotate(cr, -ang);
            bow(cr, 0, 0, 6, lighten(col, 0.3));
            cairo_restore(cr);
            break;
        case 13:
            for (int k = -3; k <= 3; ++k) {
                cairo_new_path(cr);
                star(cr, -2, k * 2.8, 2.4, 1.2, 4, 45);
                fillCol(cr, lighten(col, 0.4));
            }
            break;
        case 14:
            band(-3, 7, hex(0xA0522D));
            cairo_new_path(cr);
            cairo_rectangle(cr, -6, -3, 6, 6);
            strokeCol(cr, gold, 1.4);
            break;
        default:
            // Hue steps 0, 3 and 6 out of 9 are a third of the colour wheel apart, so the three
            // bangles contrast clearly.
            for (int k = 0; k < 3; ++k) band(-6 + k * 4.0, 3, itemHue(k * 3, 9));
            break;
    }
    cairo_restore(cr);
}

namespace {

// Paints the raw item around the right hand, without the cut-out for the fingers that duHandItem
// adds. Only the first item has a part behind the doll; for the others the back call draws
// nothing.
void heldItem(cairo_t* cr, int n, bool back) {
    P h = kHandR;
    Col col = handItemColour(n);
    if (n == 1) {
        // parasol over the shoulder: the canopy (back layer) leans left behind the head, so it
        // stays clear of the side panel; its axis runs through the handle in the hand
        const double phi = 0.27, dist = 400, R = 125, rim = 47;
        const P grip{h.x + 4, h.y + 30};
        // Goes from the grip up along the leaning axis for 400 units. The grip is at (552, 518),
        // so the canopy's origin comes to about (445, 132), above and to the right of the head's
        // axis.
        const P c{grip.x - dist * std::sin(phi), grip.y - dist * std::cos(phi)};
        if (back) {
            cairo_save(cr);
            cairo_translate(cr, c.x, c.y);
            // Tilts the canopy so that its own downward direction points to the grip. The handle
            // uses the same angle, which keeps the two drawings on one line although they belong
            // to different layers.
            cairo_rotate(cr, -phi);
            cairo_translate(cr, -CX, 0);  // the garment pattern spreads around the centre line
            cairo_new_path(cr);
            cairo_move_to(cr, CX - R, rim);
            cairo_curve_to(cr, CX - R * 0.87, -55, CX + R * 0.87, -55, CX + R, rim);
            // Six scallops of a third of the radius each, about 41.7 units, take the edge from the
            // right end back to the left. The five ribs below end exactly at the points between
            // them.
            for (int k = 0; k < 6; ++k) {
                double x0 = CX + R - k * R / 3, x1 = x0 - R / 3;
                cairo_curve_to(cr, x0 - 8, rim - 16, x1 + 8, rim - 16, x1, rim);
            }
            cairo_close_path(cr);
            garment(cr, col, 1, -32, rim, 1100);
            for (int k = 1; k < 6; ++k) {
                cairo_move_to(cr, CX, -32);
                cairo_line_to(cr, CX + R - k * R / 3, rim);
                strokeCol(cr, alpha(darken(col, 0.35), 0.6), 1.5);
            }
            cairo_new_path(cr);
            cairo_arc(cr, CX, -34, 6, 0, 2 * M_PI);
            fillCol(cr, hex(0xF2B632));
            cairo_restore(cr);
        } else {
            cairo_move_to(cr, grip.x, grip.y);
            cairo_curve_to(cr, grip.x, grip.y + 14, grip.x - 16, grip.y + 14, grip.x - 16, grip.y + 2);
            cairo_move_to(cr, grip.x, grip.y);
            // The handle stops at the middle of the canopy's lower edge, about (458, 178), so the
            // stick ends where the cloth begins.
            cairo_line_to(cr, c.x + rim * std::sin(phi), c.y + rim * std::cos(phi));
            strokeCol(cr, hex(0xB05A30), 5);
        }
        return;
    }
    // Leaves before anything is painted, so the back call for items 2 to 10 yields an empty layer.
    if (back) return;
    cairo_new_path(cr);
    switch (n) {
        case 2: {  // handbag hanging from the hand
            cairo_arc(cr, h.x, h.y + 18, 14, M_PI, 2 * M_PI);
            strokeCol(cr, darken(col, 0.3), 3.5);
            cairo_new_path(cr);
            roundRect(cr, h.x - 26, h.y + 16, 52, 40, 10);
            garment(cr, col, 4, h.y + 16, h.y + 56, 1200);
            cairo_new_path(cr);
            cairo_arc(cr, h.x, h.y + 30, 5, 0, 2 * M_PI);
            fillCol(cr, hex(0xFFD24D));
            break;
        }
        case 3: {  // bouquet
            cairo_move_to(cr, h.x, h.y + 20);
            cairo_line_to(cr, h.x + 10, h.y - 44);
            cairo_move_to(cr, h.x, h.y + 20);
            cairo_line_to(cr, h.x + 22, h.y - 34);
            cairo_move_to(cr, h.x, h.y + 20);
            cairo_line_to(cr, h.x - 4, h.y - 46);
            strokeCol(cr, hex(0x3AA040), 3);
            // A fixed seed of its own. The bouquet is painted once for each half of the figure and
            // again for the thumbnail, and the flowers have to land in the same places.
            Rng r(31);
            for (int k = 0; k < 6; ++k) {
                double x = h.x - 8 + r.range(0, 30), y = h.y - 62 + r.range(0, 34);
                cairo_new_path(cr);
                flower(cr, x, y, 13, 5);
                garment(cr, k % 2 ? col : lighten(col, 0.35), 0, y - 13, y + 13, 1300 + k);
                cairo_arc(cr, x, y, 3.5, 0, 2 * M_PI);
                fillCol(cr, hex(0xFFD24D));
            }
            cairo_new_path(cr);
            // The paper cone is painted after the stems and flowers so that it covers the lower
            // stems and looks wrapped around them.
            cairo_move_to(cr, h.x - 10, h.y - 10);
            cairo_line_to(cr, h.x + 22, h.y - 20);
            cairo_line_to(cr, h.x + 6, h.y + 24);
            cairo_close_path(cr);
            garment(cr, hex(0xFFF0C0), 0, h.y - 20, h.y + 24, 1310);
            break;
        }
        case 4:  // wand
            cairo_move_to(cr, h.x - 2, h.y + 14);
            cairo_line_to(cr, h.x + 12, h.y - 60);
            strokeCol(cr, hex(0xFFF0F8), 5);
            cairo_new_path(cr);
            star(cr, h.x + 14, h.y - 70, 22, 9, 5);
            garment(cr, col, 0, h.y - 92, h.y - 48, 1400);
            sparkle(cr, h.x + 30, h.y - 100, 7);
            sparkle(cr, h.x - 12, h.y - 98, 6);
            fillCol(cr, hex(0xFFF3A0));
            break;
        case 5:  // heart balloon
            cairo_move_to(cr, h.x, h.y);
            cairo_curve_to(cr, h.x + 16, h.y - 60, h.x - 6, h.y - 120, h.x - 4, h.y - 170);
            strokeCol(cr, hex(0x9A8AA0), 1.5);
            cairo_new_path(cr);
            heart(cr, h.x - 2, h.y - 206, 80);
            garment(cr, col, 0, h.y - 246, h.y - 166, 1500);
            gloss(cr, h.x - 20, h.y - 222, 10, 7, 0.8);
            break;
        case 6: {  // fan
            cairo_new_path(cr);
            cairo_move_to(cr, h.x + 4, h.y - 4);
            // The fan opens over 0.65 of a half turn, from -171 to -54 degrees, with negative
            // angles pointing upwards. The nine ribs below divide the same range by 8, so the
            // first and last lie on its straight edges.
            cairo_arc(cr, h.x + 4, h.y - 4, 54, -M_PI * 0.95, -M_PI * 0.3);
            cairo_close_path(cr);
            garment(cr, col, 0, h.y - 58, h.y, 1600);
            for (int k = 0; k <= 8; ++k) {
                double a = -M_PI * 0.95 + k * (M_PI * 0.65) / 8;
                cairo_move_to(cr, h.x + 4, h.y - 4);
                cairo_line_to(cr, h.x + 4 + 54 * std::cos(a), h.y - 4 + 54 * std::sin(a));
            }
            strokeCol(cr, alpha(darken(col, 0.4), 0.7), 1.5);
            break;
        }
        case 7:  // ice cream
            cairo_move_to(cr, h.x - 12, h.y - 14);
            cairo_line_to(cr, h.x + 14, h.y - 14);
            cairo_line_to(cr, h.x + 1, h.y + 24);
            cairo_close_path(cr);
            garment(cr, hex(0xE8B060), 6, h.y - 14, h.y + 24, 1700);
            cairo_new_path(cr);
            cairo_arc(cr, h.x + 1, h.y - 24, 16, 0, 2 * M_PI);
            // Starts the second scoop as a separate shape. Otherwise Cairo would draw a line from
            // the first circle to it. Both are then painted as one piece with a common outline.
            cairo_new_sub_path(cr);
            cairo_arc(cr, h.x + 1, h.y - 46, 13, 0, 2 * M_PI);
            garment(cr, col, 0, h.y - 60, h.y - 10, 1701);
            cairo_new_path(cr);
            cairo_arc(cr, h.x + 1, h.y - 62, 5, 0, 2 * M_PI);
            fillCol(cr, hex(0xE8283A));
            break;
        case 8: {  // teddy bear sitting on the hand
            double bx = h.x + 12, by = h.y - 34;
            cairo_new_path(cr);
            ellipse(cr, bx, by + 20, 22, 24);
            cairo_new_sub_path(cr);
            cairo_arc(cr, bx, by - 14, 18, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, bx - 14, by - 28, 7, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, bx + 14, by - 28, 7, 0, 2 * M_PI);
            garment(cr, col, 0, by - 36, by + 44, 1800);
            cairo_arc(cr, bx - 6, by - 16, 2.4, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, bx + 6, by - 16, 2.4, 0, 2 * M_PI);
            fillCol(cr, hex(0x3A2030));
            bow(cr, bx, by + 2, 8, hex(0xFF70B0));
            break;
        }
        case 9:  // hand mirror
            cairo_move_to(cr, h.x, h.y + 16);
            cairo_line_to(cr, h.x + 8, h.y - 26);
            strokeCol(cr, col, 7);
            cairo_new_path(cr);
            ellipse(cr, h.x + 12, h.y - 56, 24, 30);
            garment(cr, col, 0, h.y - 86, h.y - 26, 1900);
            cairo_new_path(cr);
            ellipse(cr, h.x + 12, h.y - 56, 17, 23);
            shadeRadial(cr, hex(0xD8F0FF), h.x + 12, h.y - 56, 23, 1);
            gloss(cr, h.x + 6, h.y - 64, 5, 10, 0.9);
            break;
        default: {  // swirl lollipop
            cairo_move_to(cr, h.x, h.y + 14);
            cairo_line_to(cr, h.x + 8, h.y - 40);
            strokeCol(cr, pal::white, 5);
            cairo_new_path(cr);
            cairo_arc(cr, h.x + 12, h.y - 64, 27, 0, 2 * M_PI);
            garment(cr, col, 0, h.y - 91, h.y - 37, 2000);
            cairo_new_path(cr);
            // The radius grows with the angle. At the last step it is 58 * 0.45 = 26.1, just
            // inside the candy's 27, after a little more than three turns.
            for (int i = 0; i <= 58; ++i) {
                double a = i * 0.35, r = i * 0.45;
                double x = h.x + 12 + std::cos(a) * r, y = h.y - 64 + std::sin(a) * r;
                if (i == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            strokeCol(cr, alpha(pal::white, 0.85), 3.5);
            break;
        }
    }
}

}  // namespace

// Draws the item into a group and erases the hand's shape from it before painting. Without the
// group the erasing would cut into the body below.
void duHandItem(cairo_t* cr, int n, bool back) {
    // The body's fingers close over the handle: the item is cut away where the right hand is,
    // so the layer holds no skin for the hue slider to recolour.
    cairo_push_group(cr);
    heldItem(cr, n, back);
    // The back part is left whole because the body is painted over it in any case.
    if (!back) {
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_new_path(cr);
        handPath(cr, 1);
        set(cr, {0, 0, 0, 1});
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void duHair(cairo_t* cr, int n, bool back) {
    // both hair layers are placed at x = 383, one unit left of the centre: draw them 1 px right
    if (!back) {
        // The front hair needs no cutting: it is drawn over everything it touches, so it goes
        // straight to the target.
        cairo_save(cr);
        cairo_translate(cr, 1, 0);
        applyXf(cr, kDressupHead);
        drawHairFront(cr, n);
        cairo_restore(cr);
        return;
    }
    cairo_push_group(cr);
    cairo_save(cr);
    // The one-pixel shift stays active while the body is erased, so the hole moves together with
    // the hair. When the layer is placed one pixel to the left again, both line up with the body.
    cairo_translate(cr, 1, 0);
    cairo_save(cr);
    applyXf(cr, kDressupHead);
    drawHairBack(cr, n);
    // Ends the head transform before the silhouette is drawn, since that is in canvas space and
    // applies the head transform itself for the face and ears.
    cairo_restore(cr);
    // From here on filling erases. What remains is the hair outside the body, so the layer can be
    // stacked above the body and still look as if it were behind it.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    set(cr, {0, 0, 0, 1});
    duBodySilhouette(cr);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Puts a whole doll together in the order of the layers. Zero means "not worn" for socks, shoes,
// jewellery, held item, eye shadow and cheek colour. It draws the unshortened figure; a caller who
// wants the scene's proportions has to wrap it in duFigure.
void drawDressupDoll(cairo_t* cr, const DressLook& L) {
    if (L.hand == 1) duHandItem(cr, 1, true);
    duBody(cr);
    if (L.socks) duSocks(cr, L.socks);
    if (L.sandal) duSandals(cr, L.sandal);
    if (hairHasBack(L.hair)) {
        cairo_save(cr);
        cairo_translate(cr, -1, 0);  // the layer sits at x = 383
        duHair(cr, L.hair, true);
        cairo_restore(cr);
    }
    // A top or bottom replaces the dress. If just one of them is set the other falls back to
    // number 1, and with neither set a dress number of 0 falls back to dress 1, so the doll is
    // never without an outfit.
    bool separates = L.top > 0 || L.bottom > 0;
    if (!separates) duDress(cr, L.dress ? L.dress : 1, false);
    else {
        duBottom(cr, L.bottom ? L.bottom : 1);
        duTop(cr, L.top ? L.top : 1, false);
    }
    // Make-up is layered as on a real face: shadow and glow under the brows, then whites, iris and
    // lashes in that order, since each partly covers the one before. Lips and cheeks do not depend
    // on the eyes.
    duFace(cr, [&](cairo_t* c) {
        if (L.shadow) drawShadow(c, L.shadow);
        if (L.eyeGlow) drawEyeGlow(c);
        drawBrows(c, L.brow);
        if (L.withEyes) {
            drawEyeWhites(c);
            drawIris(c, L.lens);
            drawLashes(c, L.lashF, L.lashS, true);
        }
        drawLips(c, L.lips);
        if (L.glow) drawCheeks(c, L.glow);
        if (L.cheekShine) drawCheekShine(c);
    });
    // The necklace lies over the garment's body but under its front layer, so collars and bows
    // cover it.
    if (L.necklace) duNeck(cr, [&](cairo_t* c) { drawNecklace(c, L.necklace); });
    if (!separates) duDress(cr, L.dress ? L.dress : 1, true);
    else duTop(cr, L.top ? L.top : 1, true);
    // Bracelets and the held item follow the sleeves, which would otherwise hide them.
    if (L.bracelet) duBracelet(cr, L.bracelet);
    if (L.hand) duHandItem(cr, L.hand, false);
    cairo_save(cr);
    cairo_translate(cr, -1, 0);
    // Front hair comes after the clothes and the held item so that long strands fall over them,
    // and earrings come last so that the hair does not cover them.
    duHair(cr, L.hair, false);
    cairo_restore(cr);
    if (L.earring) duFace(cr, [&](cairo_t* c) { drawEarrings(c, L.earring); });
}

// ---------------------------------------------------------------------------------------------
// Backgrounds (768 x 1024 design canvas; also drawn small for thumbnails)
void drawBackground(cairo_t* cr, int n, int w, int h) {
    cairo_save(cr);
    // All scenes are written for 768 by 1024 and scaled to the requested size. Width and height
    // are scaled separately, so a target that is not 3:4 stretches the picture.
    cairo_scale(cr, w / 768.0, h / 1024.0);
    // Fills the current path with a vertical gradient and empties it. The two heights are canvas
    // rows, not the shape's edges: beyond them the end colours continue, as in the garden, where
    // the sky's lower colour goes on from 640.
    auto vgrad = [&](uint32_t a, uint32_t b, double y0, double y1) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
        Col ca = hex(a), cb = hex(b);
        cairo_pattern_add_color_stop_rgb(g, 0, ca.r, ca.g, ca.b);
        cairo_pattern_add_color_stop_rgb(g, 1, cb.r, cb.g, cb.b);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    };
    auto rect = [&](double x, double y, double ww, double hh) { cairo_rectangle(cr, x, y, ww, hh); };
    auto cloud = [&](double x, double y, double s) {
        cairo_new_path(cr);
        // The circles and the bar are collected as separate sub-paths and filled once. Filled one
        // by one, the slightly transparent white would be denser where they overlap.
        cairo_arc(cr, x, y, 30 * s, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + 34 * s, y - 14 * s, 36 * s, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + 72 * s, y, 28 * s, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        roundRect(cr, x - 10 * s, y - 8 * s, 100 * s, 36 * s, 18 * s);
        set(cr, alpha(pal::white, 0.92));
        cairo_fill(cr);
    };
    // The seed depends on the scene alone, so the thumbnail shows the same arrangement as the full
    // picture. Every later detail takes the next number from this one sequence, so adding a random
    // detail early in a scene rearranges all that follow.
    Rng r(3000 + n);
    switch (n) {
        case 1: {  // garden
            rect(0, 0, 768, 1024);
            vgrad(0x7CC8FF, 0xD8F0FF, 0, 640);
            cloud(90, 160, 1.2);
            cloud(520, 110, 0.9);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 640);
            cairo_curve_to(cr, 200, 560, 420, 600, 768, 560);
            cairo_line_to(cr, 768, 1024);
            cairo_line_to(cr, 0, 1024);
            cairo_close_path(cr);
            vgrad(0x6AD060, 0x2E9A48, 560, 1024);
            // Trees stand at x 80, 380 and 680. The trunk starts at 420, inside the crown of
            // radius 90 around 400, so the crown painted second covers its upper end.
            for (int i = 0; i < 3; ++i) {
                double x = 80 + i * 300;
                cairo_new_path(cr);
                cairo_rectangle(cr, x - 12, 420, 24, 200);
                set(cr, hex(0x9A5A30));
                cairo_fill(cr);
                cairo_arc(cr, x, 400, 90, 0, 2 * M_PI);
                set(cr, hex(0x3EB050));
                cairo_fill(cr);
                for (int k = 0; k < 6; ++k) {
                    cairo_arc(cr, x + r.range(-60, 60), 400 + r.range(-60, 50), 9, 0, 2 * M_PI);
                    set(cr, hex(0xFF6A8A));
                    cairo_fill(cr);
                }
            }
            for (int i = 0; i < 60; ++i) {
                double x = r.range(0, 768), y = r.range(660, 1024);
                flower(cr, x, y, 12, 5);
                set(cr, itemHue(i % 6, 6, 0.6, 1.0));
                cairo_fill(cr);
                cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
                set(cr, hex(0xFFE060));
                cairo_fill(cr);
            }
            break;
        }
        case 2: {  // vanity room with a lit mirror
            rect(0, 0, 768, 1024);
            vgrad(0xF6A6D8, 0xE070B8, 0, 1024);
            for (int x = 0; x < 768; x += 64) {
                cairo_rectangle(cr, x, 0, 30, 760);
                set(cr, alpha(pal::white, 0.12));
                cairo_fill(cr);
            }
            cairo_new_path(cr);
            roundRect(cr, 120, 120, 528, 560, 260);
            set(cr, hex(0xFFE7A8));
            cairo_fill(cr);
            roundRect(cr, 150, 150, 468, 500, 230);
            vgrad(0xE0F4FF, 0xB8D8F8, 150, 650);
            for (int i = 0; i < 14; ++i) {
                // Fourteen bulbs from 180 to 360 degrees, which is the upper half on a canvas with
                // y downwards. Thirteen steps put the first and last at the two ends, level with y
                // 400.
                double a = M_PI + i * M_PI / 13;
                double x = 384 + std::cos(a) * 252, y = 400 + std::sin(a) * 272;
                gloss(cr, x, y, 22, 22, 0.9);
                cairo_arc(cr, x, y, 10, 0, 2 * M_PI);
                set(cr, hex(0xFFF6D0));
                cairo_fill(cr);
            }
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 760, 768, 264);
            vgrad(0xB0508A, 0x80306A, 760, 1024);
            cairo_new_path(cr);
            roundRect(cr, 60, 700, 648, 70, 20);
            vgrad(0xFFF0F8, 0xF0C8E0, 700, 770);
            break;
        }
        case 3: {  // beach
            rect(0, 0, 768, 1024);
            vgrad(0x44B0FF, 0xBDEBFF, 0, 560);
            cairo_new_path(cr);
            cairo_arc(cr, 620, 170, 70, 0, 2 * M_PI);
            set(cr, hex(0xFFD84D));
            cairo_fill(cr);
            cloud(100, 200, 1.0);
            cairo_new_path(cr);
            rect(0, 560, 768, 200);
            vgrad(0x1A8AE0, 0x48C8E8, 560, 760);
            for (int i = 0; i < 8; ++i) {
                cairo_move_to(cr, r.range(0, 700), r.range(580, 740));
                cairo_rel_line_to(cr, 50, 0);
                set(cr, alpha(pal::white, 0.6));
                cairo_set_line_width(cr, 4);
                cairo_stroke(cr);
            }
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 760);
            cairo_curve_to(cr, 250, 730, 500, 770, 768, 740);
            cairo_line_to(cr, 768, 1024);
            cairo_line_to(cr, 0, 1024);
            cairo_close_path(cr);
            vgrad(0xFFE0A0, 0xF0B868, 740, 1024);
            cairo_new_path(cr);
            cairo_move_to(cr, 90, 900);
            cairo_curve_to(cr, 110, 700, 130, 560, 170, 420);
            set(cr, hex(0xA0602A));
            cairo_set_line_width(cr, 22);
            cairo_stroke(cr);
            for (int k = 0; k < 5; ++k) {
                // Five palm leaves spread from straight left to straight right over the top of the
                // trunk. All start at (170, 420), where the trunk ends.
                double a = -M_PI + k * M_PI / 4;
                cairo_move_to(cr, 170, 420);
                cairo_curve_to(cr, 170 + std::cos(a) * 60, 400 + std::sin(a) * 60 - 20,
                               170 + std::cos(a) * 130, 420 + std::sin(a) * 90, 170 + std::cos(a) * 150,
                               450 + std::sin(a) * 60);
                set(cr, hex(0x2EA84A));
                cairo_set_line_width(cr, 18);
                cairo_stroke(cr);
            }
            break;
        }
        case 4: {  // night city
            rect(0, 0, 768, 1024);
            vgrad(0x1A1060, 0x8040B0, 0, 800);
            for (int i = 0; i < 90; ++i) {
                sparkle(cr, r.range(0, 768), r.range(0, 600), r.range(2, 6));
                set(cr, alpha(pal::white, r.range(0.5, 1)));
                cairo_fill(cr);
            }
            cairo_new_path(cr);
            cairo_arc(cr, 600, 160, 60, 0, 2 * M_PI);
            set(cr, hex(0xFFF0B0));
            cairo_fill(cr);
            // A second disc in the colours of the sky covers part of the moon and leaves a
            // crescent. It must follow the moon and precede the houses.
            cairo_arc(cr, 625, 145, 52, 0, 2 * M_PI);
            vgrad(0x1A1060, 0x3A2080, 90, 200);
            double x = 0;
            // Houses of random width are set side by side with gaps of 6 until the right edge is
            // passed; the last one may run off the canvas. Each is taller than its random height
            // by 200, so it reaches the bottom.
            while (x < 768) {
                double bw = r.range(60, 120), bh = r.range(200, 420);
                cairo_new_path(cr);
                cairo_rectangle(cr, x, 1024 - 200 - bh, bw, bh + 200);
                set(cr, hex(0x2A1A5A));
                cairo_fill(cr);
                // Windows start 10 below the roof, and about half are lit. The inner limit of 14
                // keeps a window 10 wide from sticking out of the wall on the right.
                for (double wy = 1024 - 190 - bh; wy < 1000; wy += 30)
                    for (double wx = x + 10; wx < x + bw - 14; wx += 22)
                        if (r.uni() < 0.5) {
                            cairo_rectangle(cr, wx, wy, 10, 14);
                            set(cr, hex(0xFFD870));
                            cairo_fill(cr);
                        }
                x += bw + 6;
            }
            break;
        }
        case 5: {  // castle
            rect(0, 0, 768, 1024);
            vgrad(0xA8D8FF, 0xFFD8F0, 0, 800);
            cloud(60, 140, 1.1);
            cloud(560, 220, 0.8);
            cairo_new_path(cr);
            cairo_rectangle(cr, 200, 360, 368, 440);
            set(cr, hex(0xF8B8DC));
            cairo_fill(cr);
            for (int k = 0; k < 3; ++k) {
                double tx = 200 + k * 184;
                // The comparison counts as 1 for the middle tower and 0 for the others, so that
                // tower starts 80 higher and is 80 taller. It spans 180 to 800, the others 260 to
                // 800, and all stand on the same ground.
                cairo_rectangle(cr, tx - 40, 260 - (k == 1) * 80, 80, 540 + (k == 1) * 80);
                set(cr, hex(0xF4A0CC));
                cairo_fill(cr);
                cairo_move_to(cr, tx - 52, 262 - (k == 1) * 80);
                cairo_line_to(cr, tx, 150 - (k == 1) * 90);
                cairo_line_to(cr, tx + 52, 262 - (k == 1) * 80);
                cairo_close_path(cr);
                set(cr, hex(0x9A5AE0));
                cairo_fill(cr);
            }
            cairo_new_path(cr);
            roundRect(cr, 340, 620, 88, 180, 44);
            set(cr, hex(0xA0508A));
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 800, 768, 224);
            vgrad(0x70D070, 0x3AA050, 800, 1024);
            break;
        }
        case 6: {  // candy land
            rect(0, 0, 768, 1024);
            vgrad(0xFFC8E8, 0xC8F0FF, 0, 1024);
            for (int i = 0; i < 5; ++i) {
                double x = 70 + i * 160, y = 600 + (i % 2) * 60;
                cairo_new_path(cr);
                cairo_rectangle(cr, x - 6, y, 12, 300);
                set(cr, pal::white);
                cairo_fill(cr);
                cairo_arc(cr, x, y, 56, 0, 2 * M_PI);
                set(cr, itemHue(i, 5, 0.6, 1.0));
                cairo_fill(cr);
                // The first line call has no current point because the fill emptied the path, and
                // Cairo then treats it as a move. The spiral ends at a radius of 39 * 1.3 = 50.7,
                // inside the candy's 56.
                for (int k = 0; k < 40; ++k) {
                    double a = k * 0.4, rr = k * 1.3;
                    cairo_line_to(cr, x + std::cos(a) * rr, y + std::sin(a) * rr);
                }
                set(cr, alpha(pal::white, 0.8));
                cairo_set_line_width(cr, 6);
                cairo_stroke(cr);
            }
            for (int i = 0; i < 30; ++i) {
                cairo_new_path(cr);
                roundRect(cr, r.range(0, 740), r.range(0, 500), 24, 12, 6);
                set(cr, itemHue(i % 7, 7, 0.55, 1.0));
                cairo_fill(cr);
            }
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 900, 768, 124);
            vgrad(0xFF90C8, 0xE060A0, 900, 1024);
            break;
        }
        case 7: {  // stage
            rect(0, 0, 768, 1024);
            vgrad(0x40104A, 0x200820, 0, 1024);
            for (int s : {-1, 1}) {
                cairo_new_path(cr);
                cairo_move_to(cr, 384 + s * 120.0, 0);
                cairo_line_to(cr, 384 + s * 20.0, 900);
                cairo_line_to(cr, 384 + s * 260.0, 900);
                cairo_close_path(cr);
                set(cr, alpha(hex(0xFFF0A0), 0.18));
                cairo_fill(cr);
            }
            // Left curtain at 0, right one at 608, each 160 wide. The valance and the floor come
            // afterwards and cover their upper and lower ends.
            for (int s : {0, 1}) {
                double x0 = s ? 608 : 0;
                cairo_new_path(cr);
                cairo_rectangle(cr, x0, 0, 160, 1024);
                vgrad(0xE02050, 0x900030, 0, 1024);
                for (int k = 0; k < 5; ++k) {
                    cairo_rectangle(cr, x0 + 10 + k * 30, 0, 8, 1024);
                    set(cr, alpha(darken(hex(0xE02050), 0.4), 0.5));
                    cairo_fill(cr);
                }
            }
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 0, 768, 90);
            vgrad(0xE02050, 0xB01040, 0, 90);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 880, 768, 144);
            vgrad(0xA05A30, 0x703A18, 880, 1024);
            break;
        }
        case 8: {  // underwater
            rect(0, 0, 768, 1024);
            vgrad(0x40D0F0, 0x1050A0, 0, 1024);
            for (int i = 0; i < 40; ++i) {
                cairo_new_path(cr);
                cairo_arc(cr, r.range(0, 768), r.range(0, 900), r.range(4, 14), 0, 2 * M_PI);
                set(cr, alpha(pal::white, 0.5));
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
            for (int i = 0; i < 6; ++i) {
                double x = 60 + i * 130;
                cairo_new_path(cr);
                cairo_move_to(cr, x, 1024);
                cairo_curve_to(cr, x - 30, 900, x + 30, 850, x, 760 + (i % 2) * 40);
                set(cr, itemHue(i, 6, 0.7, 1.0));
                cairo_set_line_width(cr, 18);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            }
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 960, 768, 64);
            vgrad(0xF0D090, 0xD0A860, 960, 1024);
            break;
        }
        case 9: {  // winter
            rect(0, 0, 768, 1024);
            vgrad(0x8AB8F8, 0xE8F0FF, 0, 800);
            // The trees end at y 760, and the snow hill painted next covers their feet.
            for (int i = 0; i < 4; ++i) {
                double x = 60 + i * 220, y = 760;
                cairo_new_path(cr);
                cairo_move_to(cr, x, y - 260);
                cairo_line_to(cr, x + 90, y);
                cairo_line_to(cr, x - 90, y);
                cairo_close_path(cr);
                set(cr, hex(0x2E8A6A));
                cairo_fill(cr);
            }
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 760);
            cairo_curve_to(cr, 250, 720, 500, 780, 768, 730);
            cairo_line_to(cr, 768, 1024);
            cairo_line_to(cr, 0, 1024);
            cairo_close_path(cr);
            vgrad(0xFFFFFF, 0xD8E4F8, 730, 1024);
            for (int i = 0; i < 70; ++i) {
                double x = r.range(0, 768), y = r.range(0, 1000), s = r.range(3, 8);
                // Three lines through the centre, 60 degrees apart, give a flake with six arms.
                // They are stroked together, so the centre does not get brighter.
                for (int k = 0; k < 3; ++k) {
                    double a = k * M_PI / 3;
                    cairo_move_to(cr, x - std::cos(a) * s, y - std::sin(a) * s);
                    cairo_line_to(cr, x + std::cos(a) * s, y + std::sin(a) * s);
                }
                set(cr, alpha(pal::white, 0.9));
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
            }
            break;
        }
        default: {  // rainbow sky
            rect(0, 0, 768, 1024);
            vgrad(0xB8E0FF, 0xFFE8F8, 0, 1024);
            for (int k = 0; k < 7; ++k) {
                cairo_new_path(cr);
                // Seven half circles whose radii go down from 520 to 316 in steps of 34, which is
                // also the line width, so the bands touch without a gap. The hues rise by 45
                // degrees, from red at 0 to violet at 270.
                cairo_arc(cr, 384, 820, 520 - k * 34, M_PI, 2 * M_PI);
                set(cr, hsv(k * 45.0, 0.6, 1.0));
                cairo_set_line_width(cr, 34);
                cairo_stroke(cr);
            }
            cloud(20, 780, 1.4);
            cloud(600, 780, 1.3);
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, 860, 768, 164);
            vgrad(0x80E0A0, 0x40B070, 860, 1024);
            break;
        }
    }
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
namespace {

// Paints a round button of 116 pixels: shadow, disc, rim, picture, gloss, label. The icon painter
// works in its own canvas space, and the four source numbers name the window of that space to be
// shown.
Surf categoryButton(Col tint, const std::string& text, const std::function<void(cairo_t*)>& icon,
                    double sx0, double sy0, double sw, double sh) {
    const int W = 116, H = 116;
    Surf s(W, H);
    Ctx c(s);
    softShadow(c, W / 2.0, H / 2.0 + 4, W / 2.0 - 4, H / 2.0 - 4, 0.3);
    cairo_arc(c, W / 2.0, H / 2.0, 52, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, H);
    Col a = lighten(tint, 0.7), b = tint;
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(c, g);
    // Keeps the circle after filling so that the white rim can be stroked along the same path.
    cairo_fill_preserve(c);
    cairo_pattern_destroy(g);
    set(c, pal::white);
    cairo_set_line_width(c, 5);
    cairo_stroke(c);
    cairo_save(c);
    // The rim is 5 wide around a radius of 52, so its inner edge is at 49.5. Clipping at 48 keeps
    // the picture off it. The clip is set before fitInto and so remains in button pixels.
    cairo_arc(c, W / 2.0, H / 2.0, 48, 0, 2 * M_PI);
    cairo_clip(c);
    fitInto(c, sx0, sy0, sw, sh, 18, 12, W - 36, H - 40);
    icon(c);
    cairo_restore(c);
    gloss(c, W / 2.0, 26, 30, 10, 0.4);
    // Names of more than seven letters, such as BRACELET, get the smaller size so that they fit
    // the button. The label is drawn after the clip is lifted and may overlap the rim.
    label(c, text, W / 2.0, H - 18, text.size() > 7 ? 12 : 14, pal::white, darken(tint, 0.5), 3.5);
    return s;
}

}  // namespace

// Adds the work for this doll's images to the list: first the layers, then the thumbnails, then
// the buttons. The jobs copy what they need from this function, so they do not depend on its local
// variables still existing when they run.
void registerDressup(std::vector<Job>& jobs) {
    const std::string DU = kSheetDressup;
    // Paints straight on a full canvas. It is meant for backgrounds, which must not be squeezed
    // below the leg line; doll layers use the next helper.
    auto canvas = [](const std::function<void(cairo_t*)>& fn) {
        Surf s(kCanvasW, kCanvasH);
        Ctx c(s);
        fn(c);
        return s;
    };
    // a doll layer: the full canvas, drawn as the scene's figure
    auto full = [](const std::function<void(cairo_t*)>& fn) {
        Surf s(kCanvasW, kCanvasH);
        Ctx c(s);
        duFigure(c, fn);
        return s;
    };
    // Passes one finished thumbnail to two receivers under the same name, so both hold identical
    // pixels.
    auto keep = [](Output& o, const std::string& name, const Surf& s) {
        o.png(name, s);
        o.keepThumb(name, s);
    };

    addJob(jobs, [=](Output& o) { o.png(A::kDressupBody, full([](cairo_t* c) { duBody(c); })); });
    // One job per number draws every layer that has that number.
    static_assert(A::kDresses == A::kTops && A::kTops == A::kBottoms && A::kBottoms == A::kHairStyles &&
                      A::kHairStyles == A::kBracelets && A::kBracelets == A::kNecklaces && A::kNecklaces == A::kEarrings,
                  "the fifteen-item layers");
    // The loop below asks once whether n is within the ten-item range and then draws all of these
    // kinds. If one count changed alone, some images would be missing or would repeat, so the
    // build stops instead. The five-item check works the same way.
    static_assert(A::kSocks == A::kSandals && A::kSandals == A::kHandItems && A::kHandItems == A::kEyeShadows &&
                      A::kEyeShadows == A::kCheekColours && A::kCheekColours == A::kBackgrounds,
                  "the ten-item layers");
    static_assert(A::kEyebrows == A::kLensColours, "the five-item layers");
    for (int n = 1; n <= A::kDresses; ++n) {
        // Grouping by number keeps each job independent of the others. Dresses are written as
        // files of their own, while most other layers go into the shared sheet as frames.
        addJob(jobs, [=](Output& o) {
            o.png(fmt(A::kDress, n), full([&](cairo_t* c) { duDress(c, n, false); }));
            o.png(fmt(A::kDressFront, n), full([&](cairo_t* c) { duDress(c, n, true); }));
            o.frame(DU, fmt(A::kTop, n), full([&](cairo_t* c) { duTop(c, n, false); }));
            o.frame(DU, fmt(A::kTopFront, n), full([&](cairo_t* c) { duTop(c, n, true); }));
            o.frame(DU, fmt(A::kBottom, n), full([&](cairo_t* c) { duBottom(c, n); }));
            o.frame(DU, fmt(A::kDressupHair, n), full([&](cairo_t* c) { duHair(c, n, false); }));
            // Hairstyles without a back part get no frame. drawDressupDoll asks a matching
            // question before it draws that layer, so the two must agree.
            if (A::hairHasBack(n))
                o.frame(DU, fmt(A::kDressupHairBack, n), full([&](cairo_t* c) { duHair(c, n, true); }));
            o.frame(DU, fmt(A::kBracelet, n), full([&](cairo_t* c) { duBracelet(c, n); }));
            o.frame(DU, fmt(A::kDressupNecklace, n),
                    full([&](cairo_t* c) { duNeck(c, [&](cairo_t* cc) { drawNecklace(cc, n); }); }));
            o.frame(DU, fmt(A::kDressupEarring, n),
                    full([&](cairo_t* c) { duFace(c, [&](cairo_t* cc) { drawEarrings(cc, n); }); }));
            if (n <= A::kSocks) {
                o.frame(DU, fmt(A::kSocksFrame, n), full([&](cairo_t* c) { duSocks(c, n); }));
                o.frame(DU, fmt(A::kSandal, n), full([&](cairo_t* c) { duSandals(c, n); }));
                o.frame(DU, fmt(A::kHandItem, n), full([&](cairo_t* c) { duHandItem(c, n, false); }));
                o.frame(DU, fmt(A::kDressupEyeShadow, n),
                        full([&](cairo_t* c) { duFace(c, [&](cairo_t* cc) { drawShadow(cc, n); }); }));
                o.frame(DU, fmt(A::kDressupCheek, n),
                        full([&](cairo_t* c) { duFace(c, [&](cairo_t* cc) { drawCheeks(cc, n); }); }));
                // The background is opaque and needs no alpha, so it is stored as JPEG. It
                // bypasses the figure helper and keeps its full height.
                o.jpg(fmt(A::kBackground, n), canvas([&](cairo_t* c) { drawBackground(c, n, 768, 1024); }), 90);
            }
            if (n <= A::kEyebrows) {
                o.frame(DU, fmt(A::kDressupEyebrow, n),
                        full([&](cairo_t* c) { duFace(c, [&](cairo_t* cc) { drawBrows(cc, n); }); }));
                o.frame(DU, fmt(A::kDressupEyeColor, n),
                        full([&](cairo_t* c) { duFace(c, [&](cairo_t* cc) { drawIris(cc, n); }); }));
            }
        });
    }
    // Collects the layers that have no item number or whose counts fit none of the groups above.
    // Of the held items only the first has a back image, so it needs no loop.
    addJob(jobs, [=](Output& o) {
        o.frame(DU, A::kHandItemBack, full([](cairo_t* c) { duHandItem(c, 1, true); }));
        o.frame(DU, A::kDressupEyes, full([](cairo_t* c) { duFace(c, drawEyeWhites); }));
        o.frame(DU, A::kDressupEyeGlow, full([](cairo_t* c) { duFace(c, drawEyeGlow); }));
        o.frame(DU, A::kDressupCheekShine, full([](cairo_t* c) { duFace(c, drawCheekShine); }));
        for (int n = 1; n <= A::kLipsFrames; ++n)
            o.frame(DU, fmt(A::kDressupLips, n),
                    full([&](cairo_t* c) { duFace(c, [&](cairo_t* cc) { drawLips(cc, n); }); }));
        // The number of styles differs per family, so it is asked for inside the loop. Each style
        // is drawn twice, for open and for closed eyes.
        for (int f = 1; f <= A::kLashFamilies; ++f)
            for (int s = 1; s <= A::lashStyles(f); ++s)
                for (bool open : {true, false})
                    o.frame(DU, fmt(open ? A::kDressupLashesOpen : A::kDressupLashesClose, f, s),
                            full([&](cairo_t* c) { duFace(c, [&](cairo_t* cc) { drawLashes(cc, f, s, open); }); }));
    });

    // ---- thumbnails (each fitted to its item's own pixels)
    addJob(jobs, [=](Output& o) {
        static_assert(A::kDressThumbs.last == A::kTopThumbs.last && A::kTopThumbs.last == A::kBottomThumbs.last,
                      "one loop draws the dress, top and bottom strips");
        // The range comes from the asset names and need not start at 1. The colour tables are
        // indexed directly with n - 1 and without wrapping, so the range has to stay within 1 to
        // 15.
        for (int n = A::kDressThumbs.first; n <= A::kDressThumbs.last; ++n) {
            // Clothes are shown without the body behind them. Back and front layers are drawn one
            // after the other, since either alone would lack the sleeves or the skirt. The last
            // two numbers are the smallest window, so a small garment is not enlarged without
            // limit.
            keep(o, fmt(A::kThumbDress, n),
                 itemThumb(kThumbW, kThumbTallH, hex(kDresses[n - 1].col), nullptr, [&](cairo_t* c) {
                     duDress(c, n, false);
                     duDress(c, n, true);
                 }, 100, 150));
            keep(o, fmt(A::kThumbTop, n),
                 itemThumb(kThumbW, kThumbTallH, hex(kTops[n - 1].col), nullptr, [&](cairo_t* c) {
                     duTop(c, n, false);
                     duTop(c, n, true);
                 }, 100, 130));
            keep(o, fmt(A::kThumbBottom, n),
                 itemThumb(kThumbW, kThumbTallH, hex(kBottoms[n - 1].col), nullptr,
                           [&](cairo_t* c) { duBottom(c, n); }, 100, 150));
        }
    });
    addJob(jobs, [=](Output& o) {
        // Number 0 is the tile for taking the item off. Of the strips drawn in this job, bracelets
        // and held items have one.
        keep(o, fmt(A::kThumbBracelet, 0), takeOffThumb(kThumbW, kThumbH));
        keep(o, fmt(A::kThumbHandItem, 0), takeOffThumb(kThumbW, kThumbH));
        auto body = [](cairo_t* c) { duBody(c); };
        // Small items are shown on the body so that one can see where they belong. The window
        // still follows the item alone, at least 60 by 60 here, which brings the wrist up close.
        for (int n = 1; n <= A::kBraceletThumbs.last; ++n)
            keep(o, fmt(A::kThumbBracelet, n),
                 itemThumb(kThumbW, kThumbH, earringColour(n), body, [&](cairo_t* c) { duBracelet(c, n); }, 60, 60));
        static_assert(A::kSandalThumbs.last == A::kSocksThumbs.last && A::kSocksThumbs.last == A::kHandItemThumbs.last &&
                          A::kHandItemThumbs.last == A::kBackgroundThumbs.last,
                      "one loop draws the sandal, socks, hand-held and background strips");
        for (int n = 1; n <= A::kSandalThumbs.last; ++n) {
            keep(o, fmt(A::kThumbSandal, n),
                 itemThumb(kThumbW, kThumbH, hex(0xFF9AC8), body, [&](cairo_t* c) { duSandals(c, n); }, 110, 80));
            keep(o, fmt(A::kThumbSocks, n),
                 itemThumb(kThumbW, kThumbH, hex(kSocks[n - 1].col), body, [&](cairo_t* c) { duSocks(c, n); }, 110, 110));
            keep(o, fmt(A::kThumbHandItem, n),
                 itemThumb(kThumbW, kThumbH, handItemColour(n),
                           [&](cairo_t* c) { duBody(c); },
                           [&](cairo_t* c) {
                               duHandItem(c, n, true);
                               duHandItem(c, n, false);
                           }, 90, 90));
            Surf bg(kThumbW, kThumbH);
            {
                // the scene as a 3:4 picture, as wide as the card's inner area, centred in it
                const double bw = kThumbW - 16, bh = bw * 4 / 3, bx = 8, by = 7 + (kThumbH - 16 - bh) / 2;
                // The context lives in this inner block and ends before the surface is handed on
                // below.
                Ctx c(bg);
                thumbCard(c, kThumbW, kThumbH, hex(0x80C0F0));
                cairo_save(c);
                roundRect(c, bx, by, bw, bh, 4);
                cairo_clip(c);
                cairo_translate(c, bx, by);
                // The picture is 52 wide and about 69.3 high. Rounding the height up to 70 makes
                // sure it fills the clipped area to the last row; rounding down would leave a thin
                // line of card at the bottom.
                drawBackground(c, n, int(bw), int(std::ceil(bh)));
                cairo_restore(c);
                roundRect(c, bx, by, bw, bh, 4);
                set(c, pal::white);
                cairo_set_line_width(c, 2);
                cairo_stroke(c);
            }
            keep(o, fmt(A::kThumbBackground, n), bg);
        }
    });

    // ---- category buttons (files)
    addJob(jobs, [=](Output& o) {
        auto body = [](cairo_t* c) { duBody(c); };
        // Each button shows a sample item through a window given as x, y, width and height on the
        // doll's canvas. The windows were chosen for these particular items, so another sample may
        // need another window.
        o.png(A::kBtnDressupDress,
              categoryButton(hex(0xFF6FAE), "DRESS", [](cairo_t* c) { duDress(c, 1, false); duDress(c, 1, true); }, CX - 150, 300, 300, 420));
        o.png(A::kBtnDressupTop,
              categoryButton(hex(0xB58AF0), "TOP", [](cairo_t* c) { duTop(c, 1, false); duTop(c, 1, true); }, CX - 90, 300, 180, 230));
        o.png(A::kBtnDressupBottom,
              categoryButton(hex(0x4A7FE0), "BOTTOM", [](cairo_t* c) { duBottom(c, 3); }, CX - 150, 440, 300, 380));
        // The body is drawn first so that open shoes show a foot in them. The local painter is
        // captured by reference, which works because the icon is painted before categoryButton
        // returns.
        o.png(A::kBtnDressupSandal,
              categoryButton(hex(0xE84A6A), "SHOES", [&](cairo_t* c) { body(c); duSandals(c, 2); }, CX - 60, 760, 120, 90));
        o.png(A::kBtnDressupSocks,
              categoryButton(hex(0x30B0E0), "SOCKS", [&](cairo_t* c) { body(c); duSocks(c, 2); }, CX - 80, 650, 160, 200));
        o.png(A::kBtnDressupHairstyle,
              categoryButton(hex(0xE6A01C), "HAIR", [](cairo_t* c) {
                  // Hair is shown on the large make-up doll, where the head fills the window. The
                  // window is given in that doll's coordinates, as for the earrings and the
                  // necklace.
                  MakeupLook L;
                  L.hair = 3;
                  drawMakeupDoll(c, L);
              }, 412 - 260, 394 - 280, 520, 640));
        // The window is centred on the right wrist. The sample must therefore be a bracelet worn
        // on that side, or the button would show a bare arm.
        o.png(A::kBtnDressupBracelet,
              categoryButton(hex(0xF2B632), "BRACELET", [&](cairo_t* c) { body(c); duBracelet(c, 4); }, kWristR.x - 40, kWristR.y - 40, 80, 80));
        o.png(A::kBtnDressupEarrings,
              categoryButton(hex(0xE8283C), "EARRINGS", [](cairo_t* c) {
                  mkBody(c);
                  mkFace(c, [](cairo_t* cc) { drawEarrings(cc, 3); });
              }, 412 + kEarX - 50, 394 + kEarLobeY - 50, 100, 110));
        o.png(A::kBtnDressupHandItem,
              categoryButton(hex(0x40C0A0), "HOLD", [](cairo_t* c) { duBody(c); duHandItem(c, 4, false); }, 490, 380, 140, 140));
        o.png(A::kBtnDressupNecklace,
              categoryButton(hex(0x9A4DE8), "NECKLACE", [](cairo_t* c) {
                  mkBody(c);
                  mkNeck(c, [](cairo_t* cc) { drawNecklace(cc, 1); });
              }, 412 - 110, 668 - 80, 220, 240));
        // A square cut from the tenth scene, starting at y 200. It covers the full width and has
        // the same proportions on both axes, so the rainbow keeps its round shape.
        o.png(A::kBtnDressupBackground,
              categoryButton(hex(0x40A0F0), "SCENE", [](cairo_t* c) { drawBackground(c, 10, 768, 1024); }, 0, 200, 768, 768));
    });
}

}  // namespace artgen

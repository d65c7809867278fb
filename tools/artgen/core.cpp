// Colours, surfaces, encoders, drawing helpers.
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "artgen.h"

namespace artgen {

// The low 24 bits are read as red, green and blue bytes and anything above them is ignored, so
// opacity comes only from a. For example 0xFF8DC0 gives r = 1.0, g = 141/255 = 0.553 and b =
// 192/255 = 0.753.
Col hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}
// Linear in all four channels, alpha included. t = 0 returns a and t = 1 returns b; t is not
// clamped, so values outside 0..1 extrapolate.
Col mix(Col a, Col b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// The white or black target borrows c's own alpha, so the blend changes the colour but leaves the
// opacity as it was.
Col lighten(Col c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Col darken(Col c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Col alpha(Col c, double a) {
    c.a = a;
    return c;
}
// h is in degrees and may be any finite value; s and v are fractions. With h = -30, s = v = 1, the
// hue wraps to 330, c = 1, x = 0.5 and m = 0, and the last branch gives (1, 0, 0.5).
Col hsv(double h, double s, double v, double a) {
    h = std::fmod(h, 360.0);
    // fmod keeps the sign of its first argument, so a negative hue has to be shifted up into the
    // range the branches test.
    if (h < 0) h += 360;
    double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    return {r + m, g + m, b + m, a};
}
void set(cairo_t* cr, Col c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

namespace pal {
const Col skin = hex(0xFFE0CF), skinShade = hex(0xF5BCA6), skinLine = hex(0xD9907C),
          blushSkin = hex(0xF7A8A0), white = hex(0xFFFFFF), ink = hex(0x4A2145),
          rose = hex(0xF0588F), pink = hex(0xFF8DC0), lilac = hex(0xC79BF2), violet = hex(0x8A4FD8),
          plum = hex(0x6B2A7A), sky = hex(0x5DB8F5), teal = hex(0x20B2AA), mint = hex(0x62D9AE),
          lemon = hex(0xFFD84D), peach = hex(0xFFB38A), coral = hex(0xFF6F61), gold = hex(0xF2B632),
          cream = hex(0xFFF4E8), panel = hex(0xFCE3F4), panelDark = hex(0xC75BA6);
}

// ---------------------------------------------------------------------------------------------
Surf::Surf(int w_, int h_) : w(w_), h(h_) {
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // cairo reports a failed creation through the status of the surface it returns, not through a
    // null pointer.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("surface");
    // cairo clears new image surfaces; stride for ARGB32 is always w * 4.
}
Surf::~Surf() {
    if (s) cairo_surface_destroy(s);
}
// Ownership passes to the new object. The source keeps its w and h but has no surface, so it is
// fit only for destruction or for being assigned to.
Surf::Surf(Surf&& o) noexcept : s(o.s), w(o.w), h(o.h) { o.s = nullptr; }
Surf& Surf::operator=(Surf&& o) noexcept {
    // Without this check a self-move would destroy the surface and then keep the dangling pointer.
    if (this != &o) {
        if (s) cairo_surface_destroy(s);
        s = o.s;
        w = o.w;
        h = o.h;
        o.s = nullptr;
    }
    return *this;
}
// The flush makes pending cairo drawing visible in memory. Pixels are native-endian words with
// alpha in the top byte and colour premultiplied by it. Code that writes through the pointer must
// mark the surface dirty afterwards, as crop and blit do.
uint32_t* Surf::px() const {
    cairo_surface_flush(s);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
}
// Counted in pixels, to match the uint32_t pointer from px(); encodeJpeg multiplies it back to
// bytes.
int Surf::stride() const { return cairo_image_surface_get_stride(s) / 4; }

// Finds the bounding box of all pixels with non-zero alpha, then widens it to an even width and
// height. Even the faintest pixel counts as content.
Rect trimRect(const Surf& s) {
    const uint32_t* p = s.px();
    int st = s.stride();
    int x0 = s.w, y0 = s.h, x1 = -1, y1 = -1;
    for (int y = 0; y < s.h; ++y) {
        const uint32_t* row = p + size_t(y) * st;
        int first = -1, last = -1;
        for (int x = 0; x < s.w; ++x)
            if (row[x] >> 24) {
                first = x;
                break;
            }
        if (first < 0) continue;
        // Stopping at first is enough, because that pixel is known to be non-transparent and so
        // last always gets set.
        for (int x = s.w - 1; x >= first; --x)
            if (row[x] >> 24) {
                last = x;
                break;
            }
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        if (y0 > y) y0 = y;
        y1 = y;
    }
    Rect r;
    // A fully transparent surface yields a 2x2 box near its centre instead of an empty one: 100x60
    // gives {49, 29, 2, 2}.
    if (x1 < 0) {
        r = {s.w / 2 - 1, s.h / 2 - 1, 2, 2};
        return r;
    }
    r = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    // Even sizes keep the plist offsets whole numbers.
    if (r.w & 1) {
        // Grows to the right when there is room, otherwise to the left. If content fills a surface
        // 99 pixels wide, x becomes -1 and the width 100; crop accepts that and leaves the outside
        // column transparent.
        if (r.x + r.w < s.w) r.w++;
        else r.x--, r.w++;
    }
    if (r.h & 1) {
        if (r.y + r.h < s.h) r.h++;
        else r.y--, r.h++;
    }
    return r;
}

// r may reach outside s. The pixels that have no source are skipped and stay transparent, since a
// new Surf starts cleared.
Surf crop(const Surf& s, Rect r) {
    Surf o(r.w, r.h);
    const uint32_t* sp = s.px();
    uint32_t* dp = o.px();
    for (int y = 0; y < r.h; ++y) {
        int sy = r.y + y;
        if (sy < 0 || sy >= s.h) continue;
        for (int x = 0; x < r.w; ++x) {
            int sx = r.x + x;
            if (sx < 0 || sx >= s.w) continue;
            dp[size_t(y) * o.stride() + x] = sp[size_t(sy) * s.stride() + sx];
        }
    }
    // The pixels were written behind cairo's back, so it must be told before it uses the surface
    // again.
    cairo_surface_mark_dirty(o.s);
    return o;
}

// Overwrites the destination pixels, alpha included, with no blending: transparent source pixels
// erase what was there. Whatever falls outside dst is clipped. dst can be const because px() hands
// out a writable pointer from a const Surf.
void blit(const Surf& dst, const Surf& src, int x, int y) {
    uint32_t* dp = dst.px();
    const uint32_t* sp = src.px();
    for (int j = 0; j < src.h; ++j) {
        int dy = y + j;
        if (dy < 0 || dy >= dst.h) continue;
        for (int i = 0; i < src.w; ++i) {
            int dx = x + i;
            if (dx < 0 || dx >= dst.w) continue;
            dp[size_t(dy) * dst.stride() + dx] = sp[size_t(j) * src.stride() + i];
        }
    }
    cairo_surface_mark_dirty(dst.s);
}

// cairo calls this repeatedly with successive chunks of the file, so each one is appended to the
// vector passed as closure.
static cairo_status_t pngWrite(void* closure, const unsigned char* data, unsigned int len) {
    auto* v = static_cast<std::vector<uint8_t>*>(closure);
    v->insert(v->end(), data, data + len);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> encodePng(const Surf& s) {
    std::vector<uint8_t> out;
    cairo_surface_flush(s.s);
    if (cairo_surface_write_to_png_stream(s.s, pngWrite, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("png encode");
    return out;
}

std::vector<uint8_t> encodeJpeg(const Surf& s, int quality) {
    // Flatten onto opaque white first (JPEG has no alpha).
    Surf flat(s.w, s.h);
    {
        // The inner block ends the context's lifetime before the pixels are read below.
        Ctx c(flat);
        cairo_set_source_rgb(c, 1, 1, 1);
        cairo_paint(c);
        cairo_set_source_surface(c, s.s, 0, 0);
        cairo_paint(c);
    }
    tjhandle tj = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // On a little-endian machine an ARGB32 word lies in memory as B, G, R, A, which is what
    // TJPF_BGRA describes. Over the white base every pixel is opaque, so premultiplied and plain
    // colour are the same.
    const unsigned char* src = reinterpret_cast<const unsigned char*>(flat.px());
    // With buf null and size 0, TurboJPEG allocates the output itself, which is why it is released
    // with tjFree. The pitch argument is in bytes.
    int rc = tjCompress2(tj, src, flat.w, flat.stride() * 4, flat.h, TJPF_BGRA, &buf, &size,
                         TJSAMP_420, quality, TJFLAG_ACCURATEDCT);
    if (rc != 0) {
        tjDestroy(tj);
        throw std::runtime_error("jpeg encode");
    }
    std::vector<uint8_t> out(buf, buf + size);
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

// ---------------------------------------------------------------------------------------------
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius so that opposite corners cannot overlap: a 100x40 box with r = 30 gets r =
    // 20 and becomes a pill.
    r = std::min(r, std::min(w, h) / 2);
    // Starts a fresh sub-path so that no line is drawn from an earlier current point. The arcs
    // that follow are joined by the straight edges cairo adds between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero radius would make the scale below non-invertible and put the context into an error
    // state.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Path points are already stored transformed, so the ellipse survives the restore, while a
    // later stroke gets an even line width instead of a stretched one.
    cairo_restore(cr);
}

// Adds 2n corners that alternate between the outer and inner radius. With n = 5 they are 36
// degrees apart, and rotDeg = -90 puts the first tip at the top because y points down.
void star(cairo_t* cr, double cx, double cy, double ro, double ri, int n, double rotDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * n; ++i) {
        double a = (rotDeg + i * 180.0 / n) * M_PI / 180.0;
        double r = (i & 1) ? ri : ro;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Two mirrored curves run from the bottom tip to the notch and back. For s = 100, w is 50, so the
// tip is 47.5 below cy and the notch 22.5 above it.
void heart(cairo_t* cr, double cx, double cy, double s) {
    double w = s / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + w * 0.95);
    cairo_curve_to(cr, cx - w * 1.5, cy + w * 0.1, cx - w * 1.1, cy - w * 1.25, cx, cy - w * 0.45);
    cairo_curve_to(cr, cx + w * 1.1, cy - w * 1.25, cx + w * 1.5, cy + w * 0.1, cx, cy + w * 0.95);
    cairo_close_path(cr);
}

// Each side uses the same point near the centre for both control points, which pulls it inwards
// and leaves four thin tips at distance r.
void sparkle(cairo_t* cr, double cx, double cy, double r) {
    double k = r * 0.18;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + k, cy - k, cx + k, cy - k, cx + r, cy);
    cairo_curve_to(cr, cx + k, cy + k, cx + k, cy + k, cx, cy + r);
    cairo_curve_to(cr, cx - k, cy + k, cx - k, cy + k, cx - r, cy);
    cairo_curve_to(cr, cx - k, cy - k, cx - k, cy - k, cx, cy - r);
    cairo_close_path(cr);
}

void flower(cairo_t* cr, double cx, double cy, double r, int petals) {
    for (int i = 0; i < petals; ++i) {
        double a = i * 2 * M_PI / petals - M_PI / 2;
        ellipse(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.45, r * 0.45);
    }
}

// Consumes the current path. y0 and y1 set where the gradient runs, and beyond them the end
// colours continue.
void shade(cairo_t* cr, Col base, double y0, double y1, double lw, double lineDark) {
    // Keeps the gradient at least some height, since equal ends would leave it degenerate.
    if (y1 <= y0) y1 = y0 + 1;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    Col top = lighten(base, 0.28), bot = darken(base, 0.16);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 0.45, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bot.r, bot.g, bot.b, bot.a);
    cairo_set_source(cr, g);
    if (lw > 0) {
        cairo_fill_preserve(cr);
        set(cr, darken(base, lineDark));
        cairo_set_line_width(cr, lw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    // The context holds its own reference to the source pattern, so this drops only the one taken
    // at creation.
    cairo_pattern_destroy(g);
}

// The colour stops carry no alpha, so the fill is opaque whatever tint.a is. The rim is centred on
// the path, so half of it covers the fill, and the stroke consumes the path.
void buttonFill(cairo_t* cr, Col tint, double y0, double y1, double rim) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    Col a = lighten(tint, 0.55), b = tint, d = darken(tint, 0.15);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, b.r, b.g, b.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, pal::white);
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
}

void shadeRadial(cairo_t* cr, Col base, double cx, double cy, double r, double lw) {
    // The small inner circle is shifted up and left to place the highlight. It stays well inside
    // the outer one, its far side being about 0.51r from the centre.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.05, cx, cy, r);
    Col top = lighten(base, 0.45), bot = darken(base, 0.18);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 0.55, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bot.r, bot.g, bot.b, bot.a);
    cairo_set_source(cr, g);
    if (lw > 0) {
        cairo_fill_preserve(cr);
        set(cr, darken(base, 0.38));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(g);
}

// Draws a unit circle under a scale, so the round gradient stretches into an ellipse that fades
// from a to nothing at its rim. rx and ry must be non-zero for the scale to be valid.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double a) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, a);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, Col fill,
           Col outline, double outlineW) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Centres the inked box instead of the advance width and baseline. With width 40, x_bearing 2
    // and cx 100, x is 78 and the ink covers 80 to 120.
    double x = cx - (e.width / 2 + e.x_bearing), y = cy - (e.height / 2 + e.y_bearing);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    // The outline goes first and the fill then covers its inner half, so with an opaque fill about
    // outlineW / 2 shows around the glyphs.
    if (outlineW > 0) {
        set(cr, outline);
        cairo_set_line_width(cr, outlineW);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    set(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double a) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.25, 0.05, 0.2, a);
    // Same colour as the centre with zero alpha, so only the opacity fades and the hue stays
    // constant.
    cairo_pattern_add_color_stop_rgba(g, 1, 0.25, 0.05, 0.2, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Fills each sub-path by itself, so overlapping ones add up to a union and cannot cancel each
// other through opposite winding. Replaces the context's current path, so p has to be a separate
// copy.
void fillSubpaths(cairo_t* cr, const cairo_path_t* p) {
    cairo_new_path(cr);
    bool any = false;
    for (int i = 0; i < p->num_data; i += p->data[i].header.length) {
        const cairo_path_data_t* d = &p->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                // A new move-to means the previous sub-path is complete; the fill after the loop
                // handles the last one.
                if (any) cairo_fill(cr);
                cairo_move_to(cr, d[1].point.x, d[1].point.y);
                any = true;
                break;
            case CAIRO_PATH_LINE_TO: cairo_line_to(cr, d[1].point.x, d[1].point.y); break;
            case CAIRO_PATH_CURVE_TO:
                cairo_curve_to(cr, d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y, d[3].point.x,
                               d[3].point.y);
                break;
            case CAIRO_PATH_CLOSE_PATH: cairo_close_path(cr); break;
        }
    }
    cairo_fill(cr);
}

namespace {
// [begin, end) of each sub-path in p's data.
std::vector<std::pair<int, int>> subpathRanges(const cairo_path_t* p) {
    std::vector<std::pair<int, int>> r;
    for (int i = 0; i < p->num_data; i += p->data[i].header.length) {
        if (p->data[i].header.type == CAIRO_PATH_MOVE_TO) {
            if (!r.empty()) r.back().second = i;
            // The end is provisional and is pulled back when the next move-to turns up. If a
            // second one sits at index 5, the ranges are {0, 5} and {5, num_data}.
            r.push_back({i, p->num_data});
        }
    }
    return r;
}

void appendRange(cairo_t* cr, const cairo_path_t* p, std::pair<int, int> range) {
    // Only a view into p's data, so it must not be passed to cairo_path_destroy; p keeps
    // ownership.
    cairo_path_t part{CAIRO_STATUS_SUCCESS, p->data + range.first, range.second - range.first};
    cairo_append_path(cr, &part);
}
}  // namespace

// Strokes just the outer contour of overlapping sub-paths. For two crossing circles, the arc of
// each that lies inside the other is erased. Every part is tested against all the others, so the
// work grows with the square of their number.
void strokeUnionEdge(cairo_t* cr, const cairo_path_t* p, Col col, double width) {
    auto parts = subpathRanges(p);
    cairo_save(cr);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (size_t i = 0; i < parts.size(); ++i) {
        // The group isolates the erasing below, so it removes only this part's stroke and not what
        // is already on the target.
        cairo_push_group(cr);
        cairo_new_path(cr);
        appendRange(cr, p, parts[i]);
        set(cr, col);
        cairo_stroke(cr);
        // the other parts cut away this part's edge wherever it runs inside them
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        for (size_t j = 0; j < parts.size(); ++j) {
            if (j == i) continue;
            appendRange(cr, p, parts[j]);
            cairo_fill(cr);
        }
        // Popping the group also restores the state saved by the push, so the paint below no
        // longer uses DEST_OUT.
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    // The path is not part of the state that save and restore cover, so it is cleared separately.
    cairo_new_path(cr);
}

// Takes the current path as the shape, strokes its outline, then lays the painter's output over
// it, masked to the union of the sub-paths. The painter must draw on this same context and balance
// its saves and groups. Outline parts inside the shape stay hidden only where it paints opaquely.
void paintUnion(cairo_t* cr, Col line, double lw, const std::function<void()>& painter) {
    cairo_path_t* p = cairo_copy_path(cr);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    cairo_save(cr);
    // Room for the outline, which extends lw beyond the path, plus some spare. The clip also
    // limits the area the two groups have to cover.
    double m = lw * 2 + 4;
    cairo_rectangle(cr, x0 - m, y0 - m, x1 - x0 + 2 * m, y1 - y0 + 2 * m);
    cairo_clip(cr);
    if (lw > 0) {
        cairo_append_path(cr, p);
        set(cr, line);
        // Double width because the stroke is centred on the path and its inner half gets painted
        // over: lw = 3 strokes 6 and leaves 3 visible outside.
        cairo_set_line_width(cr, 2 * lw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_push_group(cr);
    painter();
    cairo_pattern_t* content = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    // Filling the sub-paths one at a time makes the mask solid where they overlap.
    fillSubpaths(cr, p);
    cairo_pattern_t* mask = cairo_pop_group(cr);
    cairo_set_source(cr, content);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(content);
    cairo_pattern_destroy(mask);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_path_destroy(p);
}

std::string sheetStem(const char* plist) {
    std::string s = plist;
    const std::string ext = ".plist";
    // The strict size comparison leaves a bare ".plist" unchanged instead of returning an empty
    // name. The match is case-sensitive, and any directory part is kept.
    if (s.size() > ext.size() && s.compare(s.size() - ext.size(), ext.size(), ext) == 0) s.erase(s.size() - ext.size());
    return s;
}

// pattern must contain printf conversions that match one int: "%02d" with 7 gives "07". Results
// longer than 255 characters are cut off.
std::string fmt(const char* pattern, int a) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}
std::string fmt(const char* pattern, int a, int b) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

void addJob(std::vector<Job>& jobs, Job j) { jobs.push_back(std::move(j)); }

}  // namespace artgen

// Output registry, sprite-sheet packing (stb_rect_pack) and the sheet plist writer.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "artgen.h"

namespace artgen {

// Collects generated art, writes it to one directory and lays trimmed frames out in atlases, each
// with a property list beside it. The file writers all go through writeFile(), which records name
// and size, while frame() and keepThumb() only keep images in memory. A mutex guards this shared
// state where it is filled, so jobs on several threads can add to it. writeSheets() walks the
// frames without that lock, so it has to run after the last frame() call; report() belongs at the
// end, as it prints what has been gathered by then.
Output::Output(std::string dir) : dir_(std::move(dir)) {}

// Throws std::runtime_error when the file cannot be opened or written. The lock is held just for
// the map update, so disk access by different jobs can overlap.
void Output::writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir_ + "/" + name;
    // Leave an identical file untouched (keeps timestamps stable for the engine's watchers).
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
            if (old == bytes) {
                std::lock_guard<std::mutex> l(m_);
                // The size is recorded for a skipped write too, so report() also lists unchanged
                // files.
                files[name] = bytes.size();
                return;
            }
        }
    }
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    if (!o) throw std::runtime_error("cannot write " + path);
    o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!o) throw std::runtime_error("cannot write " + path);
    std::lock_guard<std::mutex> l(m_);
    files[name] = bytes.size();
}

void Output::png(const std::string& name, const Surf& s) { writeFile(name, encodePng(s)); }
void Output::jpg(const std::string& name, const Surf& s, int q) { writeFile(name, encodeJpeg(s, q)); }
void Output::raw(const std::string& name, const std::vector<uint8_t>& b) { writeFile(name, b); }
void Output::text(const std::string& name, const std::string& s) {
    writeFile(name, std::vector<uint8_t>(s.begin(), s.end()));
}

// Trimming and cropping happen before the lock is taken, so parallel jobs wait only for the
// insertion. The full size is kept because writeSheets() needs it for offset and sourceSize.
void Output::frame(const std::string& sheet, const std::string& name, const Surf& full) {
    FrameData fd;
    fd.src = trimRect(full);
    fd.img = crop(full, fd.src);
    fd.srcW = full.w;
    fd.srcH = full.h;
    std::lock_guard<std::mutex> l(m_);
    auto& sh = sheets[sheet];
    // Names must be unique within a sheet; the same name may appear in another sheet.
    if (sh.count(name)) throw std::runtime_error("duplicate frame " + name);
    sh.emplace(name, std::move(fd));
}

// Draws the image into a surface of its own, so later drawing on s leaves the thumbnail as it was.
// A repeated name replaces the earlier one.
void Output::keepThumb(const std::string& name, const Surf& s) {
    Surf c(s.w, s.h);
    blit(c, s, 0, 0);
    std::lock_guard<std::mutex> l(m_);
    thumbs[name] = std::move(c);
}

// Handles one character at a time, so an inserted entity is not escaped again: "a&b" becomes
// "a&amp;b".
static std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&': o += "&amp;"; break;
            case '<': o += "&lt;"; break;
            case '>': o += "&gt;"; break;
            default: o += c;
        }
    }
    return o;
}

// Returns false at the first sheet that fits no atlas size; sheets handled before it are already
// on disk. Do not hold m_ here, because png() and text() lock it again in writeFile().
bool Output::writeSheets() {
    const int pad = 2;
    for (auto& [sheet, frames] : sheets) {
        std::vector<std::string> names;
        for (auto& kv : frames) names.push_back(kv.first);  // std::map: sorted, deterministic
        std::vector<stbrp_rect> rects(names.size());
        long area = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            const auto& f = frames.at(names[i]);
            rects[i].id = int(i);
            rects[i].w = f.img.w + pad;
            rects[i].h = f.img.h + pad;
            area += long(rects[i].w) * rects[i].h;
        }
        // Smallest power-of-two atlas that holds everything, up to 4096 x 4096.
        std::vector<std::pair<int, int>> sizes;
        // The area is only a lower bound, and the sides differ by a factor of two at most. For an
        // area of 100000, 256 x 256 (65536) is left out and 256 x 512 is tried first, ahead of 512
        // x 256, because equal areas sort by width.
        for (int w = 256; w <= 4096; w *= 2)
            for (int h = 256; h <= 4096; h *= 2)
                if (long(w) * h >= area && h >= w / 2 && h <= w * 2) sizes.push_back({w, h});
        std::sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
            long aa = long(a.first) * a.second, bb = long(b.first) * b.second;
            if (aa != bb) return aa < bb;
            return a.first < b.first;
        });
        int AW = 0, AH = 0;
        for (auto [w, h] : sizes) {
            // One node per pixel of width lets the packer work without rounding widths up.
            std::vector<stbrp_node> nodes(static_cast<size_t>(w));
            stbrp_context ctx;
            stbrp_init_target(&ctx, w - pad, h - pad, nodes.data(), int(nodes.size()));
            for (auto& r : rects) r.was_packed = 0;
            if (stbrp_pack_rects(&ctx, rects.data(), int(rects.size()))) {
                AW = w;
                AH = h;
                break;
            }
        }
        if (!AW) {
            std::fprintf(stderr, "artgen: sheet %s does not fit in 4096 x 4096\n", sheet.c_str());
            return false;
        }
        Surf atlas(AW, AH);
        std::ostringstream p;
        p << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
          << "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
        for (auto& r : rects) {
            const std::string& name = names[size_t(r.id)];
            const auto& f = frames.at(name);
            // Each rectangle includes 2 pixels of padding on its left and top, and the packing
            // target is 2 smaller than the atlas, which leaves a margin on all sides. A 30 wide
            // frame packed at 0 is drawn at 2 to 31; a neighbour packed at 32 starts at 34.
            int x = r.x + pad, y = r.y + pad;
            blit(atlas, f.img, x, y);
            // The offset runs from the centre of the source to the centre of the trimmed part,
            // with y upwards. For a 100 x 100 source trimmed to 40 x 60 at (10, 10) it is
            // {-20,10}.
            int W = f.srcW, H = f.srcH, l = f.src.x, t = f.src.y, w = f.src.w, h = f.src.h;
            // w, h, W, H are even: the offsets are whole numbers.
            int ox = (l + w / 2) - W / 2, oy = H / 2 - (t + h / 2);
            p << "    <key>" << xmlEscape(name) << "</key>\n    <dict>\n"
              << "      <key>frame</key><string>{{" << x << "," << y << "},{" << w << "," << h
              << "}}</string>\n"
              << "      <key>offset</key><string>{" << ox << "," << oy << "}</string>\n"
              << "      <key>rotated</key><false/>\n"
              << "      <key>sourceColorRect</key><string>{{" << l << "," << t << "},{" << w << ","
              << h << "}}</string>\n"
              << "      <key>sourceSize</key><string>{" << W << "," << H << "}</string>\n"
              << "    </dict>\n";
        }
        p << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
          << "    <key>format</key><integer>2</integer>\n"
          << "    <key>textureFileName</key><string>" << sheet << ".png</string>\n"
          << "    <key>size</key><string>{" << AW << "," << AH << "}</string>\n"
          << "  </dict>\n</dict>\n</plist>\n";
        png(sheet + ".png", atlas);
        text(sheet + ".plist", p.str());
        atlasSizes[sheet] = {AW, AH};
    }
    return true;
}

void Output::report() const {
    size_t total = 0;
    for (auto& [name, size] : files) {
        std::printf("  %-44s %9zu bytes\n", name.c_str(), size);
        total += size;
    }
    size_t nframes = 0;
    for (auto& [sheet, frames] : sheets) {
        // A sheet that was never written has no atlas size and is shown as 0 x 0.
        auto sz = atlasSizes.count(sheet) ? atlasSizes.at(sheet) : std::make_pair(0, 0);
        std::printf("  sheet %s.plist: %zu frames, atlas %d x %d\n", sheet.c_str(), frames.size(),
                    sz.first, sz.second);
        nframes += frames.size();
    }
    std::printf("artgen: %zu files, %zu frames in %zu sheets, %.2f MiB\n", files.size(), nframes,
                sheets.size(), total / (1024.0 * 1024.0));
}

}  // namespace artgen

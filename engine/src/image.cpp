// PNG through libspng and JPEG through libjpeg-turbo, always to and from RGBA8 rows, top first.
#include "engine/image.h"

#include <spng.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <cstring>

#include "engine/files.h"

namespace engine {

namespace {

// Guards against absurd headers in corrupt files before any allocation: a few bytes of header
// must not buy a gigabyte of pixels. The largest pictures we use are 4096 x 4096 atlases.
constexpr uint32_t kMaxSide = 16384;
// The area limit is separate from the side limit. 16384 x 1024 is exactly 16,777,216 pixels and
// passes, while 16384 x 1025 is refused although both sides are legal. At four bytes a pixel this
// caps one decoded picture at 64 MiB.
constexpr uint64_t kMaxPixels = 4096u * 4096u;

// Zero sides are refused. The product is taken in 64 bits and only after both sides are bounded,
// so it cannot wrap into a small number that would pass.
bool sizeIsReasonable(uint64_t w, uint64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// A null error means the caller does not want the reason. Failure paths use this in a comma
// expression, "return setError(...), false", to report and return in one statement.
void setError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

// Fills out only after a full decode, so a failure leaves it as the caller passed it. The one-pass
// do/while lets each failure break to the single spng_ctx_free at the end.
bool decodePng(const std::vector<unsigned char>& bytes, Image& out, std::string* error) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx) return setError(error, "out of memory"), false;
    bool ok = false;
    do {
        spng_set_image_limits(ctx, kMaxSide, kMaxSide);
        spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_ERROR);
        int rc = spng_set_png_buffer(ctx, bytes.data(), bytes.size());
        spng_ihdr ihdr{};
        // rc carries the first failure through the chain: each later call runs only while it is 0,
        // and one check below reports whichever step failed.
        if (rc == 0) rc = spng_get_ihdr(ctx, &ihdr);
        // Must come before the pixel vector is sized, because the header's numbers decide how much
        // memory is asked for. The library limits set above cover each side but not the area.
        if (rc == 0 && !sizeIsReasonable(ihdr.width, ihdr.height)) {
            setError(error, "bad PNG: unreasonable size " + std::to_string(ihdr.width) + "x" +
                                std::to_string(ihdr.height));
            break;
        }
        size_t size = 0;
        if (rc == 0) rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
        if (rc != 0) {
            setError(error, std::string("bad PNG: ") + spng_strerror(rc));
            break;
        }
        std::vector<uint8_t> pixels(size);
        // SPNG_DECODE_TRNS applies the tRNS chunk. Without it, palette or colour-key transparency
        // would come out as opaque pixels.
        rc = spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        if (rc != 0) {
            setError(error, std::string("bad PNG: ") + spng_strerror(rc));
            break;
        }
        out.width = int(ihdr.width);
        out.height = int(ihdr.height);
        out.premultiplied = false;
        out.pixels = std::move(pixels);
        ok = true;
    } while (false);
    spng_ctx_free(ctx);
    return ok;
}

// Same contract as decodePng: the header is read and judged before pixels are allocated, and out
// is touched only on success. JPEG carries no alpha, so the decoder fills that byte with 255.
bool decodeJpeg(const std::vector<unsigned char>& bytes, Image& out, std::string* error) {
    tjhandle tj = tjInitDecompress();
    if (!tj) return setError(error, "cannot start the JPEG decoder"), false;
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    bool ok = false;
    if (tjDecompressHeader3(tj, bytes.data(), (unsigned long)bytes.size(), &w, &h, &subsamp, &colorspace) != 0) {
        // The message belongs to the handle, so it has to be fetched before tjDestroy below.
        setError(error, std::string("bad JPEG: ") + tjGetErrorStr2(tj));
    } else if (w <= 0 || h <= 0 || !sizeIsReasonable(uint64_t(w), uint64_t(h))) {
        setError(error, "bad JPEG: unreasonable size " + std::to_string(w) + "x" + std::to_string(h));
    } else {
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
        // The pitch of w * 4 packs the rows without gaps, which is the layout checkImage demands
        // when the picture is encoded again.
        if (tjDecompress2(tj, bytes.data(), (unsigned long)bytes.size(), pixels.data(), w, w * 4, h, TJPF_RGBA,
                          TJFLAG_ACCURATEDCT) != 0) {
            setError(error, std::string("bad JPEG: ") + tjGetErrorStr2(tj));
        } else {
            out.width = w;
            out.height = h;
            out.premultiplied = false;
            out.pixels = std::move(pixels);
            ok = true;
        }
    }
    tjDestroy(tj);
    return ok;
}

// Both encoders hand the library a bare pointer and trust width and height for the extent, so the
// buffer must hold exactly width * height * 4 bytes. A 2 x 3 picture needs 24.
bool checkImage(const Image& image, std::string* error) {
    if (image.empty() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        setError(error, "empty image or pixel buffer of the wrong size");
        return false;
    }
    return true;
}

}  // namespace

// Multiplies colour by alpha in place. The flag makes a second call a no-op; without it the
// colours would darken each time.
void Image::premultiply() {
    if (premultiplied) return;
    uint8_t* p = pixels.data();
    // The i + 3 bound handles an empty buffer and keeps the loop from reading past a trailing
    // partial pixel.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned a = p[i + 3];
        if (a == 255) continue;
        if (a == 0) {
            p[i] = p[i + 1] = p[i + 2] = 0;
            continue;
        }
        // (c * a + 127) / 255 without the division; exact for every c and a.
        for (int k = 0; k < 3; ++k) {
            // For c = 200 and a = 128, t is 25728, t >> 8 is 100, and (25728 + 100) >> 8 gives
            // 100; the true quotient is 100.39.
            const unsigned t = p[i + k] * a + 128;
            p[i + k] = uint8_t((t + (t >> 8)) >> 8);
        }
    }
    premultiplied = true;
}

// The format is chosen by the leading bytes, not by a file name. out is reset first, so after any
// failure it holds a default image and not the previous picture.
bool decodeImage(const std::vector<unsigned char>& bytes, Image& out, std::string* error) {
    out = Image();
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSig, 8) == 0) return decodePng(bytes, out, error);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return decodeJpeg(bytes, out, error);
    setError(error, bytes.empty() ? "empty file" : "neither PNG nor JPEG");
    return false;
}

// Reads the header only and decodes no pixels. Just the side limit applies here, so 8192 x 8192 is
// reported even though decodeImage refuses it for its area.
bool readImageSize(const std::vector<unsigned char>& bytes, int& width, int& height, std::string* error) {
    width = height = 0;
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSig, 8) == 0) {
        spng_ctx* ctx = spng_ctx_new(0);
        if (!ctx) return setError(error, "out of memory"), false;
        spng_set_image_limits(ctx, kMaxSide, kMaxSide);
        spng_ihdr ihdr{};
        int rc = spng_set_png_buffer(ctx, bytes.data(), bytes.size());
        if (rc == 0) rc = spng_get_ihdr(ctx, &ihdr);
        // The context can go before rc is examined, since spng_strerror needs only the code. The
        // JPEG branch below must keep its handle until the message is read.
        spng_ctx_free(ctx);
        if (rc != 0) return setError(error, std::string("bad PNG: ") + spng_strerror(rc)), false;
        width = int(ihdr.width);
        height = int(ihdr.height);
        return true;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        tjhandle tj = tjInitDecompress();
        if (!tj) return setError(error, "cannot start the JPEG decoder"), false;
        int subsamp = 0, colorspace = 0;
        const bool ok =
            tjDecompressHeader3(tj, bytes.data(), (unsigned long)bytes.size(), &width, &height, &subsamp, &colorspace) == 0;
        if (!ok) setError(error, std::string("bad JPEG: ") + tjGetErrorStr2(tj));
        tjDestroy(tj);
        if (ok && (width <= 0 || height <= 0 || uint32_t(width) > kMaxSide || uint32_t(height) > kMaxSide)) {
            // The header call has already written the refused numbers into the caller's variables,
            // so they are put back to zero.
            width = height = 0;
            return setError(error, "bad JPEG: unreasonable size"), false;
        }
        return ok;
    }
    setError(error, bytes.empty() ? "empty file" : "neither PNG nor JPEG");
    return false;
}

bool readFileBytes(const std::string& path, std::vector<unsigned char>& out, std::string* error) {
    return Files::instance().source().read(path, out, error) == FileFound::Yes;
}

// Clears out before reading, so a file that cannot be read leaves the same default image as one
// that cannot be decoded.
bool loadImageFile(const std::string& path, Image& out, std::string* error) {
    out = Image();
    std::vector<unsigned char> bytes;
    if (!readFileBytes(path, bytes, error)) return false;
    return decodeImage(bytes, out, error);
}

// The buffer comes from tjAlloc in JpegEncoder::encode and has to be released by the matching
// tjFree, not by free or delete.
JpegBytes::~JpegBytes() {
    if (data_) tjFree(data_);
}

JpegEncoder::~JpegEncoder() {
    if (handle_) tjDestroy(static_cast<tjhandle>(handle_));
}

// Compresses into a buffer owned by out. The compressor handle is created on first use and kept
// until the encoder is destroyed, so repeated calls skip that setup. size_ is zeroed first and set
// only on success, so a failed call leaves no stale length, though the allocation stays for reuse.
bool JpegEncoder::encode(const Image& image, int quality, JpegBytes& out, std::string* error, bool bottomUp) {
    out.size_ = 0;
    if (!checkImage(image, error)) return false;
    if (!handle_) handle_ = tjInitCompress();
    tjhandle tj = static_cast<tjhandle>(handle_);
    if (!tj) return setError(error, "cannot start the JPEG encoder"), false;
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    // The buffer is sized for the worst case once and reused; the library never reallocates it.
    const unsigned long worst = tjBufSize(image.width, image.height, TJSAMP_420);
    if (worst == (unsigned long)-1) return setError(error, "picture too large for JPEG"), false;
    // The buffer only grows. Its old bytes are not needed, so it is freed before the larger one is
    // requested. If that allocation fails, capacity_ becomes 0 and the next call tries again.
    if (!out.data_ || out.capacity_ < worst) {
        if (out.data_) tjFree(out.data_);
        out.data_ = tjAlloc(int(worst));
        out.capacity_ = out.data_ ? size_t(worst) : 0;
        if (!out.data_) return setError(error, "out of memory for the JPEG bytes"), false;
    }
    unsigned long len = (unsigned long)out.capacity_;
    // TJFLAG_NOREALLOC holds the library to the buffer given, which is why it must be sized by
    // tjBufSize with the same subsampling as the compress call. bottomUp describes the source
    // rows: the last row in memory becomes the top of the JPEG.
    const int flags = TJFLAG_ACCURATEDCT | TJFLAG_NOREALLOC | (bottomUp ? TJFLAG_BOTTOMUP : 0);
    const bool ok = tjCompress2(tj, image.pixels.data(), image.width, image.width * 4, image.height, TJPF_RGBA,
                                &out.data_, &len, TJSAMP_420, quality, flags) == 0;
    if (ok)
        out.size_ = len;
    else
        setError(error, std::string("JPEG encoding failed: ") + tjGetErrorStr2(tj));
    return ok;
}

// Builds and destroys a compressor for this one picture. Code that encodes many should keep a
// JpegEncoder.
bool encodeJpeg(const Image& image, int quality, JpegBytes& out, std::string* error, bool bottomUp) {
    JpegEncoder encoder;
    return encoder.encode(image, quality, out, error, bottomUp);
}

// Copies the bytes into the vector, since the temporary JpegBytes frees its own buffer on return.
// out is empty after a failure.
bool encodeJpeg(const Image& image, int quality, std::vector<unsigned char>& out, std::string* error) {
    out.clear();
    JpegBytes bytes;
    if (!encodeJpeg(image, quality, bytes, error)) return false;
    out.assign(bytes.data(), bytes.data() + bytes.size());
    return true;
}

bool encodePng(const Image& image, std::vector<unsigned char>& out, std::string* error) {
    out.clear();
    if (!checkImage(image, error)) return false;
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    if (!ctx) return setError(error, "out of memory"), false;
    // Has to be set before encoding; it makes the library collect the PNG in memory, where
    // spng_get_png_buffer can fetch it.
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(image.width);
    ihdr.height = uint32_t(image.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int rc = spng_set_ihdr(ctx, &ihdr);
    // SPNG_FMT_PNG says the pixels already have the layout declared in the header, here 8-bit
    // RGBA. SPNG_ENCODE_FINALIZE writes the closing chunk, without which the file would be
    // incomplete.
    if (rc == 0) rc = spng_encode_image(ctx, image.pixels.data(), image.pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    bool ok = false;
    if (rc == 0) {
        size_t len = 0;
        // Ownership of the returned block passes to this function, so it is copied and then
        // released with std::free; spng_ctx_free would not release it.
        void* png = spng_get_png_buffer(ctx, &len, &rc);
        if (png && rc == 0) {
            const unsigned char* p = static_cast<const unsigned char*>(png);
            out.assign(p, p + len);
            ok = true;
        }
        std::free(png);
    }
    if (!ok) setError(error, std::string("PNG encoding failed: ") + spng_strerror(rc));
    spng_ctx_free(ctx);
    return ok;
}

}  // namespace engine

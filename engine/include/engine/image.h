// Decoding and encoding of pictures: PNG (libspng) and JPEG (libjpeg-turbo).
// An Image is plain RGBA8 memory in rows from the top; it knows nothing of textures or GL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0, height = 0;
    bool premultiplied = false;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, top row first
    bool empty() const { return width <= 0 || height <= 0; }
    // Multiplies colour by alpha once; does nothing when already premultiplied.
    void premultiply();
};

// Decodes PNG or JPEG bytes (told apart by their signature). False, with a reason, on failure.
bool decodeImage(const std::vector<unsigned char>& bytes, Image& out, std::string* error);
// The picture's size from the PNG or JPEG header alone, without decoding. False, with a reason.
bool readImageSize(const std::vector<unsigned char>& bytes, int& width, int& height, std::string* error);
// Reads a whole file by full path through the installed file source. False, with a reason.
bool readFileBytes(const std::string& path, std::vector<unsigned char>& out, std::string* error);
// Reads and decodes a file by full path.
bool loadImageFile(const std::string& path, Image& out, std::string* error);
// JPEG bytes in the encoder's own buffer, handed on without a copy; freed with the object. The
// buffer is sized for the worst case of a picture and reused when the object is encoded into again.
class JpegBytes {
public:
    JpegBytes() = default;
    ~JpegBytes();
    JpegBytes(const JpegBytes&) = delete;
    JpegBytes& operator=(const JpegBytes&) = delete;
    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

private:
    friend class JpegEncoder;
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
// A JPEG encoder kept for many pictures, so each one does not pay for setting the library up.
// One object is used by one thread at a time.
class JpegEncoder {
public:
    JpegEncoder() = default;
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;
    // Encodes RGBA rows as JPEG, dropping alpha. `bottomUp` says the rows run from the bottom (as
    // GL reads them); the encoder turns them round as it reads, so no flipped copy is made.
    bool encode(const Image& image, int quality, JpegBytes& out, std::string* error, bool bottomUp = false);

private:
    void* handle_ = nullptr;  // the library's compressor, made on first use
};
// The same with an encoder of its own for this one picture.
bool encodeJpeg(const Image& image, int quality, JpegBytes& out, std::string* error, bool bottomUp = false);
// The same into a vector (a copy of the bytes).
bool encodeJpeg(const Image& image, int quality, std::vector<unsigned char>& out, std::string* error);
// Encodes RGBA rows (top first) as PNG.
bool encodePng(const Image& image, std::vector<unsigned char>& out, std::string* error);

}  // namespace engine

#pragma once
// Little-endian numbers, tags, fixed texts and typed values of the binary
// table file, read from a byte buffer and written to a buffered sink.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace kavro {

// What is wrong with a file, in words the user can read after the file name.
struct FormatError {
    std::string problem;
    std::int64_t offset = -1;  // where it was found; -1: where the reader stands
};

// Type codes of a typed value.
enum TypedCode : std::uint16_t {
    kTypedEmpty = 0,
    kTypedInt16 = 2,
    kTypedInt32 = 3,
    kTypedSingle = 4,
    kTypedDouble = 5,
    kTypedText = 8,
};

// Reads from a buffer; every read checks that the bytes are there.
class ByteReader {
public:
    explicit ByteReader(std::string_view data) : data_(data) {}

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    void seek(std::size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }

    void need(std::size_t n, std::string_view what) const {
        if (remaining() < n) throw FormatError{"it ends inside " + std::string(what), static_cast<std::int64_t>(pos_)};
    }
    std::string_view bytes(std::size_t n, std::string_view what) {
        need(n, what);
        const std::string_view out = data_.substr(pos_, n);
        pos_ += n;
        return out;
    }
    std::string tag(std::string_view what) { return std::string(bytes(4, what)); }
    std::uint16_t u16(std::string_view what) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes(2, what).data());
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::int16_t i16(std::string_view what) { return static_cast<std::int16_t>(u16(what)); }
    std::uint32_t u32(std::string_view what) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes(4, what).data());
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    std::int32_t i32(std::string_view what) { return static_cast<std::int32_t>(u32(what)); }
    float f32(std::string_view what) {
        const std::uint32_t bits = u32(what);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double f64(std::string_view what) {
        const std::uint64_t low = u32(what);
        const std::uint64_t high = u32(what);
        const std::uint64_t bits = low | (high << 32);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    std::string fixedText(std::size_t width, std::string_view what) { return std::string(bytes(width, what)); }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

// Collects bytes and hands them to a file in large blocks; with no file it
// keeps everything in memory (tests, the golden file).
class ByteWriter {
public:
    explicit ByteWriter(std::FILE* file = nullptr) : file_(file) {
        if (file_) buffer_.reserve(kBlock + 1024);
    }

    bool failed() const { return failed_; }
    // The bytes written so far (in-memory writer only).
    const std::string& buffer() const { return buffer_; }

    void bytes(std::string_view b) {
        if (file_ && b.size() >= kBlock) {
            flush();
            put(b);
            return;
        }
        buffer_.append(b);
        if (file_ && buffer_.size() >= kBlock) flush();
    }
    void tag(std::string_view t) { bytes(t.substr(0, 4)); }
    void u16(std::uint16_t v) {
        const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        bytes(std::string_view(b, 2));
    }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v) {
        const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
        bytes(std::string_view(b, 4));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    // The text cut or padded with blanks to width bytes.
    void fixedText(std::string_view text, std::size_t width) {
        if (text.size() >= width) {
            bytes(text.substr(0, width));
            return;
        }
        bytes(text);
        buffer_.append(width - text.size(), ' ');
        if (file_ && buffer_.size() >= kBlock) flush();
    }
    // A whole number as a typed value: code 2 when it fits 16 bits, else code 3.
    void typedWhole(std::int32_t v) {
        if (v >= INT16_MIN && v <= INT16_MAX) {
            u16(kTypedInt16);
            i16(static_cast<std::int16_t>(v));
        } else {
            u16(kTypedInt32);
            i32(v);
        }
    }

    // Writes out what is buffered; returns false once a write has failed.
    bool flush() {
        if (file_ && !buffer_.empty()) {
            put(buffer_);
            buffer_.clear();
        }
        return !failed_;
    }

private:
    static constexpr std::size_t kBlock = 1 << 20;

    void put(std::string_view b) {
        if (failed_) return;
        if (std::fwrite(b.data(), 1, b.size(), file_) != b.size()) failed_ = true;
    }

    std::FILE* file_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace kavro

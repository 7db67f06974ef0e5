#pragma once
// Little-endian numbers, tags, fixed texts and typed values of the binary
// table file, read from a byte buffer and written to a buffered sink.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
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

// Where a streaming ByteReader takes its bytes: fills out with up to n
// bytes and returns how many; fewer only at the end or when reading failed.
using ByteSource = std::function<std::size_t(char* out, std::size_t n)>;

// Reads from a buffer, or from a source through a window of about a
// megabyte; every read checks that the bytes are there. A view returned by
// bytes() holds until the next read.
class ByteReader {
public:
    explicit ByteReader(std::string_view data) : data_(data), size_(data.size()) {}
    // The source gives exactly size bytes.
    ByteReader(ByteSource source, std::size_t size, std::size_t window = std::size_t{1} << 20)
        : size_(size), window_(window), source_(std::move(source)) {}

    std::size_t position() const { return base_ + pos_; }
    std::size_t remaining() const { return size_ - position(); }
    // Only on a reader over a buffer.
    void seek(std::size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }

    void need(std::size_t n, std::string_view what) const {
        if (remaining() < n) throw FormatError{"it ends inside " + std::string(what), static_cast<std::int64_t>(position())};
    }
    std::string_view bytes(std::size_t n, std::string_view what) {
        need(n, what);
        if (data_.size() - pos_ < n) refill(n, what);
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
    // Keeps the unread bytes and reads on until n of them (and a window) are there.
    void refill(std::size_t n, std::string_view what) {
        const std::size_t kept = data_.size() - pos_;
        if (kept > 0 && pos_ > 0) std::memmove(buffer_.data(), data_.data() + pos_, kept);
        base_ += pos_;
        pos_ = 0;
        const std::size_t want = std::min(std::max(n, window_), size_ - base_);
        if (buffer_.size() < want) buffer_.resize(want);
        std::size_t have = kept;
        while (have < want) {
            const std::size_t got = source_ ? source_(buffer_.data() + have, want - have) : 0;
            if (got == 0) break;
            have += got;
        }
        data_ = std::string_view(buffer_.data(), have);
        // The file shrank while it was read.
        if (have < n) throw FormatError{"it ends inside " + std::string(what), static_cast<std::int64_t>(base_ + have)};
    }

    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t base_ = 0;  // file position of data_[0]
    std::size_t size_ = 0;
    std::size_t window_ = 0;
    ByteSource source_;
    std::string buffer_;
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

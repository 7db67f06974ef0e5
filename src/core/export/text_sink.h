#pragma once
// Text that an export writes, gathered in pieces and handed on in large
// blocks: to a file while it is written, or kept whole (tests, small files).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kavro {

class TextSink {
public:
    // Receives each block; false stops the export (the write failed).
    using Flush = std::function<bool(std::string_view)>;

    // Pieces are gathered into blocks of a megabyte: a file written in
    // 64 KB pieces took about twice as long as in one write. Writers that
    // form their own blocks use this size, so their blocks go on uncopied.
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

    // Without a flush the whole text stays in text().
    explicit TextSink(Flush flush = {}, std::size_t block = kBlockSize)
        : flush_(std::move(flush)), block_(block) {}

    void put(std::string_view text) {
        // A writer's own block (at least half the buffer) goes on as it is,
        // not copied first.
        if (flush_ && buffer_.empty() && text.size() >= block_ / 2) {
            if (ok_) ok_ = flush_(text);
            return;
        }
        buffer_ += text;
        if (flush_ && buffer_.size() >= block_) flush();
    }
    void put(char c) { buffer_.push_back(c); }
    // text and CR LF.
    void line(std::string_view text) {
        buffer_ += text;
        buffer_ += "\r\n";
        if (flush_ && buffer_.size() >= block_) flush();
    }
    // Hands on what is gathered; false once a block could not be written.
    bool flush() {
        if (!flush_) return ok_;
        if (ok_ && !buffer_.empty()) ok_ = flush_(buffer_);
        buffer_.clear();
        return ok_;
    }
    bool ok() const { return ok_; }
    const std::string& text() const { return buffer_; }

private:
    Flush flush_;
    std::size_t block_;
    std::string buffer_;
    bool ok_ = true;
};

}  // namespace kavro

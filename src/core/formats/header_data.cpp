#include "core/formats/header_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace kavro {

std::int32_t headerRecordLength(std::string_view data) {
    // Without a line end the search gives npos, the largest size, so the whole text counts.
    const std::size_t end = std::min(data.find_first_of("\r\n"), data.size());
    return static_cast<std::int32_t>(std::min<std::size_t>(end, INT32_MAX));
}

ReadResult<HeaderDataFile> HeaderDataFile::open(const std::string& path, std::int32_t maxRecordLength) {
    using Result = ReadResult<HeaderDataFile>;
    HeaderDataFile data;
    data.file_ = openRegularFileForReading(path);
    struct stat info {};
    // fstat asks the open stream, not the path, so the answer is about the very file that is read.
    if (!data.file_ || ::fstat(::fileno(data.file_.get()), &info) != 0 || !S_ISREG(info.st_mode))
        return Result::failed({ReadError::Kind::Unreadable, "it cannot be opened or is no regular file"});
    data.size_ = static_cast<std::int64_t>(info.st_size);
    if (data.size_ == 0) return Result::failed({ReadError::Kind::Malformed, "it is empty"});

    const std::int64_t bound = std::clamp<std::int64_t>(maxRecordLength, 0, kLongestHeaderRecord);
    std::FILE* f = data.file_.get();
    // Counting stops one past the bound: with a bound of 80, a line of 80 still gets its line end
    // read, and a longer one stops at 81 and is refused.
    std::int64_t length = 0;
    int c = EOF;
    while (length < data.size_ && length <= bound && (c = std::fgetc(f)) != EOF && c != '\r' && c != '\n') ++length;
    // fgetc gives EOF at the end and on failure alike; ferror tells them apart.
    if (std::ferror(f)) return Result::failed({ReadError::Kind::Unreadable, "it cannot be opened or is no regular file"});
    if (length > bound)
        return Result::failed({ReadError::Kind::TooLong,
                               "line 1 is longer than the longest header record allowed (" +
                                   std::to_string(bound) + " characters)",
                               1});
    if (c == '\n') {
        data.lineEnd_ = 1;
        data.lineEndChar_ = '\n';
    }
    // A CR followed by anything but LF, or by the file's end, is a line end by itself. A single
    // line without a line end keeps the default of 2, and recordCount still gives 1.
    if (c == '\r' && std::fgetc(f) != '\n') data.lineEnd_ = 1;
    if (std::ferror(f)) return Result::failed({ReadError::Kind::Unreadable, "it cannot be opened or is no regular file"});
    data.length_ = static_cast<std::int32_t>(length);
    Result result;
    result.staged = std::move(data);
    return result;
}

// Rounds up for a last record without its line end: 80 characters and CR LF make a stride of 82,
// and 162 bytes give (162 + 81) / 82 = 2. The stride is at least 1, even for empty records.
std::int64_t HeaderDataFile::recordCount() const { return (size_ + stride() - 1) / stride(); }

std::optional<ReadError> HeaderDataFile::checkRecords(const ProgressReport& progress) const {
    const std::int64_t stride = this->stride();
    const std::int64_t length = length_;
    const char end[2] = {lineEndChar_, lineEnd_ == 2 ? '\n' : lineEndChar_};
    const auto wrongLine = [&](std::int64_t record) {
        return ReadError{ReadError::Kind::Malformed,
                         "line " + std::to_string(record + 1) + " is not a record like line 1 (" +
                             std::to_string(length) + " characters and its line end)",
                         record + 1};
    };
    if (::fseeko(file_.get(), 0, SEEK_SET) != 0)
        return ReadError{ReadError::Kind::Unreadable, "it cannot be read"};
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string buffer(kPiece, '\0');
    std::int64_t at = 0;
    while (at < size_) {
        if (!reportProgress(progress, at, size_)) return ReadError{ReadError::Kind::Cancelled, "cancelled"};
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kPiece), size_ - at));
        if (std::fread(buffer.data(), 1, n, file_.get()) != n)
            return ReadError{ReadError::Kind::Unreadable, "it cannot be read"};
        // Each span of the piece is either record text (no line end in it)
        // or the line end after a record.
        std::size_t i = 0;
        while (i < n) {
            // Worked out from the offset in the file, not in the piece, so a record or a CR LF
            // split between two pieces is carried on. At stride 82, byte 163 is record 1, position
            // 81: its LF.
            const std::int64_t record = (at + static_cast<std::int64_t>(i)) / stride;
            const std::int64_t inRecord = (at + static_cast<std::int64_t>(i)) % stride;
            if (inRecord < length) {
                const std::size_t span = std::min<std::size_t>(n - i, static_cast<std::size_t>(length - inRecord));
                const char* text = buffer.data() + i;
                // A line end within the text means the line is too short; a line that is too long
                // fails in the other branch.
                if (std::memchr(text, '\r', span) || std::memchr(text, '\n', span)) return wrongLine(record);
                i += span;
            } else {
                if (buffer[i] != end[inRecord - length]) return wrongLine(record);
                ++i;
            }
        }
        at += static_cast<std::int64_t>(n);
    }
    // The last record may lack its line end; anything else left over is a shorter line.
    if (const std::int64_t rest = size_ % stride; rest != 0 && rest != length) return wrongLine(size_ / stride);
    // The answer is not looked at: the check is complete, so there is nothing left to cancel.
    reportProgress(progress, size_, size_);
    return std::nullopt;
}

std::string HeaderDataFile::bytesAt(std::int64_t offset, std::int32_t length) const {
    std::string bytes(static_cast<std::size_t>(std::max(length, 0)), ' ');
    // The result is dropped, so a failed read shows here only as blanks; readBytes itself reports
    // it.
    readBytes(offset, bytes.data(), bytes.size());
    return bytes;
}

bool HeaderDataFile::readBytes(std::int64_t offset, char* out, std::size_t n) const {
    std::fill(out, out + n, ' ');
    if (n == 0 || offset < 0 || offset >= size_) return true;
    // Bounded by the size at opening: bytes added to the file since are not read, and a file that
    // has shrunk gives a short read, hence false.
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), size_ - offset));
    if (::fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    const std::size_t got = std::fread(out, 1, wanted, file_.get());
    std::fill(out + got, out + n, ' ');
    return got == wanted;
}

RecordRange rangeInRecord(std::int32_t start, std::int32_t length, std::int32_t recordLength) {
    start = std::max(start, 0);
    if (start >= recordLength) return {start, 0};
    // In a record of 10, start 7 and length 5 give {7, 3}. A negative start moves to 0 without
    // shortening the length.
    return {start, std::clamp(length, 0, recordLength - start)};
}

HeaderRecordRows::HeaderRecordRows(std::vector<RecordRange> ranges) : ranges_(std::move(ranges)) {
    for (RecordRange& r : ranges_) {
        r.start = std::max(r.start, 0);
        r.length = std::max(r.length, 0);
        width_ += static_cast<std::size_t>(r.length);
    }
    // Makes the blank row exist before any row is added, so row() works on an empty object.
    endRows();
}

std::int32_t HeaderRecordRows::offsetOf(const RecordRange& range) const {
    std::int32_t at = 0;
    for (const RecordRange& r : ranges_) {
        // The offset is the sum of the lengths before the match: with ranges {0, 4} and {10, 6},
        // the second lies at 4.
        if (r == range) return at;
        at += r.length;
    }
    return -1;
}

void HeaderRecordRows::endRows() {
    // Cuts off any old tail first, so the string always ends in one blank row and the slack.
    bytes_.resize(count_ * width_);
    bytes_.append(width_ + kSlack, ' ');
}

void HeaderRecordRows::add(std::string_view record) {
    // The old blank row and slack must go, or the new row would land behind them.
    bytes_.resize(count_ * width_);
    for (const RecordRange& r : ranges_) {
        const auto start = static_cast<std::size_t>(r.start), length = static_cast<std::size_t>(r.length);
        // substr throws when the start lies past the end, so a short record is caught first and
        // its range padded with blanks.
        const std::string_view text = start < record.size() ? record.substr(start, length) : std::string_view{};
        bytes_ += text;
        bytes_.append(length - text.size(), ' ');
    }
    ++count_;
    endRows();
}

bool HeaderRecordRows::read(const HeaderDataFile& file, std::int32_t last) {
    count_ = 0;
    bytes_.clear();
    std::int64_t end = 0;  // where the ranges of a record end, from its start
    for (const RecordRange& r : ranges_) end = std::max<std::int64_t>(end, std::int64_t{r.start} + r.length);
    const std::int64_t stride = file.stride();
    const std::int64_t inFile = (file.size() + stride - 1) / stride;
    const std::int64_t n = width_ == 0 ? 0 : std::min<std::int64_t>(std::max(last, 0), inFile);
    // Records go through a buffer of about a megabyte at a time; a range may
    // reach past its record's line end (a layout longer than the file's records).
    const std::int64_t perRead = std::max<std::int64_t>(1, (std::int64_t{1} << 20) / stride);
    std::string buffer;
    bytes_.assign(static_cast<std::size_t>(n) * width_, ' ');
    for (std::int64_t first = 0; first < n; first += perRead) {
        const std::int64_t m = std::min(perRead, n - first);
        // The last record of a batch needs only the bytes up to the farthest range end: 3 records
        // at stride 82 with end 20 take 2 * 82 + 20 = 184.
        buffer.resize(static_cast<std::size_t>((m - 1) * stride + end));
        if (!file.readBytes(first * stride, buffer.data(), buffer.size())) {
            bytes_.clear();
            // count_ is still 0, so every ID now leads to the blank row.
            endRows();
            return false;
        }
        char* out = bytes_.data() + static_cast<std::size_t>(first) * width_;
        for (std::int64_t j = 0; j < m; ++j) {
            const char* record = buffer.data() + j * stride;
            for (const RecordRange& r : ranges_) {
                std::memcpy(out, record + r.start, static_cast<std::size_t>(r.length));
                out += r.length;
            }
        }
    }
    count_ = static_cast<std::size_t>(n);
    endRows();
    return true;
}

}  // namespace kavro

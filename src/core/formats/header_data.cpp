#include "core/formats/header_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace kavro {

std::int32_t headerRecordLength(std::string_view data) {
    const std::size_t end = std::min(data.find_first_of("\r\n"), data.size());
    return static_cast<std::int32_t>(std::min<std::size_t>(end, INT32_MAX));
}

ReadResult<HeaderDataFile> HeaderDataFile::open(const std::string& path) {
    using Result = ReadResult<HeaderDataFile>;
    HeaderDataFile data;
    data.file_ = openRegularFileForReading(path);
    struct stat info {};
    if (!data.file_ || ::fstat(::fileno(data.file_.get()), &info) != 0 || !S_ISREG(info.st_mode))
        return Result::failed({ReadError::Kind::Unreadable, "it cannot be opened or is no regular file"});
    data.size_ = static_cast<std::int64_t>(info.st_size);
    if (data.size_ == 0) return Result::failed({ReadError::Kind::Malformed, "it is empty"});

    std::FILE* f = data.file_.get();
    std::int64_t length = 0;
    int c = EOF;
    while (length < data.size_ && (c = std::fgetc(f)) != EOF && c != '\r' && c != '\n') ++length;
    if (c == '\n') data.lineEnd_ = 1;
    if (c == '\r' && std::fgetc(f) != '\n') data.lineEnd_ = 1;
    if (std::ferror(f)) return Result::failed({ReadError::Kind::Unreadable, "it cannot be opened or is no regular file"});
    if (length > INT32_MAX - 2) return Result::failed({ReadError::Kind::Malformed, "its first record is too long", 1});
    data.length_ = static_cast<std::int32_t>(length);
    Result result;
    result.staged = std::move(data);
    return result;
}

std::int64_t HeaderDataFile::recordCount() const {
    return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(size_) / static_cast<double>(stride())));
}

std::string HeaderDataFile::bytesAt(std::int64_t offset, std::int32_t length) const {
    std::string bytes(static_cast<std::size_t>(std::max(length, 0)), ' ');
    readBytes(offset, bytes.data(), bytes.size());
    return bytes;
}

bool HeaderDataFile::readBytes(std::int64_t offset, char* out, std::size_t n) const {
    std::fill(out, out + n, ' ');
    if (n == 0 || offset < 0 || offset >= size_) return true;
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), size_ - offset));
    if (::fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    const std::size_t got = std::fread(out, 1, wanted, file_.get());
    std::fill(out + got, out + n, ' ');
    return got == wanted;
}

RecordRange rangeInRecord(std::int32_t start, std::int32_t length, std::int32_t recordLength) {
    start = std::max(start, 0);
    if (start >= recordLength) return {start, 0};
    return {start, std::clamp(length, 0, recordLength - start)};
}

HeaderRecordRows::HeaderRecordRows(std::vector<RecordRange> ranges) : ranges_(std::move(ranges)) {
    for (RecordRange& r : ranges_) {
        r.start = std::max(r.start, 0);
        r.length = std::max(r.length, 0);
        width_ += static_cast<std::size_t>(r.length);
    }
    endRows();
}

std::int32_t HeaderRecordRows::offsetOf(const RecordRange& range) const {
    std::int32_t at = 0;
    for (const RecordRange& r : ranges_) {
        if (r == range) return at;
        at += r.length;
    }
    return -1;
}

void HeaderRecordRows::endRows() {
    bytes_.resize(count_ * width_);
    bytes_.append(width_ + kSlack, ' ');
}

void HeaderRecordRows::add(std::string_view record) {
    bytes_.resize(count_ * width_);
    for (const RecordRange& r : ranges_) {
        const auto start = static_cast<std::size_t>(r.start), length = static_cast<std::size_t>(r.length);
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
        buffer.resize(static_cast<std::size_t>((m - 1) * stride + end));
        if (!file.readBytes(first * stride, buffer.data(), buffer.size())) {
            bytes_.clear();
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

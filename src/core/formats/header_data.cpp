#include "core/formats/header_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>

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
    if (length <= 0 || offset < 0 || offset >= size_) return bytes;
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(length, size_ - offset));
    if (::fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return bytes;
    const std::size_t got = std::fread(bytes.data(), 1, wanted, file_.get());
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), ' ');
    return bytes;
}

}  // namespace kavro

#pragma once
// The header data file (.exp; work copy hlavicka.exc): one fixed-length
// record per relevé, each followed by a line end (CR LF as written; a lone
// LF or CR is read as well). Read by records or by chosen ranges, never
// whole: a file of a large table can be big.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/header_structure.h"
#include "core/formats/read_result.h"
#include "core/platform/progress.h"
#include "core/util/files.h"

namespace kavro {

// Length of the first line of a data file's text (the record length).
std::int32_t headerRecordLength(std::string_view data);

class HeaderDataFile {
public:
    // Opens a regular, non-empty file and reads the length of its first
    // record. A first record longer than maxRecordLength is refused (line 1)
    // without reading on to its end.
    static ReadResult<HeaderDataFile> open(const std::string& path,
                                           std::int32_t maxRecordLength = kLongestHeaderRecord);

    std::int32_t recordLength() const { return length_; }
    // Records follow each other at this distance in bytes.
    std::int64_t stride() const { return static_cast<std::int64_t>(length_) + lineEnd_; }
    // The number of records the file's size gives (a last record may lack its line end).
    std::int64_t recordCount() const;
    // Bytes of the file as it was opened.
    std::int64_t size() const { return size_; }
    // length bytes from offset, blanks past the file's end as it was opened.
    std::string bytesAt(std::int64_t offset, std::int32_t length) const;
    // n bytes from offset into out, blanks past the file's end as it was
    // opened; false when the read failed.
    bool readBytes(std::int64_t offset, char* out, std::size_t n) const;

    // Nothing when every line is a record of the first one's length with its
    // line end (the last may lack it); else the first line that is not. The
    // records are found at the first one's stride, so a line of another
    // length would move every later record. Read in pieces, never whole;
    // a cancelled check is an error of kind Cancelled.
    std::optional<ReadError> checkRecords(const ProgressReport& progress = {}) const;

private:
    ReadStream file_;
    std::int64_t size_ = 0;
    std::int32_t length_ = 0;
    std::int32_t lineEnd_ = 2;
    char lineEndChar_ = '\r';  // the first line end: CR LF, or this one character
};

// A byte range of a record: 0-based start, length.
struct RecordRange {
    std::int32_t start = 0;
    std::int32_t length = 0;
    bool operator==(const RecordRange&) const = default;
};

// [start, start + length) of a record of recordLength characters, cut to it
// (empty when it starts past the record).
RecordRange rangeInRecord(std::int32_t start, std::int32_t length, std::int32_t recordLength);

// Chosen ranges of every record, read in one pass over the file and kept
// side by side, one row per relevé ID: only the bytes a writer uses stay in
// memory. An ID the file does not reach has a blank row.
class HeaderRecordRows {
public:
    // A row may be read in 8-byte words this far past its end.
    static constexpr std::size_t kSlack = 32;

    explicit HeaderRecordRows(std::vector<RecordRange> ranges = {});

    // Where range lies in a row; -1 when the rows do not hold it.
    std::int32_t offsetOf(const RecordRange& range) const;
    std::size_t width() const { return width_; }
    std::int32_t count() const { return static_cast<std::int32_t>(count_); }

    // The rows as plain values, for loops that write bytes (through which the
    // compiler must assume the members of an object could change).
    struct View {
        const char* bytes;
        std::size_t width, count;
        const char* row(std::int32_t releveId) const {
            // IDs below 1 wrap to large ones: both get the blank row after the last.
            return bytes + std::min<std::size_t>(static_cast<std::uint32_t>(releveId) - 1u, count) * width;
        }
    };
    View view() const { return {bytes_.data(), width_, count_}; }
    std::string_view row(std::int32_t releveId) const { return {view().row(releveId), width_}; }

    // Appends the row of the next ID, cut from its whole record (blanks past its end).
    void add(std::string_view record);
    // The rows of the IDs 1..last in one pass over the file (fewer when it
    // ends first). All or nothing: when a read fails every row is blank and
    // the result is false.
    bool read(const HeaderDataFile& file, std::int32_t last);

private:
    void endRows();  // the blank row and the slack after the rows

    std::vector<RecordRange> ranges_;
    std::size_t width_ = 0;
    std::size_t count_ = 0;
    std::string bytes_;
};

}  // namespace kavro

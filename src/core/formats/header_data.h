#pragma once
// The header data file (.exp; work copy hlavicka.exc): one fixed-length
// record per relevé, each followed by a line end (CR LF as written; a lone
// LF or CR is read as well). Read record by record, never whole: a file of
// a large table can be big.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/formats/read_result.h"
#include "core/util/files.h"

namespace kavro {

// Length of the first line of a data file's text (the record length).
std::int32_t headerRecordLength(std::string_view data);

class HeaderDataFile {
public:
    // Opens a regular, non-empty file and reads the length of its first record.
    static ReadResult<HeaderDataFile> open(const std::string& path);

    std::int32_t recordLength() const { return length_; }
    // Records follow each other at this distance in bytes.
    std::int64_t stride() const { return static_cast<std::int64_t>(length_) + lineEnd_; }
    // The number of records the file's size gives (a last record may lack its line end).
    std::int64_t recordCount() const;
    // length bytes from offset, blanks past the file's end as it was opened.
    std::string bytesAt(std::int64_t offset, std::int32_t length) const;

private:
    ReadStream file_;
    std::int64_t size_ = 0;
    std::int32_t length_ = 0;
    std::int32_t lineEnd_ = 2;
};

}  // namespace kavro

#pragma once
// The Ellenberg table text file: one record a line, the species number in
// columns 1-5, the name in 6-45 (blank-padded), then six 2-character
// indicator values (light, temperature, continentality, moisture, soil
// reaction, nutrients) in columns 46-57. Lines end in CR LF, LF or CR.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/read_result.h"

namespace kavro {

inline constexpr std::size_t kEllenbergNumberWidth = 5;
inline constexpr std::size_t kEllenbergNameWidth = 40;
inline constexpr std::size_t kEllenbergValuesColumn = 45;  // 0-based start of the values
inline constexpr std::size_t kEllenbergValuesWidth = 12;
inline constexpr std::size_t kEllenbergLineLength = 57;
// A last line shorter than this is a fragment, not a record.
inline constexpr std::size_t kEllenbergFragment = 30;

// A record's fields are views into the text its EllenbergTable keeps.
struct EllenbergRecord {
    std::int64_t number = 0;      // the number field read as a number; 0 when blank
    std::string_view nameField;   // the 40 bytes, blank-padded
    std::string_view values;      // the 12 value characters, missing ones blank
    std::string name() const;     // the name field without blanks around it

    // Value k (1..6) as its two characters.
    std::string_view value(int k) const { return values.substr(static_cast<std::size_t>(k - 1) * 2, 2); }
};

struct EllenbergTable {
    std::vector<EllenbergRecord> records;

    // The first record of a number or of a trimmed name, by a walk over the
    // records: the fills find many species in one pass of their own.
    const EllenbergRecord* findNumber(std::int64_t number) const;
    const EllenbergRecord* findName(std::string_view trimmedName) const;

    // The file's bytes, and the short lines blank-padded to full records.
    // Held on the heap, so that the views stay where they are when the table moves.
    std::unique_ptr<const std::string> text;
    std::unique_ptr<const std::string> paddedLines;
};

// Reads the whole file; a line that is no record (longer than 57 characters,
// or a number field with anything but digits and blanks) refuses the file,
// naming its line. Empty lines and a last fragment are passed over. The
// table keeps the bytes.
ReadResult<EllenbergTable> readEllenbergTable(std::string bytes, WorkProgress* progress = nullptr);

// The values of the first record of each wanted number or name, found in
// one pass that checks every line as readEllenbergTable does (the same
// refusal, the same progress) but keeps no other record: a fill needs only
// the records its species have.
struct EllenbergValuesFound {
    // The records found, their 12 value characters with missing ones blank;
    // as many as the keys could find, the first count of them set.
    std::unique_ptr<std::array<char, kEllenbergValuesWidth>[]> values;
    std::size_t count = 0;
    // Per key (by number: per number up to the largest wanted; by name: per
    // wanted name in its order), its record's index in values + 1; 0 or
    // above count when no record has it.
    std::vector<std::uint32_t> ofKey;
};
// A file's bytes handed out once, piece by piece.
class EllenbergSource {
public:
    virtual ~EllenbergSource() = default;
    // How many bytes there are to read.
    virtual std::size_t size() const = 0;
    // Up to n bytes into out; fewer only at the end or when reading fails.
    virtual std::size_t read(char* out, std::size_t n) = 0;
};

// The pieces a file is read in: small enough that each is scanned while it
// is still in the processor's cache.
inline constexpr std::size_t kEllenbergPieceBytes = std::size_t{128} << 10;

// Bytes held whole are scanned where they are unless pieceBytes is smaller
// than they are. A source is read in pieces of pieceBytes into one buffer;
// one that gives less than its size is Unreadable.
ReadResult<EllenbergValuesFound> findEllenbergValuesByNumber(std::string_view bytes,
                                                             std::span<const std::int32_t> numbers,
                                                             WorkProgress* progress = nullptr,
                                                             std::size_t pieceBytes = SIZE_MAX);
ReadResult<EllenbergValuesFound> findEllenbergValuesByNumber(EllenbergSource& file,
                                                             std::span<const std::int32_t> numbers,
                                                             WorkProgress* progress = nullptr,
                                                             std::size_t pieceBytes = kEllenbergPieceBytes);
// The names trimmed; one longer than the name field is in no record.
ReadResult<EllenbergValuesFound> findEllenbergValuesByName(std::string_view bytes,
                                                           std::span<const std::string_view> names,
                                                           WorkProgress* progress = nullptr,
                                                           std::size_t pieceBytes = SIZE_MAX);
ReadResult<EllenbergValuesFound> findEllenbergValuesByName(EllenbergSource& file,
                                                           std::span<const std::string_view> names,
                                                           WorkProgress* progress = nullptr,
                                                           std::size_t pieceBytes = kEllenbergPieceBytes);

}  // namespace kavro

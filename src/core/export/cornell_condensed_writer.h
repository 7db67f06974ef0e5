#pragma once
// Writer of the Cornell condensed layout that outside classification and
// ordination programs read: a title line ("T" in column 71), a format line
// (the pair count in column 70), records of a sample number and up to
// pairsPerRecord pairs of species number and value, the end line "0000",
// then the species names and the sample names, 8 characters each, ten a line.

#include <array>
#include <cstring>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/text_sink.h"

namespace kavro {

struct CornellLayout {
    std::string title;   // "Temporary source file"
    std::string format;  // "(I5,5(I5,F8.3))"
    int pairsPerRecord = 5;  // 1..9
    int valueDecimals = 3;  // the value is written in 8 characters
};

// Numbers written into the I5 fields must stay below this.
inline constexpr std::int64_t kCornellLargestNumber = 99999;

class CornellWriter {
public:
    // Writes the title and the format line. The records that follow go on
    // to out in large blocks: nothing else may be written to out until
    // endRecords.
    CornellWriter(TextSink& out, const CornellLayout& layout);

    // Adds a pair to the record of sample; a record starts with the sample
    // number and is written when it holds pairsPerRecord pairs.
    void addPair(std::int32_t sample, std::int32_t species, double value);
    // The same with the value already formatted in 8 characters. Inline:
    // files of millions of pairs go through here.
    void addPairText(std::int32_t sample, std::int32_t species, std::string_view value8) {
        if (pending_ == 0) startRecord(sample);
        char* at = records_.data() + length_;
        const auto n = static_cast<std::size_t>(species);
        if (n < numberTexts_.size() && numberTexts_[n][0] != '\0') std::memcpy(at, numberTexts_[n].data(), 5);
        else putSpecies(at, species);
        if (value8.size() == 8) std::memcpy(at + 5, value8.data(), 8);
        else putValue(at + 5, value8);
        length_ += 13;
        if (++pending_ == layout_.pairsPerRecord) endRecord();
    }
    // A sample's pairs at once, for writers that number the species
    // themselves and make each text once: the species number's five
    // characters (numberWord) and the value's eight (valueWord) as 8-byte
    // words, so that a pair is two stores.
    struct PairWords {
        std::uint64_t species;
        std::uint64_t value;
    };
    void addSampleWords(std::int32_t sample, std::span<const PairWords> pairs);
    // A number's five characters as a record holds it, in the first bytes of a word.
    static std::uint64_t numberWord(std::int32_t number);
    // value formatted as the format line says, right-aligned in 8.
    std::string valueText(double value) const;
    static std::uint64_t valueWord(std::string_view value8);
    // Ends the sample's last, shorter record when pairs are pending.
    void endSample();
    // Hands on the records, then "0000".
    void endRecords();
    // Names, each already 8 characters, ten to a line.
    void names(std::span<const std::string> names);

private:
    // Room for bytes more characters and the stores' overhang; a full block
    // is handed on first.
    char* room(std::size_t bytes);
    void startRecord(std::int32_t sample);
    void endRecord() {
        records_[length_] = '\r';
        records_[length_ + 1] = '\n';
        length_ += 2;
        pending_ = 0;
    }
    // The five characters of a species number, made once per number.
    void putSpecies(char* at, std::int32_t species);
    // A value text of other than 8 characters, right-aligned or cut.
    static void putValue(char* at, std::string_view value);

    TextSink& out_;
    CornellLayout layout_;
    // Records not yet handed on; length_ characters are filled. They go on
    // in blocks of at least the sink's usual size, so the sink passes them
    // to the file without copying them.
    std::string records_;
    std::size_t length_ = 0;
    int pending_ = 0;
    std::vector<std::string> wholeTexts_;  // texts of the whole values 0..1000, formatted once
    // Five-character texts of the species numbers met so far (empty: not yet made).
    std::vector<std::array<char, 5>> numberTexts_;
};

// One 8-character name line block built piece by piece (for names that are
// formed while they are written).
class CornellNameLines {
public:
    explicit CornellNameLines(TextSink& out) : out_(out) {}
    void add(std::string_view name8);
    void end();

private:
    TextSink& out_;
    std::string line_;  // length_ characters filled
    std::size_t length_ = 0;
    int count_ = 0;
};

}  // namespace kavro

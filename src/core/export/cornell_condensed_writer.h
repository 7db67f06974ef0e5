#pragma once
// Writer of the Cornell condensed layout that outside classification and
// ordination programs read: a title line ("T" in column 71), a format line
// (the pair count in column 70), records of a sample number and up to
// pairsPerRecord pairs of species number and value, the end line "0000",
// then the species names and the sample names, 8 characters each, ten a line.

#include <array>
#include <bit>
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
    int valueDecimals = 3;
    int valueWidth = 8;     // characters of a value field: 8, or 5 for F5.1 (addPair and addPairText)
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
        if (valueWidth_ == 8 && value8.size() == 8) std::memcpy(at + 5, value8.data(), 8);
        else putValue(at + 5, value8, valueWidth_);
        length_ += 5 + valueWidth_;
        if (++pending_ == layout_.pairsPerRecord) endRecord();
    }
    // One sample's pairs written straight into its records, for writers of
    // millions of pairs that number the species themselves and make each
    // text once: room for at most `most` pairs is made at the start, a pair
    // is two 8-byte stores (the species number's five characters from
    // numberWord, the value's eight from valueWord), and end closes the
    // last record. Inline, so that its place stays in a register.
    class SampleRecords {
    public:
        SampleRecords(CornellWriter& writer, std::int32_t sample, std::size_t most)
            : writer_(writer), perRecord_(writer.layout_.pairsPerRecord) {
            if (writer_.pending_ > 0) writer_.endRecord();
            const auto perRecord = static_cast<std::size_t>(perRecord_);
            start_ = writer_.room(most * 13 + (most / perRecord + 2) * 7);
            const std::uint64_t number = numberWord(sample);
            std::memcpy(start_, &number, 8);
            at_ = start_ + 5;
            // CR LF, then the number that opens the next record.
            if constexpr (std::endian::native == std::endian::little) {
                nextRecord_ = 0x0A0Du | number << 16;
            } else {
                char next[8] = {'\r', '\n'};
                std::memcpy(next + 2, &number, 6);
                std::memcpy(&nextRecord_, next, 8);
            }
        }
        // The number's word, then the value's over its last three bytes.
        void put(std::uint64_t species, std::uint64_t value) {
            std::memcpy(at_, &species, 8);
            std::memcpy(at_ + 5, &value, 8);
            at_ += 13;
            if (++pending_ == perRecord_) {
                std::memcpy(at_, &nextRecord_, 8);
                at_ += 7;
                pending_ = 0;
            }
        }
        void end() {
            if (pending_ > 0) {
                std::memcpy(at_, "\r\n", 2);
                at_ += 2;
            } else {
                // No pair writes nothing; after a whole record the next one's number goes.
                at_ = at_ == start_ + 5 ? start_ : at_ - 5;
            }
            writer_.length_ = static_cast<std::size_t>(at_ - writer_.records_.data());
        }

    private:
        CornellWriter& writer_;
        char* start_;
        char* at_;
        std::uint64_t nextRecord_;
        int pending_ = 0;
        int perRecord_;
    };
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
    // A value text of other than width characters, right-aligned or cut.
    static void putValue(char* at, std::string_view value, std::size_t width = 8);

    TextSink& out_;
    CornellLayout layout_;
    std::size_t valueWidth_ = 8;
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
// formed while they are written). The lines go on to out in large blocks:
// nothing else may be written to out until end.
class CornellNameLines {
public:
    explicit CornellNameLines(TextSink& out) : out_(out) {}
    void add(std::string_view name8);
    // A number left-aligned in eight characters; it must fit them.
    void addNumber(std::int64_t number);
    void end();

private:
    // Room for a name of size characters; placed counts it.
    char* place(std::size_t size);
    void placed();
    void handOn();

    TextSink& out_;
    std::string lines_;  // length_ characters filled
    std::size_t length_ = 0;
    int count_ = 0;
};

}  // namespace kavro

// The native table file writer: version "ve64".

#include "core/formats/native_table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The full length goes first as an i32, then a type mark, and for text a 16-bit length and the
// bytes. An empty string ends after the mark, with no second length.
void writeOccurrenceString(ByteWriter& out, const std::string& cells) {
    out.i32(static_cast<std::int32_t>(cells.size()));
    if (cells.empty()) {
        out.u16(kTypedEmpty);
        return;
    }
    out.u16(kTypedText);
    // Only the low 16 bits fit here: 70000 bytes are stored as 4464, so the i32 written first is
    // the one that holds the whole length.
    out.u16(static_cast<std::uint16_t>(cells.size() & 0xFFFF));  // see the layout note in native_table.h
    out.bytes(cells);
}

// An indicator value as its two stored characters: blanks around it removed,
// then cut or padded to 2; a value never set (all code 0) stays two zero bytes.
std::string indicatorField(const IndicatorText& value) {
    std::string_view text(value.data(), value.size());
    // Tested before any trimming, since a value made of zeros alone would otherwise come out as
    // two blanks instead of two zero bytes.
    if (text.find_first_not_of('\0') == std::string_view::npos) return std::string(2, '\0');
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    // A "7" followed by zeros or blanks becomes "7 ", and four blanks become two.
    return leftAlign(trim(text), 2);
}

}  // namespace

// Writes the sections in a fixed order. The counts R and S go first because the row and column
// sections after them carry no count of their own. The table arrays are used from index 1, so
// their entry 0 is not written.
void writeNativeTable(const Table& t, const std::vector<std::string>& logLines, ByteWriter& out,
                      WorkProgress* progress) {
    const std::int32_t R = t.releveCount;
    const std::int32_t S = t.speciesRowCount;
    const auto G = static_cast<std::int32_t>(t.speciesGroups.size());
    // Three loops over R, five over S and the one over the groups call step(): R = 10, S = 20 and
    // G = 2 give 132. A step() added or removed below has to be matched here.
    if (progress) progress->begin(3 * static_cast<std::int64_t>(R) + 5 * static_cast<std::int64_t>(S) + G);
    // A save is not cancelled half-way: the steps only show how far it is.
    const auto step = [&] {
        if (progress) progress->step();
    };

    out.tag(kWrittenVersion);
    out.tag("0002");
    out.i32(R);
    out.i32(R);
    out.tag("0003");
    out.i32(t.shownSpeciesCount);
    out.i32(S);

    out.tag("0004");
    for (std::int32_t c = 1; c <= R; ++c) {
        step();
        out.i32(t.releveNumbers[c].id);
        out.i32(t.releveNumbers[c].sourceNumber);
    }

    out.tag("0005");
    for (std::int32_t i = 1; i <= R; ++i) {
        step();
        writeOccurrenceString(out, t.releveOccurrences[i]);
    }
    for (std::int32_t s = 1; s <= S; ++s) {
        step();
        writeOccurrenceString(out, t.speciesOccurrences[s]);
    }

    out.tag("A006");
    for (std::int32_t r = 1; r <= S; ++r) {
        step();
        const SpeciesRecord& record = t.speciesRecords[r];
        out.i32(record.number);
        out.fixedText(record.name, 50);
        out.i32(record.id);
        // Here r counts species IDs, not rows: the value is the row where species ID r stands,
        // which need not be the record just written.
        out.i32(t.speciesRowById[r]);
    }
    out.tag("0006");
    for (std::int32_t r = 1; r <= S; ++r) out.fixedText(t.speciesDataTexts[r], 50);
    out.tag("0006");
    for (std::int32_t r = 1; r <= S; ++r) out.i16(t.speciesSeparatorLevels[r]);
    out.tag("0006");
    for (std::int32_t s = 1; s <= S; ++s) out.fixedText(t.speciesNativeNames[s], 30);

    out.tag("0007");
    for (std::int32_t c = 1; c <= R; ++c) {
        step();
        out.i32(t.releveColours[c].rgb);
        out.i32(t.releveColours[c].index);
    }
    out.tag("0008");
    for (std::int32_t r = 1; r <= S; ++r) {
        step();
        out.i32(t.speciesColours[r].rgb);
        out.i32(t.speciesColours[r].index);
    }
    out.tag("0009");
    for (std::int32_t r = 1; r <= S; ++r) {
        step();
        out.i32(t.speciesFrequencies[r]);
    }
    out.tag("0010");
    for (std::int32_t r = 1; r <= S; ++r) {
        step();
        out.i16(t.speciesLayers[r]);
    }

    out.tag("0011");
    // No groups: the count as an empty typed value, as a table that never had any.
    if (G == 0) out.u16(kTypedEmpty);
    else out.typedWhole(G);
    out.tag("0012");
    for (const SpeciesGroup& group : t.speciesGroups) {
        step();
        out.fixedText(group.name, 38);
        // The member count goes ahead of the members, as nothing marks the end of a group.
        out.typedWhole(static_cast<std::int32_t>(group.members.size()));
        for (const SpeciesGroupMember& member : group.members) {
            out.fixedText(member.name, 38);
            out.typedWhole(member.value);
        }
    }

    // The tags do not rise in number: 0020 comes before 0013, and 0021 before 0014.
    out.tag("0020");
    for (std::int32_t c = 1; c <= R; ++c) out.i16(t.releveSeparatorLevels[c]);

    out.tag("0013");
    for (std::int32_t s = 1; s <= S; ++s)
        for (int k = 1; k <= 6; ++k) out.bytes(indicatorField(t.speciesIndicatorValues[s][k]));
    for (std::int32_t i = 1; i <= R; ++i)
        for (int k = 1; k <= 6; ++k) out.i32(t.releveIndicatorMeans[i][k]);

    out.tag("0021");
    out.i32(static_cast<std::int32_t>(logLines.size()));
    for (const std::string& line : logLines) out.fixedText(line, 60);
    out.tag("0014");
}

}  // namespace kavro

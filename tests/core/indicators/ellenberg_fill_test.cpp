// Codes filled from an Ellenberg table by number and by name, and the
// search of the browse list.

#include "core/indicators/ellenberg_fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/editing/species_marks.h"
#include "core/model/table_fill.h"
#include "core/util/numtext.h"

#include "core/indicators/ellenberg_records.h"
#include "core/indicators/indicator_table.h"

namespace kavro {
namespace {

using test::ellenbergRecord;

// The last record gets a line end too, so tests of a missing one have to build their bytes
// themselves.
std::string bytesOf(const std::vector<std::string>& records) {
    std::string bytes;
    for (const auto& r : records) bytes += r + "\r\n";
    return bytes;
}

// The table is moved out of the local result, so the caller owns it and the result is not used
// again.
EllenbergTable file(const std::vector<std::string>& records) {
    auto read = readEllenbergTable(bytesOf(records));
    EXPECT_TRUE(read.ok());
    return std::move(*read.staged);
}

// How many rows received values; -1 when the file was refused.
std::int32_t fill(const Table& table, std::string_view bytes, EllenbergMatch match, IndicatorCodes& codes) {
    // The count comes from the fill itself and the codes are changed in place. Zero filled rows is
    // a valid result, which is why a refusal needs -1.
    const auto filled = fillIndicatorCodes(table, bytes, match, codes);
    return filled.ok() ? *filled.staged : -1;
}

// The six boxes of one species, each closed by a bar, with the indicators counted from 1. An
// untouched species gives "||||||", while a filled one shows each value padded to four characters,
// so a blank that was filled in can be told from a box that was never written.
std::string codesOf(const IndicatorCodes& codes, std::int32_t id) {
    std::string s;
    for (int k = 1; k <= 6; ++k) s += indicatorBoxText(codes[static_cast<std::size_t>(id)][static_cast<std::size_t>(k)]) + "|";
    return s;
}

// Five species rows set against four records. Rows 1 and 2 share a number, row 3 has number 0 and
// a name in small letters, row 4 has blanks after its name, and row 5 has no record by either key.
struct Fill : testing::Test {
    Fill() {
        table = test::indicatorTable({{"Abies alba", 6, "", {}}, {"(S) Abies alba", 6, "", {}}, {"abies alba", 6, "", {}}, {"Acer campestre   ", 6, "", {}}, {"Quercus", 6, "", {}}},
                                     2, {});
        table.speciesRecords[1].number = 12;
        table.speciesRecords[2].number = 12;  // the same species in another layer
        table.speciesRecords[3].number = 0;
        table.speciesRecords[4].number = 34;
        table.speciesRecords[5].number = 77;
        // Row 5 starts with a code of its own, which shows that a row without a record is left as
        // it was and not cleared.
        table.speciesIndicatorValues[5][1] = indicatorFromText("4");
        // The tests fill this copy, so the table keeps the codes from before the fill.
        codes = table.speciesIndicatorValues;
    }
    // Number 12 comes twice with different values, so a fill that took the last record would show
    // nines. The record made with -1 stands for one with a blank number field.
    const std::string ellenberg = bytesOf({
        ellenbergRecord(12, "Abies alba", "3 5 4 6 x 7 "),
        ellenbergRecord(-1, "Nameless", "1 1 1 1 1 1 "),
        ellenbergRecord(34, "Acer campestre", "5 7 4 5 7 6 "),
        ellenbergRecord(12, "Abies alba", "9 9 9 9 9 9 "),
    });
    Table table;
    IndicatorCodes codes;
};

TEST_F(Fill, ByNumberTheFirstRecordOfTheNumber) {
    // Rows 1 and 2 by number 12, row 3 by number 0 and row 4 by number 34; 77 is not in the file.
    EXPECT_EQ(fill(table, ellenberg, EllenbergMatch::ByNumber, codes), 4);
    EXPECT_EQ(codesOf(codes, 1), "3   |5   |4   |6   |x   |7   |");
    EXPECT_EQ(codesOf(codes, 2), codesOf(codes, 1));
    EXPECT_EQ(codesOf(codes, 3), "1   |1   |1   |1   |1   |1   |");  // number 0: the blank number field
    EXPECT_EQ(codesOf(codes, 4), "5   |7   |4   |5   |7   |6   |");
    EXPECT_EQ(codesOf(codes, 5), "4   ||||||");  // no record: kept
}

TEST_F(Fill, ByNameWithoutTheMarkPrefixAndWithLetterCase) {
    // Row 1 matches directly, row 2 once "(S) " is off, and row 4 once the blanks at its end are
    // trimmed.
    EXPECT_EQ(fill(table, ellenberg, EllenbergMatch::ByName, codes), 3);
    EXPECT_EQ(codesOf(codes, 1), "3   |5   |4   |6   |x   |7   |");
    EXPECT_EQ(codesOf(codes, 2), codesOf(codes, 1));
    EXPECT_EQ(codesOf(codes, 3), "||||||");  // abies alba is not Abies alba
    EXPECT_EQ(codesOf(codes, 4), "5   |7   |4   |5   |7   |6   |");
}

TEST_F(Fill, OnlyTheOneMarkPrefixComesOff) {
    table.speciesRecords[1].name = "(Abies) alba";
    // Were any bracketed text taken off, this name would turn into "Abies alba" and be filled. Two
    // letters in the brackets are no mark.
    table.speciesRecords[2].name = "(SS) Abies alba";
    fill(table, ellenberg, EllenbergMatch::ByName, codes);
    EXPECT_EQ(codesOf(codes, 1), "||||||");
    EXPECT_EQ(codesOf(codes, 2), "||||||");
}

// Long names alike but for two characters, in the reverse order of the
// file, and enough of them that each search is prepared ahead of its turn.
TEST(FillByName, LongNamesAlikeButForTwoCharacters) {
    const auto nameOf = [](int i) {
        std::string name = "Taraxacum sect. Ruderalia aggregate x";
        // The pair of characters is different for each i up to 40: 0 gives 'A' and 'a', 26 gives
        // 'A' and 'b', 27 gives 'B' and 'b'. A search that compared only one of the two places
        // would mix up names such as 0 and 26.
        name[10] = static_cast<char>('A' + i % 26);
        name[25] = static_cast<char>('a' + i / 26);
        return name;
    };
    constexpr int kNames = 40;
    std::vector<std::string> records;
    // The first value runs from 1 to 9 and starts again, so taking a neighbouring record shows up
    // as a wrong digit.
    for (int i = 0; i < kNames; ++i) records.push_back(ellenbergRecord(i + 1, nameOf(i), std::to_string(i % 9 + 1)));
    const std::string ellenberg = bytesOf(records);
    std::vector<test::TestSpecies> species;
    // Counting down from 40 puts name 40 in row 1 and name 0 in row 41, so name i is in row kNames
    // + 1 - i. The records stop at name 39.
    for (int i = kNames; i >= 0; --i) species.push_back({nameOf(i), 6, "", {}});  // the first has no record
    Table table = test::indicatorTable(species, 2, {});
    IndicatorCodes codes = table.speciesIndicatorValues;
    EXPECT_EQ(fill(table, ellenberg, EllenbergMatch::ByName, codes), kNames);
    EXPECT_EQ(codesOf(codes, 1), "||||||");
    for (int i = 0; i < kNames; ++i)
        EXPECT_EQ(codesOf(codes, kNames + 1 - i), std::to_string(i % 9 + 1) + "   |    |    |    |    |    |") << nameOf(i);
}

// Files of every kind the reader meets, filled by number and by name, give
// the codes that the whole table read into records and looked up gives;
// a refused file gives the same line and changes no code.
TEST(FillFromFile, AgreesWithTheWholeTableOnVariedFiles) {
    // The names are chosen to be easily confused: they differ in one character at the start, in
    // the middle or at the end, are the beginning of one another, or are empty. The 40 q fill the
    // name field exactly and the 39 q fall one short.
    const std::vector<std::string> pool = {
        "Abies alba",
        "Abies albb",
        "Bbies alba",
        "Carex",
        "Poa",
        "Poa annu",
        "Poa annua",
        "",
        "Festuca rubra agg.",
        "Festuca rubra agg,",
        "Taraxacum sect. Ruderalia aggregate x",
        "Taraxacum sect. Xuderalia aggregate x",
        "Taraxacum sect. Ruderalia aggregbte x",
        std::string(40, 'q'),
        std::string(39, 'q'),
        "Abies\talba",
        "\xC8\xE1pa bahenn\xED",
        "a  b",
        "Species number 1",
        "Species number 10",
        "Species number 100",
    };
    std::mt19937 random(20261217);
    // The remainder is taken straight from the generator, whose sequence the standard fixes, so
    // the choices don't depend on how a library implements its distributions. n must not be 0.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // Gives five characters for a number below 60 in one of several layouts: 7 can come as "
    // 7", "7    " or "00007". The blank layout drops the number, so that record counts as number
    // 0.
    const auto numberField = [&](int n) {
        const std::string digits = std::to_string(n);
        switch (pick(6)) {
        case 0:
            return leftAlign(digits, 5);  // blanks after the digits
        case 1:
            return std::string(5 - digits.size(), '0') + digits;  // leading zeros
        case 2:
            return digits.size() < 4 ? digits + " " + std::string(4 - digits.size(), ' ') : rightAlign(digits, 5);
        case 3:
            return std::string(5, ' ');  // blank: 0
        default:
            return rightAlign(digits, 5);
        }
    };
    const std::string valueCharacters = "0123456789x? ";
    for (int round = 0; round < 300; ++round) {
        const std::string lineEnds[] = {"\r\n", "\n", "\r"};
        const std::string& usual = lineEnds[pick(3)];
        std::string bytes;
        const int records = 1 + static_cast<int>(pick(40));
        for (int r = 0; r < records; ++r) {
            // A third of the records take a number from 0 to 4, so repeated numbers are frequent
            // and the rule that the first record counts is tested in many rounds.
            const int number = static_cast<int>(pick(3) == 0 ? pick(5) : pick(60));
            std::string name = pool[pick(pool.size())];
            if (pick(8) == 0) name = std::string(1 + pick(3), ' ') + name;
            std::string values;
            for (int k = 0; k < 12; ++k) values += valueCharacters[pick(valueCharacters.size())];
            // A full record has 5 + 40 + 12 = 57 characters. The name is cut after padding because
            // up to three blanks in front can push a 40-character name to 43.
            std::string line = numberField(number) + leftAlign(name, 40).substr(0, 40) + values;
            // The length becomes 5 to 56 characters, so the number field stays whole and only name
            // and values are shortened.
            if (pick(6) == 0) line.resize(5 + pick(52));  // a short record: missing characters read as blanks
            if (pick(12) == 0) bytes += usual;            // an empty line
            if (pick(40) == 0)  // a run of them, longer than a small piece
                for (std::size_t k = 60 + pick(90); k > 0; --k) bytes += lineEnds[pick(3)];
            bytes += line + (pick(10) == 0 ? lineEnds[pick(3)] : usual);
        }
        // Half of the rounds get one of four special beginnings or ends; the others keep the
        // records as they are.
        switch (pick(8)) {
        case 0:
            bytes += "a fragment";
            // under 30 characters, last, at times before line ends only, at
            // times more of them than a page holds: all carried to the next piece
            for (std::size_t k = pick(2) == 0 ? 0 : pick(4) == 0 ? 3000 + pick(6000) : 1 + pick(150); k > 0; --k)
                bytes += lineEnds[pick(3)];
            break;
        case 1:
            // The last record may have ended with another line end than the usual one, so this can
            // leave a CR or take a character of the record. The comparison still holds, since both
            // readers get the same bytes.
            bytes.resize(bytes.size() - usual.size());
            break;  // no last line end
        case 2:
            // The length is right at 57 characters, but the letter in the number field makes the
            // line unreadable as a record.
            bytes += "12a45" + std::string(52, 'x') + usual;
            break;  // not a record
        case 3:
            // With 58 characters the line is one longer than a full record. It goes in front, so
            // the records behind it must not be taken either.
            bytes.insert(0, std::string(58, 'y') + usual);
            break;  // too long
        default:
            break;
        }

        std::vector<std::string> names;
        std::vector<std::int32_t> numbers;
        for (int i = 0; i < 30; ++i) {
            std::string name = pool[pick(pool.size())];
            if (pick(5) == 0) name = "(S) " + name;
            // These blanks go outside a mark prefix, so the name has to be trimmed before the
            // prefix can be recognised.
            if (pick(5) == 0) name = " " + name + "  ";
            // 41 characters can't stand in the name field, so this must not match the record with
            // 40 of the same letter.
            if (pick(20) == 0) name = std::string(41, 'q');
            names.push_back(name);
            // Neither -5 nor the six digits of 123456 occur among the numbers written to the file,
            // so such rows must stay without a record by number.
            numbers.push_back(pick(10) == 0 ? (pick(2) == 0 ? -5 : 123456) : static_cast<std::int32_t>(pick(60)));
        }
        Table table(10, 100);
        fillTable(table, static_cast<std::int32_t>(names.size()), 2, {}, names);
        for (std::size_t i = 0; i < numbers.size(); ++i) table.speciesRecords[i + 1].number = numbers[i];
        IndicatorCodes before = table.speciesIndicatorValues;
        // One code is set beforehand, so the comparison shows whether it is replaced on a match
        // and kept without one.
        before[3][2] = indicatorFromText("4");

        // The reference: the whole file read into records, or its refusal. The fill in pieces
        // below must agree with it in both cases.
        const auto whole = readEllenbergTable(bytes);
        // Read whole and in pieces, so that a piece ends at every place in a line.
        for (const std::size_t piece : {std::size_t{7}, std::size_t{64}, std::size_t{100}, SIZE_MAX})
        for (const EllenbergMatch match : {EllenbergMatch::ByNumber, EllenbergMatch::ByName}) {
            // A fresh copy for each piece size and each way of matching, so no fill can hide
            // behind the result of the one before.
            IndicatorCodes codes = before;
            const auto filled = fillIndicatorCodes(table, bytes, match, codes, nullptr, piece);
            ASSERT_EQ(filled.ok(), whole.ok()) << "round " << round << " pieces of " << piece;
            if (!whole.ok()) {
                EXPECT_EQ(filled.error->line, whole.error->line) << "round " << round << " pieces of " << piece;
                EXPECT_EQ(filled.error->problem, whole.error->problem);
                // The bad line may come after many good records; none of their values may have
                // reached the codes by then.
                EXPECT_TRUE(codes == before) << "round " << round;
                continue;
            }
            IndicatorCodes expected = before;
            std::int32_t count = 0;
            for (std::int32_t row = 1; row <= table.shownSpeciesCount; ++row) {
                const SpeciesRecord& species = table.speciesRecords[static_cast<std::size_t>(row)];
                // Trimming comes before the mark is taken off and once more after it: " (S) Abies
                // alba  " becomes "(S) Abies alba" and then "Abies alba".
                const std::string trimmed = trim(species.name);
                const EllenbergRecord* record = match == EllenbergMatch::ByNumber
                                                    ? whole.staged->findNumber(species.number)
                                                    : whole.staged->findName(trim(withoutMarkPrefix(trimmed)));
                if (!record) continue;
                // The codes are stored under the species id, not under the row, so both the
                // reference and the fill must go through the id.
                copyEllenbergValues(*record, expected[static_cast<std::size_t>(species.id)]);
                ++count;
            }
            EXPECT_EQ(*filled.staged, count) << "round " << round << " pieces of " << piece;
            EXPECT_TRUE(codes == expected) << "round " << round << " pieces of " << piece
                                           << (match == EllenbergMatch::ByName ? " by name" : " by number");
        }
    }
}

TEST(FillFromFile, CancelChangesNoCode) {
    struct Cancel final : WorkProgress {
        void begin(std::int64_t) override {}
        // Refuses at the first step, so the work is cancelled as early as progress can do it.
        bool step() override { return false; }
    } cancel;
    Table table = test::indicatorTable({{"Abies alba", 6, "", {}}}, 2, {});
    table.speciesRecords[1].number = 12;
    IndicatorCodes codes = table.speciesIndicatorValues;
    const std::string bytes = bytesOf({ellenbergRecord(12, "Abies alba", "3 5 4 6 x 7 ")});
    for (const EllenbergMatch match : {EllenbergMatch::ByNumber, EllenbergMatch::ByName}) {
        const auto filled = fillIndicatorCodes(table, bytes, match, codes, &cancel);
        ASSERT_FALSE(filled.ok());
        EXPECT_EQ(filled.error->kind, ReadError::Kind::Cancelled);
        // The same codes are used for both ways of matching, so a trace left by the first would
        // still be seen in the second round.
        EXPECT_TRUE(codes == table.speciesIndicatorValues);
    }
}

// A file of several progress steps, a run of CR LF records then one of LF:
// each step is taken where the reader reaches it, and the codes are those
// of a read without progress.
TEST(FillFromFile, ProgressStepsThroughALargeFile) {
    struct Steps final : WorkProgress {
        std::int64_t total = 0, taken = 0, cancelAt = 0;
        void begin(std::int64_t n) override { total = n; }
        // The count is raised before it is compared, so it is at least 1 and the default cancelAt
        // of 0 never cancels.
        bool step() override { return ++taken != cancelAt; }
    };
    std::vector<std::string> names;
    std::string bytes;
    for (int i = 1; i <= 3000; ++i) {
        // 3001 is a prime, so i * 7 % 3001 gives each number from 1 to 3000 once. Every row
        // therefore has a record by name, in an order unlike that of the file: row 1 is species 7,
        // row 429 is species 2.
        names.push_back("Species " + std::to_string(i * 7 % 3001));
        bytes +=
            ellenbergRecord(i, "Species " + std::to_string(i), std::to_string(i % 9 + 1)) + (i > 2900 ? "\n" : "\r\n");
    }
    // Two steps of 65536 bytes must fit, or cancelling at the second step below would not fall in
    // the middle of the work.
    ASSERT_GT(bytes.size(), 2u << 16);
    Table table(10, 4000);
    fillTable(table, 3000, 2, {}, names);
    // The numbers run up to 3499 but the records only to 3000, so some rows have no record: row
    // 1000 gets 3000, row 1001 gets 3003 without a record, and row 1167 starts again at 1.
    for (std::int32_t row = 1; row <= 3000; ++row)
        table.speciesRecords[static_cast<std::size_t>(row)].number = row * 3 % 3500;
    for (const std::size_t piece : {SIZE_MAX, kEllenbergPieceBytes, std::size_t{1000}})
    for (const EllenbergMatch match : {EllenbergMatch::ByNumber, EllenbergMatch::ByName}) {
        IndicatorCodes plain = table.speciesIndicatorValues;
        IndicatorCodes stepped = table.speciesIndicatorValues;
        Steps steps;
        // The fill without progress and with the default piece size is the reference for the
        // stepped one.
        ASSERT_TRUE(fillIndicatorCodes(table, bytes, match, plain).ok());
        ASSERT_TRUE(fillIndicatorCodes(table, bytes, match, stepped, &steps, piece).ok()) << piece;
        EXPECT_TRUE(stepped == plain) << piece;
        // One step for each full 64 KiB and one more: a file of 150000 bytes gives 150000 >> 16 =
        // 2, so 3 steps.
        EXPECT_EQ(steps.total, static_cast<std::int64_t>(bytes.size() >> 16) + 1);
        // The steps taken must reach the announced total exactly, whatever the piece size, so they
        // have to follow the position in the file and not the number of reads.
        EXPECT_EQ(steps.taken, steps.total) << piece;
        Steps cancel;
        cancel.cancelAt = 2;
        IndicatorCodes cancelled = table.speciesIndicatorValues;
        EXPECT_FALSE(fillIndicatorCodes(table, bytes, match, cancelled, &cancel, piece).ok());
        // By the second step part of the file has been read, yet no code may have changed: values
        // are applied only once the whole file has been accepted.
        EXPECT_TRUE(cancelled == table.speciesIndicatorValues);
    }
}

// A file that gives fewer bytes than its size (it shrank while read) is
// unreadable, whatever was read of it, and no record of it is taken.
TEST(FillFromFile, AFileThatEndsEarlyIsUnreadable) {
    struct Shrunk final : EllenbergSource {
        std::string bytes = ellenbergRecord(12, "Abies alba", "3 5 4 6 x 7 ") + "\r\n";
        // The position moves on and is never set back, so a source serves one search. That is why
        // the test makes two of them.
        std::size_t done = 0;
        // Announces 59 bytes more than read will ever give.
        std::size_t size() const override { return bytes.size() + 59; }
        std::size_t read(char* out, std::size_t n) override {
            // Gives what is left and then 0, which is how the reader learns that the promised
            // bytes won't come.
            n = std::min(n, bytes.size() - done);
            std::memcpy(out, bytes.data() + done, n);
            done += n;
            return n;
        }
    };
    // Pieces of 16 bytes spread the record over several reads, while the large piece meets the
    // early end in the first.
    for (const std::size_t piece : {std::size_t{16}, kEllenbergPieceBytes}) {
        Shrunk byNumber, byName;
        const std::int32_t numbers[] = {12};
        const std::string_view names[] = {"Abies alba"};
        const auto n = findEllenbergValuesByNumber(byNumber, numbers, nullptr, piece);
        const auto m = findEllenbergValuesByName(byName, names, nullptr, piece);
        ASSERT_FALSE(n.ok());
        ASSERT_FALSE(m.ok());
        // The record for number 12 was complete and would have matched, but the short file still
        // makes the search fail.
        EXPECT_EQ(n.error->kind, ReadError::Kind::Unreadable);
        EXPECT_EQ(m.error->kind, ReadError::Kind::Unreadable);
    }
}

TEST(EllenbergFind, KeyRangeFromTheTypedText) {
    const EllenbergTable e = file({
        ellenbergRecord(1, "Abbreviata", ""),
        ellenbergRecord(2, "Abies alba", ""),
        ellenbergRecord(3, "Abizzzz", ""),
        ellenbergRecord(4, "Carex alba", ""),
    });
    // The expected result is an index into the records, counted from 0. Letter case, blanks around
    // the text and a mark prefix don't matter. "abizzzz" is found only with fromName set, and an
    // empty text finds nothing instead of the first record.
    const struct {
        const char* text;
        bool fromName;
        std::optional<std::size_t> found;
    } cases[] = {
        {"abies", false, 1},         {"  ABIES ALBA ", false, 1}, {"(S) abies", false, 1},
        {"abizzzz", false, std::nullopt}, {"abizzzz", true, 2},   {"carex", false, 3},
        {"zeta", false, std::nullopt},    {"", false, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(findEllenbergName(e, c.text, c.fromName), c.found) << c.text;
    // Blank values still take up their twelve characters, two for each of the six, so the names
    // stay in one column of the list.
    EXPECT_EQ(ellenbergListLine(e.records[1]), std::string(12, ' ') + "   Abies alba");
}

}  // namespace
}  // namespace kavro

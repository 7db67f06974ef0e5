/*
 * Runs the TWINSPAN engine on the relevés of one colour and applies its classification to the
 * table, or applies one from an output file the user picks. A run passes through checks, input
 * files in its own folder, the outside program, a check of its output and the keeping of its files
 * before the table's order changes. Both ways end in installColumns, which orders the columns,
 * sets separators and shows the categories. The origin file links them: its size and checksums
 * tell a later sort which output and which table belong together.
 */
#include "core/app/classification/twinspan_commands.h"

#include <algorithm>
#include <filesystem>

#include "core/app/app_state.h"
#include "core/app/options/options_view.h"
#include "core/app/outside_run.h"
#include "core/app/settings.h"
#include "core/app/sorting/sorting_commands.h"
#include "core/app/table/releve_order.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/separator_hierarchy.h"
#include "core/classification/twinspan_apply.h"
#include "core/formats/twinspan_output.h"
#include "core/platform/number_entry.h"
#include "core/util/files.h"
#include "core/util/flag_guard.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInfoTitle = "Program Info";
constexpr const char* kEngineName = "kavro-twinspan";

// Cuts blanks only, not tabs, and returns a view into s, so the text must outlive the result. A
// text of nothing but blanks is caught first, as there is then no first or last character to
// measure between.
std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void tell(Platform& platform, const std::string& text, MsgIcon icon = MsgIcon::Exclamation,
          const char* title = kInfoTitle) {
    platform.ui.messageBox(text, MsgButtons::Ok, icon, title);
}

// The message refusing relevés that do not fit the input file; "" when they do.
std::string inputLimitRefusal(TwinspanInputFileStatus status) {
    switch (status) {
        case TwinspanInputFileStatus::TooManyReleves:
            return "TWINSPAN takes at most 99999 relev\xE9s; please select fewer.";
        case TwinspanInputFileStatus::TooManySpecies:
            return "The selected relev\xE9s hold more than 99999 species, more than TWINSPAN takes.";
        case TwinspanInputFileStatus::IdTooLong:
            return "A relev\xE9 ID of more than 8 digits does not fit TWINSPAN's input file.";
        // The other statuses are no matter of limits; the empty text lets checkedRun go on.
        default:
            return {};
    }
}

// The six header rows show the category codes: row r level r of each column.
void showTwinspanCategories(AppState& state, const std::vector<std::string>& categories) {
    const std::int32_t n = state.table.releveCount;
    for (std::size_t r = 1; r <= 6; ++r) {
        std::string& row = state.view.headerRows[r];
        row.assign(ix(n), ' ');
        // categories counts columns from 1 and the row text counts from 0, so level r of column j
        // is character r - 1 of its category and lands at place j - 1. Each category is expected
        // to hold six characters.
        for (std::int32_t j = 1; j <= n; ++j) row[ix(j - 1)] = categories[ix(j)][r - 1];
    }
    state.view.headNumbering = HeadNumbering::Stored;
    state.view.headRowLabel = "TWINSPAN category:";
}

// Gives the colours as they would stand after a reorder, without moving a column: with the order 3
// 1 2, slot 1 takes the colour of column 3. Slot 0 is unused and stays -1. applyOutput needs this
// to look for a division while the table is still untouched.
std::vector<std::int32_t> coloursInOrder(const Table& t, const sorting::Order& order) {
    std::vector<std::int32_t> colourOf(ix(t.releveCount) + 1, -1);
    for (std::int32_t k = 1; k <= t.releveCount; ++k) colourOf[ix(k)] = t.releveColours[ix(order[ix(k)])].index;
    return colourOf;
}

// Takes no undo backup; that must have happened before the call. ordered must have been worked out
// from the columns as they stand at the call, since its order refers to their present places.
void installColumns(AppState& state, const TwinspanColumnOrder& ordered, std::int32_t colour, bool divide) {
    Table& t = state.table;
    installReleveOrder(state, ordered.order, ColumnCarry::Attributes);
    std::vector<std::int32_t> colourOf(ix(t.releveCount) + 1, -1);
    // Read after the move, so that colour k and category k speak of the same new column when the
    // separators are placed.
    for (std::int32_t k = 1; k <= t.releveCount; ++k) colourOf[ix(k)] = t.releveColours[ix(k)].index;
    placeTwinspanSeparators(t.releveSeparatorLevels, colourOf, ordered.categories, t.releveCount, colour, divide);
    showTwinspanCategories(state, ordered.categories);
    state.tableModified = true;
}

// Every entry must name an item the run wrote: "" when they do.
std::string strangeEntry(const std::vector<TwinspanEntry>& entries, const std::vector<std::int32_t>& written,
                         const char* what) {
    std::int32_t largest = 0;
    for (const std::int32_t id : written) largest = std::max(largest, id);
    // One flag for each ID up to the largest. If 2 and 5 were written, an entry named 3 fails on
    // its flag and one named 6 on the range test, which must come first because flag 6 does not
    // exist.
    std::vector<char> known(ix(largest) + 1, 0);
    // Slot 0 of written is no item, as the lists count from 1.
    for (std::size_t k = 1; k < written.size(); ++k) known[ix(written[k])] = 1;
    for (const TwinspanEntry& e : entries)
        if (e.name < 1 || e.name > largest || !known[static_cast<std::size_t>(e.name)])
            return std::string("names ") + what + " " + std::to_string(e.name) + ", which was not analysed (line " +
                   std::to_string(e.line) + ")";
    return {};
}

// Every relevé's ID and source-database number, in ID order: the relevés a
// kept output's sample names (relevé IDs) stand for.
std::uint64_t relevesChecksum(const Table& t) {
    std::uint64_t checksum = kChecksumStart;
    // Going by ID and not by column makes the sum independent of the present column order, so
    // sorting the columns alone does not make a table look like another one.
    for (std::int32_t id = 1; id <= t.releveCount; ++id) {
        const std::int32_t column = t.releveColumnById[ix(id)];
        const auto source = static_cast<std::uint32_t>(t.releveNumbers[ix(column)].sourceNumber);
        // The bytes are taken by shifts, lowest first, so the sum is the same whatever the
        // machine's byte order: ID 258 gives the bytes 2, 1, 0, 0.
        char pair[8];
        for (int k = 0; k < 4; ++k) {
            pair[k] = static_cast<char>(static_cast<std::uint32_t>(id) >> (8 * k));
            pair[4 + k] = static_cast<char>(source >> (8 * k));
        }
        checksum = checksumOf(std::string_view(pair, sizeof pair), checksum);
    }
    return checksum;
}

// The output is kept as the engine wrote it; beside it the origin file says
// that its samples are relevé IDs and of which table. All three files are
// written before any is put in place; the old output and its table file go
// first, and the new output goes in place last: an output in the folder
// always stands beside the files of its own run. "" when all is kept, else
// what the user is told.
std::string keepOutput(const AppState& state, const OutsideRunFolder& folder) {
    const fs::path kept = keptTwinspanFolder(state);
    const std::string punPath = (kept / kTwinspanOutputFile).string();
    const std::string tablePath = (kept / kTwinspanTableFile).string();
    std::error_code ec;
    // Whether an earlier output stood here: a failure leaves it or has removed it.
    const bool hadOutput = fs::is_regular_file(punPath, ec);
    // oldGone is false for failures up to the removal of the old output and true for those after
    // it. Where no output stood before, neither sentence is added.
    const auto failed = [&](const std::string& file, const std::string& error, bool oldGone) {
        std::string text = "The output of this TWINSPAN run cannot be kept: " + utf8ToCp1250(file) + ": " + error + ".";
        if (hadOutput)
            text += oldGone ? " The output kept before is removed." : " The output kept before stays as it was.";
        return text;
    };
    const auto notRemoved = [](const std::error_code& e) { return "cannot remove the file (" + e.message() + ")"; };

    fs::create_directories(kept, ec);
    // The error code is tested and not the call's result, which is false also when the folder was
    // already there.
    if (ec) return failed(kept.string(), "cannot make the folder (" + ec.message() + ")", false);
    const auto output = readWholeFile(folder.file(kTwinspanOutputFile));
    if (!output) return failed(folder.file(kTwinspanOutputFile), "cannot read the file", false);
    TwinspanOrigin origin;
    // Size and checksum are taken from the very bytes written below; originBeside compares both to
    // recognise this output again.
    origin.outputBytes = output->size();
    origin.outputChecksum = checksumOf(*output);
    // An empty path is kept as it is: sortAnotherTable words it as a table that was not saved.
    origin.tablePath = state.currentTableFile;
    origin.releves = state.table.releveCount;
    origin.relevesChecksum = relevesChecksum(state.table);
    SafeFileWriter pun(punPath, false);
    SafeFileWriter originFile((kept / kTwinspanOriginFile).string(), false);
    if (!pun.write(*output) || !pun.finish()) return failed(punPath, pun.error(), false);
    if (!originFile.write(twinspanOriginText(origin)) || !originFile.finish())
        return failed(originFile.target(), originFile.error(), false);
    // No table file this time: an older one would not belong to the kept output.
    std::optional<SafeFileWriter> table;
    // A table file that cannot be read does not fail the keeping; table then stays empty and its
    // commit is skipped below.
    if (const auto bytes = readWholeFile(folder.file(kTwinspanTableFile))) {
        table.emplace(tablePath, false);
        if (!table->write(*bytes) || !table->finish()) return failed(tablePath, table->error(), false);
    }

    // remove gives false both for a file that was not there and for a failure, but only a failure
    // sets ec. A first run, with nothing to remove, therefore passes.
    if (!fs::remove(punPath, ec) && ec) return failed(punPath, notRemoved(ec), false);
    if (!fs::remove(tablePath, ec) && ec) return failed(tablePath, notRemoved(ec), true);
    if (!originFile.commit()) return failed(originFile.target(), originFile.error(), true);
    if (table && !table->commit()) return failed(tablePath, table->error(), true);
    if (!pun.commit()) return failed(punPath, pun.error(), true);
    return {};
}

// The origin file beside a chosen output when it describes those very
// bytes; nothing when there is none or it describes another file; false
// when it cannot be read (told).
bool originBeside(Platform& platform, const std::string& path, std::string_view output,
                  std::optional<TwinspanOrigin>& origin) {
    const std::string file = (fs::path(path).parent_path() / kTwinspanOriginFile).string();
    std::error_code ec;
    // A missing origin file is a normal case: origin stays empty and the caller goes on without
    // it.
    if (!fs::exists(file, ec)) return true;
    const auto bytes = readWholeFile(file);
    if (!bytes) {
        tell(platform, "The file " + utf8ToCp1250(file) + " cannot be read.");
        return false;
    }
    const ReadResult<TwinspanOrigin> read = readTwinspanOrigin(*bytes);
    if (!read.ok()) {
        tell(platform, "The file " + utf8ToCp1250(file) + " " + read.error->problem + read.error->where() + ".");
        return false;
    }
    // The size is compared first, so the checksum is worked out only for an output of the right
    // length. On a mismatch origin stays empty and the result is still true, as nothing went
    // wrong.
    if (read.staged->outputBytes == output.size() && read.staged->outputChecksum == checksumOf(output))
        origin = *read.staged;
    return true;
}

// True when the open table is the one the output was made from, or the
// user wants it sorted all the same.
bool sortAnotherTable(const AppState& state, Platform& platform, const TwinspanOrigin& origin, const std::string& name) {
    const Table& t = state.table;
    // All three must agree. The path alone would not do, since the table may have got other
    // relevés since the run; the checksum is worked out last, as it walks the whole table.
    if (sameFile(origin.tablePath, state.currentTableFile) && origin.releves == t.releveCount &&
        origin.relevesChecksum == relevesChecksum(t))
        return true;
    const std::string table = origin.tablePath.empty() ? std::string("a table that was not saved")
                                                       : "the table " + utf8ToCp1250(origin.tablePath);
    const std::string question =
        name + " was made from " + table + " (" + std::to_string(origin.releves) +
        " relev\xE9s), not from the open table. Its samples are relev\xE9 IDs of that table, which may name other "
        "relev\xE9s here.\r\rDo you want to sort the open table by it all the same?";
    return platform.ui.messageBox(question, MsgButtons::YesNo, MsgIcon::Question, kInfoTitle) == MsgResult::Yes;
}

}  // namespace

std::string twinspanProgram(const AppState& state) {
    const std::string& set = settingText(state, Setting::twinspanPath);
    // A setting of blanks alone counts as not set; any other is returned just as stored. When the
    // program's own place is unknown too, the bare engine name is all that is left.
    if (!trimmed(set).empty()) return set;
    if (state.shell.programFile.empty()) return kEngineName;
    return (fs::path(state.shell.programFile).parent_path() / kEngineName).string();
}

std::string keptTwinspanFolder(const AppState& state) { return (fs::path(state.programFolder) / "twinspan").string(); }

NumberField minimumGroupSizeField() { return NumberField("Minimum group size", 2, 10000).wholeOnly(); }

NumberField maximumLevelField() { return NumberField("Maximum level of divisions", 1, 15).wholeOnly(); }

std::string CutLevelBoxes::levelsText() const {
    std::string text;
    for (const std::string& level : levels.texts) {
        // The blank goes before each level but the first, so none is left at the end: 0, 2 and 5
        // give "0 2 5".
        if (!text.empty()) text += ' ';
        text += level;
    }
    return text;
}

std::optional<CutLevelBoxes> readCutLevelBoxes(UserInterface& ui, std::string_view count, std::string_view levels,
                                               std::string_view minimumGroupSize) {
    CutLevelBoxes boxes;
    const std::optional<double> n = acceptNumber(ui, count, cutLevelCountField());
    if (!n) return std::nullopt;
    boxes.count = static_cast<int>(*n);
    // The count has to be taken before this, as it fixes how many levels are expected here.
    boxes.levels = readCutLevels(levels, kCutLevelsBox, boxes.count);
    if (!boxes.levels.ok()) {
        ui.messageBox(boxes.levels.refusal, MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
        return std::nullopt;
    }
    const std::optional<double> group = acceptNumber(ui, minimumGroupSize, minimumGroupSizeField());
    if (!group) return std::nullopt;
    boxes.minimumGroupSize = static_cast<int>(*group);
    return boxes;
}

TwinspanRunAnswers storedTwinspanAnswers(const AppState& state) {
    TwinspanRunAnswers a;
    const auto take = [&state](Setting line, std::string& box) {
        // An empty setting leaves the box with the default that TwinspanRunAnswers starts with.
        if (!settingText(state, line).empty()) box = settingText(state, line);
    };
    take(Setting::twinspanPseudospecies, a.cutLevelCount);
    take(Setting::twinspanCutLevels, a.cutLevels);
    take(Setting::minimumGroupSize, a.minimumGroupSize);
    take(Setting::maximumDivisionLevel, a.maximumLevel);
    return a;
}

namespace {

// What a run needs once its checks have passed: the engine and the answers
// as they are handed to it.
struct CheckedRun {
    std::string program;
    TwinspanRunAnswers answers;
    // The number behind answers.maximumLevel, from which applyOutput derives the separator level.
    int maximumLevel = 0;
};

// The engine and answers when the colour, the boxes, the relevés and the
// program allow a run (told otherwise; result asks for the program when it
// is missing). Boxes that were taken are kept in the settings, unless the
// run is one of the weighted loop's.
std::optional<CheckedRun> checkedRun(AppState& state, Platform& platform, const TwinspanRunParams& params,
                                     TwinspanRunResult& result) {
    const Table& t = state.table;
    // Tested first, so that a colour no column bears is refused before a box is read or stored. A
    // table without relevés is refused here too, as the loop then finds nothing.
    bool anyOfColour = false;
    for (std::int32_t c = 1; c <= t.releveCount && !anyOfColour; ++c)
        anyOfColour = t.releveColours[ix(c)].index == params.colourIndex;
    if (!anyOfColour) {
        tell(platform, "Please select correct relev\xE9 colour.\r\nRelev\xE9 selection is empty!", MsgIcon::Critical,
             "STOP");
        return std::nullopt;
    }
    const TwinspanRunAnswers& typed = params.answers;
    const std::optional<CutLevelBoxes> boxes =
        readCutLevelBoxes(platform.ui, typed.cutLevelCount, typed.cutLevels, typed.minimumGroupSize);
    if (!boxes) return std::nullopt;
    const std::optional<double> level = acceptNumber(platform.ui, typed.maximumLevel, maximumLevelField());
    if (!level) return std::nullopt;
    // Stored once all four boxes are taken but before the limits and the program are tested, so a
    // run refused for a missing engine does not cost the user what was typed.
    if (!params.withinLoop) {
        setSettingText(state, Setting::twinspanPseudospecies, typed.cutLevelCount);
        setSettingText(state, Setting::twinspanCutLevels, typed.cutLevels);
        setSettingText(state, Setting::minimumGroupSize, typed.minimumGroupSize);
        setSettingText(state, Setting::maximumDivisionLevel, typed.maximumLevel);
    }
    // The answers are written anew from the values read, so the engine gets plain whole numbers,
    // while the settings above keep the text as typed.
    CheckedRun run;
    run.maximumLevel = static_cast<int>(*level);
    run.answers.cutLevelCount = std::to_string(boxes->count);
    run.answers.cutLevels = boxes->levelsText();
    run.answers.minimumGroupSize = std::to_string(boxes->minimumGroupSize);
    run.answers.maximumLevel = std::to_string(run.maximumLevel);
    // writeRunFiles meets the same limits again; testing them here refuses the run before
    // params.started is called and before a folder is made.
    if (const std::string refusal = inputLimitRefusal(twinspanInputLimits(t, params.colourIndex)); !refusal.empty()) {
        tell(platform, refusal);
        return std::nullopt;
    }
    run.program = twinspanProgram(state);
    if (!isExecutableFile(run.program)) {
        tell(platform, std::string(kTwinspanNotDefined) + "\r\n(" + run.program + " is no executable program.)",
             MsgIcon::Information);
        // The outcome stays Failed, as for the other refusals; this flag is what sets a missing
        // engine apart for the caller.
        result.askForProgram = true;
        return std::nullopt;
    }
    return run;
}

// The answer and input files in the run's folder; nothing when cancelled
// (result says so) or not written (told).
std::optional<TwinspanInputFile> writeRunFiles(const Table& t, Platform& platform, const TwinspanRunParams& params,
                                               const CheckedRun& checked, const OutsideRunFolder& folder,
                                               TwinspanRunResult& result) {
    {
        // The inner block ends this writer's life before the input file is begun.
        SafeFileWriter answerFile(folder.file(kTwinspanAnswerFile), false);
        if (!answerFile.write(twinspanAnswerText(checked.answers)) || !answerFile.finish() || !answerFile.commit()) {
            tell(platform, "The TWINSPAN answer file could not be written: " + answerFile.error());
            return std::nullopt;
        }
    }
    SafeFileWriter inputFile(folder.file(kTwinspanInputFile), false);
    // The sink writes through a reference to inputFile, so inputFile must be declared before it
    // and outlive it.
    TextSink sink([&inputFile](std::string_view block) { return inputFile.write(block); });
    ProgressScope scope(platform.ui, "TWINSPAN input file");
    TwinspanInputFile input = writeTwinspanInput(t, params.colourIndex, sink, scope.callback());
    switch (input.status) {
        case TwinspanInputFileStatus::Written:
            break;
        // Returning here skips the commit below, so a half-written input file is not put in place.
        case TwinspanInputFileStatus::Cancelled:
            result.outcome = TwinspanOutcome::Cancelled;
            return std::nullopt;
        case TwinspanInputFileStatus::NoReleves:
            return std::nullopt;  // checked before
        case TwinspanInputFileStatus::TooManyReleves:
        case TwinspanInputFileStatus::TooManySpecies:
        case TwinspanInputFileStatus::IdTooLong:
            tell(platform, inputLimitRefusal(input.status));  // checked before
            return std::nullopt;
    }
    // The order counts: flush hands the writer what the sink still holds, finish ends the text,
    // and only then may commit put the file in place. A failure at one step skips those after it.
    if (!sink.flush() || !inputFile.finish() || !inputFile.commit()) {
        tell(platform, "The TWINSPAN input file could not be written: " + inputFile.error());
        return std::nullopt;
    }
    return input;
}

// The engine's output, read only once it has ended and checked whole
// against the input before anything changes; nothing when it fails (told).
std::optional<TwinspanOutput> checkedOutput(Platform& platform, const OutsideRunFolder& folder,
                                            const TwinspanInputFile& input) {
    const auto bytes = readWholeFile(folder.file(kTwinspanOutputFile));
    if (!bytes) {
        tell(platform, "TWINSPAN ended without writing its result file twtwtw.pun.");
        return std::nullopt;
    }
    ReadResult<TwinspanOutput> read = readTwinspanOutput(*bytes);
    if (!read.ok()) {
        tell(platform, "The TWINSPAN result file twtwtw.pun " + read.error->problem + read.error->where() + ".");
        return std::nullopt;
    }
    const TwinspanOutput& output = *read.staged;
    // Both sections are required of a run, even when the species are not to be sorted. When both
    // are missing the message names SPECIES.
    if (!output.hasSpecies || !output.hasSamples) {
        tell(platform, std::string("The TWINSPAN result file twtwtw.pun holds no ") +
                           (output.hasSpecies ? "SAMPLE" : "SPECIES") + " CLASSIFICATION section.");
        return std::nullopt;
    }
    std::string strange = strangeEntry(output.species, input.speciesIds, "species");
    // Looked at only when the species passed, so the user gets one message about the first unknown
    // entry.
    if (strange.empty()) strange = strangeEntry(output.samples, input.sampleIds, "relev\xE9");
    if (!strange.empty()) {
        tell(platform, "The TWINSPAN result file twtwtw.pun " + strange + ".");
        return std::nullopt;
    }
    // output refers to the value moved out here and must not be used after this.
    return std::move(*read.staged);
}

// The columns in the output's order, when it divides the relevés; then the
// undo backup, the separators and the species order as asked.
TwinspanOutcome applyOutput(AppState& state, Platform& platform, const TwinspanRunParams& params,
                            const CheckedRun& checked, const TwinspanOutput& output, const TwinspanInputFile& input) {
    Table& t = state.table;
    const TwinspanColumnCodes codes = twinspanCodesByReleveId(t, output.samples);
    // Finds the first column of the run's colour: colours 2 5 5 with index 5 give column 2.
    // checkedRun has made sure there is one, and the bound keeps the index inside the table.
    std::int32_t blockColumn = 1;
    while (blockColumn < t.releveCount && t.releveColours[ix(blockColumn)].index != params.colourIndex) ++blockColumn;
    const TwinspanColumnOrder ordered = twinspanColumnOrder(codes.codes, t.releveCount, blockColumn);
    // Decided on the planned order, before the backup and the first change, so a run without a
    // division leaves neither an undo step nor a changed table.
    if (!twinspanDivides(coloursInOrder(t, ordered.order), ordered.categories, t.releveCount, params.colourIndex)) {
        if (params.withinLoop) return TwinspanOutcome::NoDivision;
        // sampleIds has an unused slot 0, so its size is one more than the number of relevés: 12
        // relevés give a size of 13.
        tell(platform, "TWINSPAN made no division of the " + std::to_string(input.sampleIds.size() - 1) +
                           " relev\xE9s (minimum group size " + checked.answers.minimumGroupSize +
                           "). The table stays as it was.",
             MsgIcon::Information);
        return TwinspanOutcome::NoDivision;
    }

    if (!params.withinLoop) takeUndoBackup(state);
    if (params.makeSeparators) {
        // Separators have six levels: a deeper maximum level takes the finest.
        changeSeparatorLevel(state, std::min(checked.maximumLevel, 6) - 1);
        switchSeparatorHierarchy(state, true);
    }
    if (params.speciesSorting) installSpeciesOrder(state, twinspanSpeciesOrder(t, output.species), true);
    // ordered was worked out from the present columns, so nothing that moves columns may be put
    // between twinspanColumnOrder and this call.
    installColumns(state, ordered, params.colourIndex, params.makeSeparators);
    return TwinspanOutcome::Applied;
}

}  // namespace

TwinspanRunResult runTwinspan(AppState& state, Platform& platform, const TwinspanRunParams& params) {
    TwinspanRunResult result;
    if (state.outsideProgramRunning) {
        tell(platform, "TWINSPAN is running already.");
        return result;
    }
    // Must come after the test above, or the run would refuse itself. It guards the flag for the
    // rest of the call, whichever return is taken.
    FlagGuard guard(state.outsideProgramRunning);
    const std::optional<CheckedRun> checked = checkedRun(state, platform, params, result);
    if (!checked) return result;
    // The callback is optional, and calling an empty std::function would throw.
    if (params.started) params.started();

    std::string error;
    const auto folder = OutsideRunFolder::make(state, error);
    if (!folder) {
        tell(platform, "No folder for the TWINSPAN run could be made: " + error);
        return result;
    }
    const std::optional<TwinspanInputFile> input = writeRunFiles(state.table, platform, params, *checked, *folder, result);
    if (!input) return result;

    OutsideRunRequest request;
    request.caption = "TWINSPAN";
    request.program = checked->program;
    request.folder = folder->path();
    // The engine reads its answers from standard input, so writeRunFiles must have put this file
    // in place before the start.
    request.stdinFile = folder->file(kTwinspanAnswerFile);
    request.stallTimeout = outsideProgramTimeout(state);
    const OutsideRunResult run = runOutsideProgram(platform, request);
    // A cancel is the user's own choice, so it is reported in the outcome and not by a message.
    if (run.status == OutsideRunStatus::Cancelled) {
        result.outcome = TwinspanOutcome::Cancelled;
        return result;
    }
    if (run.status != OutsideRunStatus::Finished) {
        tell(platform, outsideRunFailureText("TWINSPAN", request, run));
        return result;
    }
    const std::optional<TwinspanOutput> output = checkedOutput(platform, *folder, *input);
    if (!output) return result;
    // Kept before the result is applied, so the origin file describes the table as the engine's
    // input was made from it. An output that divides nothing is kept as well, and a failure here
    // does not stop the classification from being applied.
    const std::string notKept = keepOutput(state, *folder);
    result.outcome = applyOutput(state, platform, params, *checked, *output, *input);
    // Within the weighted loop every division runs again: the loop tells once.
    if (!notKept.empty() && !params.withinLoop) tell(platform, notKept);
    // Passed on in either case, since a run within the loop shows no message about it.
    result.notKept = notKept;
    return result;
}

GuiRequest sortByTwinspanOutput(AppState& state, Platform& platform) {
    if (state.table.releveCount < 1) return {};
    FileDialogRequest request;
    request.title = "OPEN TWINSPAN RESULTING FILE (*.pun)";
    const std::string kept = keptTwinspanFolder(state);
    std::error_code ec;
    // The kept output is offered only when its folder exists; otherwise the dialog gets no file
    // name.
    if (fs::is_directory(kept, ec)) request.fileName = (fs::path(kept) / kTwinspanOutputFile).string();
    request.filter = "TWINSPAN Output File (*.pun)|*.pun|All files (*.*)|*.*";
    const auto path = platform.ui.fileDialog(request);
    if (!path) return {};
    const std::string name = fs::path(*path).filename().string();
    const auto bytes = readWholeFile(*path);
    if (!bytes) {
        tell(platform, "The file " + *path + " cannot be read.");
        return {};
    }
    const ReadResult<TwinspanOutput> read = readTwinspanOutput(*bytes);
    if (!read.ok()) {
        tell(platform, "The file " + name + " " + read.error->problem + read.error->where() + ".");
        return {};
    }
    // Only the samples are needed here, so a file without a species section is taken, unlike the
    // output of a run.
    if (!read.staged->hasSamples) {
        tell(platform, "The file " + name + " holds no SAMPLE CLASSIFICATION section.");
        return {};
    }
    std::optional<TwinspanOrigin> origin;
    if (!originBeside(platform, *path, *bytes, origin)) return {};
    Table& t = state.table;
    const TwinspanOutput& output = *read.staged;
    // The program's own runs name the samples by relevé ID (their origin
    // file says so, an older kept output its first line), outside runs on
    // an exported file by the source-database number.
    const bool byId = origin || output.namesReleveIds;
    const TwinspanColumnCodes codes =
        byId ? twinspanCodesByReleveId(t, output.samples) : twinspanCodesBySourceNumber(t, output.samples);
    const char* names = byId ? " ID" : " number";
    const auto entries = static_cast<std::int64_t>(output.samples.size());
    // This also stops a section without entries, where both counts are 0.
    if (codes.unmatched == entries) {
        tell(platform,
             "No entry of " + name + " matched a relev\xE9" + names + " of the table. The table stays as it was.",
             MsgIcon::Information);
        return {};
    }
    // Asked only once some entry has matched, and before the backup, so a No leaves the table and
    // its undo state alone. Without an origin there is no table to compare with and no question.
    if (origin && !sortAnotherTable(state, platform, *origin, name)) return {};
    takeUndoBackup(state);
    // There is no run colour to go by here: the last column is passed where applyOutput passes the
    // first one of its colour, the separators go by the colour now selected, and they are made
    // without asking.
    installColumns(state, twinspanColumnOrder(codes.codes, t.releveCount, t.releveCount),
                   state.selectors.releveColourIndex, true);
    // Some unmatched entries do not stop the sort, while in a run checkedOutput refuses the whole
    // output for one; the user hears of them after the table is sorted.
    if (codes.unmatched > 0)
        tell(platform,
             std::to_string(codes.unmatched) + " of the " + std::to_string(entries) + " entries of " + name +
                 " matched no relev\xE9" + names + " of the table.",
             MsgIcon::Information);
    return {};
}

}  // namespace kavro

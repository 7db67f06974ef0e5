// The native table file writer: version "ve64" and the side files.

#include <filesystem>

#include "core/app/app_state.h"
#include "core/model/header_files.h"
#include "core/model/tablefile.h"
#include "core/model/tablefile_format.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

// The counterpart of readOccurrenceString. An empty string takes 6 bytes, a zero length and the
// empty type code, with no second length. The reader's minimum size check counts on those 6 bytes.
void writeOccurrenceString(ByteWriter& out, const std::string& cells) {
    out.i32(static_cast<std::int32_t>(cells.size()));
    if (cells.empty()) {
        out.u16(kTypedEmpty);
        return;
    }
    out.u16(kTypedText);
    out.u16(static_cast<std::uint16_t>(cells.size() & 0xFFFF));  // see the layout note in tablefile_format.h
    out.bytes(cells);
}

// An indicator value as its two stored characters: blanks around it removed,
// then cut or padded to 2; a value never set (all code 0) stays two zero bytes.
std::string indicatorField(const IndicatorText& value) {
    // The length is given explicitly because a value that fills all its characters has no
    // terminating zero.
    std::string_view text(value.data(), value.size());
    if (text.find_first_not_of('\0') == std::string_view::npos) return std::string(2, '\0');
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    // Trailing zero bytes had to go first, or trim would not reach the blanks in front of them:
    // '5', ' ', 0, 0 becomes "5 ", then "5", and is padded back to "5 ".
    return leftAlign(trim(text), 2);
}

}  // namespace

// Writes the sections in the order in which parseNativeTable reads them, so the two must be
// changed together. Optional sections are written even when empty. Progress is shown only if both
// progress and ui are given.
void writeNativeTable(const Table& t, const std::vector<std::string>& logLines, ByteWriter& out,
                      ProgressMeter* progress, UserInterface* ui) {
    const std::int32_t R = t.releveCount;
    const std::int32_t S = t.speciesRowCount;
    const auto G = static_cast<std::int32_t>(t.speciesGroups.size());
    const bool meter = progress && ui;
    // One step per pass of the loops below that call step: three over relevés, five over species
    // and one over the groups, whose number is known here.
    if (meter) progress->begin(*ui, 3 * R + 5 * S + G);
    const auto step = [&] {
        if (meter) merak(*progress, *ui);
    };

    out.tag(kWrittenVersion);
    out.tag("0002");
    out.i32(R);
    // The relevé count is stored twice, and the reader refuses a file in which the two differ.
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

    // This tag, unlike "0006", tells the reader that names are 50 bytes wide instead of 38.
    out.tag("A006");
    for (std::int32_t r = 1; r <= S; ++r) {
        step();
        const SpeciesRecord& record = t.speciesRecords[r];
        out.i32(record.number);
        out.fixedText(record.name, 50);
        out.i32(record.id);
        // Entry r of the row-by-ID index, not the row of this record: here r counts as a species
        // ID. The reader skips the field and rebuilds the index.
        out.i32(t.speciesRowById[r]);
    }
    // Species data, separators and native names share one tag, and the reader tells them apart by
    // their order.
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
        // 32 bits wide, as the reader expects for versions after "ve63".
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
        out.typedWhole(static_cast<std::int32_t>(group.members.size()));
        for (const SpeciesGroupMember& member : group.members) {
            out.fixedText(member.name, 38);
            out.typedWhole(member.value);
        }
    }

    // Has to stand directly before "0013", because the reader looks for the optional separators at
    // that point.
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

// Looks for a dot in the file name alone, so "data.v2/plot" becomes "data.v2/plot.ZMB", while
// "plot.1" stays as it is.
std::string withTableExtension(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    if (name.find('.') != std::string::npos) return path;
    return path + ".ZMB";
}

// Writes the table and stages its side files first, then commits the table and after it the side
// files. A failure up to the table's commit returns false with the table still marked as modified.
bool savetabl(AppState& state, Platform& platform, const std::string& path) {
    UserInterface& ui = platform.ui;
    if (fs::path(path).filename().empty()) {
        ui.messageBox("The table could not be saved: the file name \"" + utf8ToCp1250(path) + "\" names no file.",
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        state.tableModified = true;
        return false;
    }
    const std::string target = withTableExtension(path);
    // Shared exit for failures. It returns false so that callers can return its result directly.
    const auto failed = [&](const std::string& reason) {
        state.progress.end(ui);
        state.tableModified = true;
        ui.messageBox("The table could not be saved to " + utf8ToCp1250(target) + ": " + utf8ToCp1250(reason) + ".",
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return false;
    };

    // Its header side files would be written over the table, or removed with it.
    if (sideFileIsTheTable(target, "str") || sideFileIsTheTable(target, "exp"))
        return failed("a table file cannot have the extension of its header side files (.str, .exp)");

    // The editing-steps log exists afterwards, empty when it was missing.
    const std::string logPath = editingLogFile(state);
    auto logText = readWholeFile(logPath);
    if (!logText) {
        // Append mode creates a missing log but does not truncate one that exists and could not be
        // read.
        if (std::FILE* f = std::fopen(logPath.c_str(), "ab")) std::fclose(f);
        logText = std::string();
    }

    SafeFileWriter file(target);
    if (!file.ok()) return failed(file.error());
    ByteWriter out(file.file());
    writeNativeTable(state.table, splitTextLines(*logText), out, &state.progress, &ui);
    // writeNativeTable returns no status, so write errors are picked up here, before the file is
    // finished.
    if (!out.flush()) return failed("writing failed");
    if (!file.finish()) return failed(file.error());

    // Side files: copies of the header work files; a table without header
    // data leaves no side file of an earlier table behind.
    struct Side {
        std::string extension;
        std::string workFile;
        bool present;
    };
    Side sides[] = {{"str", headerStructureWorkFile(state), false}, {"exp", headerDataWorkFile(state), false}};
    WorkFileUpdate structure(sideFilePath(target, "str"), true);
    WorkFileUpdate data(sideFilePath(target, "exp"), true);
    WorkFileUpdate* updates[] = {&structure, &data};
    for (int k = 0; k < 2; ++k) {
        std::error_code ec;
        // The error_code form does not throw; a work file that is missing or cannot be examined
        // counts as not present.
        sides[k].present = fs::is_regular_file(sides[k].workFile, ec);
        // Copies are staged before the table is committed, so a header file that cannot be copied
        // stops the save while that is still possible.
        if (sides[k].present && !updates[k]->copyFrom(sides[k].workFile)) return failed(updates[k]->error());
    }

    if (!file.commit()) return failed(file.error());
    for (int k = 0; k < 2; ++k) {
        if (sides[k].present) {
            updates[k]->commit();
            continue;
        }
        // Without this, stageSideFiles would find the old side file on the next load and attach a
        // foreign header to this table.
        for (const std::string& stale : findSideFileVariants(target, sides[k].extension)) {
            std::error_code ec;
            fs::remove(stale, ec);
        }
    }

    // From here on the state describes the saved file, including any added extension and the
    // written version, even if the table came from an older one.
    state.table.fileReleveCount = state.table.releveCount;
    state.currentTableFile = target;
    state.tableFileVersion = std::string(kWrittenVersion);
    state.headerBackupFile = sideFilePath(target, "exp");
    state.tableModified = false;
    state.progress.end(ui);
    return true;
}

}  // namespace kavro

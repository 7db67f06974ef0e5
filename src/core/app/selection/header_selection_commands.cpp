/*
 * Colours relevé columns by what their header says, either a field read from the header data work
 * file or the short header held in the table. Opening a dialog takes an undo backup and asks for
 * the dialog; the run itself arrives later as a separate call with the dialog's parameters. Header
 * data are read column by column and the hits gathered before colouring, while short headers are
 * tested and coloured in one pass. Both look the header up by relevé id but write the colour by
 * column.
 */
#include "core/app/selection/header_selection_commands.h"

#include <algorithm>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/table/undo_commands.h"
#include "core/app/table/work_files.h"
#include "core/formats/header_data.h"
#include "core/platform/progress.h"
#include "core/selection/like_pattern.h"
#include "core/util/index.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The index is clamped into the palette before it is used, and the clamped value is also the one
// stored in the entry.
ColourEntry releveColourOfIndex(int index) {
    index = std::clamp(index, 0, kPaletteColours - 1);
    return {releveSelectorEntries()[ix(index)].colour, index};
}

}  // namespace

GuiRequest openHeaderColourSelection(AppState& state, Platform&) {
    // This backup is the one that covers the colouring, as colourRelevesByHeader takes none
    // itself.
    takeUndoBackup(state);
    return GuiRequest{.dialog = "HeaderColourDialog"};
}

GuiRequest openShortHeaderSelection(AppState& state, Platform&) {
    takeUndoBackup(state);
    return GuiRequest{.dialog = "ShortHeaderSelectionDialog"};
}

// The checks run from the layout to the field to the pattern, so nothing is read or coloured until
// the request makes sense. The typed value is trimmed for both ways of matching.
HeaderColourResult colourRelevesByHeader(AppState& state, Platform& platform, const HeaderColourParams& params) {
    const HeaderFieldTable& layout = state.headerFieldTable;
    if (layout.fieldCount < 1) return {HeaderColourOutcome::NoFields, 0};
    if (params.field < 1 || params.field > layout.fieldCount) return {HeaderColourOutcome::NoFieldSelected, 0};
    std::optional<LikePattern> pattern;
    const std::string typed = trim(params.value);
    if (params.like) {
        pattern = LikePattern::compile(typed);
        if (!pattern) {
            platform.ui.messageBox("The pattern " + typed + " has a \"[\" without its \"]\": no relev\xE9 was coloured.",
                                   MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
            return {HeaderColourOutcome::BadPattern, 0};
        }
    }
    Table& t = state.table;
    auto data = HeaderDataFile::open(headerDataWorkFile(state));
    // Start counts from 1 within a record, and records follow in id order from id 1. With a stride
    // of 102, id 3 and start 11 the field begins at byte 2 * 102 + 10 = 214.
    const std::int64_t start = layout.fields[ix(params.field)].start;
    const std::int32_t width = std::max(0, layout.fieldLength(params.field));
    // The fallback only fills the variable: when the file did not open, the loop uses blanks and
    // does not read with it.
    const std::int64_t stride = data.ok() ? data.staged->stride() : static_cast<std::int64_t>(layout.recordLength) + 2;
    // Matches are gathered first: a cancelled run colours nothing.
    std::vector<std::int32_t> matched;
    {
        ProgressScope scope(platform.ui, "Relev\xE9 Colour According to Header Data");
        for (std::int32_t c = 1; c <= t.releveCount; ++c) {
            if (!scope.report(c, t.releveCount)) return {HeaderColourOutcome::Cancelled, 0};
            const std::int32_t id = t.releveNumbers[ix(c)].id;
            // A record the file does not hold reads as blanks.
            const std::string value =
                data.ok() && id >= 1 ? data.staged->bytesAt((id - 1) * stride + start - 1, width) : std::string(ix(width), ' ');
            // A null pattern selects the search without LIKE. Blanks standing in for a missing
            // record are matched like a real value, so such a relevé can still be coloured.
            if (headerValueMatches(value, typed, pattern ? &*pattern : nullptr)) matched.push_back(c);
        }
    }
    const ColourEntry colour = releveColourOfIndex(state.selectors.releveColourIndex);
    for (const std::int32_t c : matched) t.releveColours[ix(c)] = colour;
    if (!matched.empty()) state.tableModified = true;
    return {HeaderColourOutcome::Coloured, static_cast<std::int64_t>(matched.size())};
}

NumberField shortHeaderValueField() { return NumberField("Parameters"); }

bool selectByShortHeader(AppState& state, Platform& platform, const ShortHeaderSelectionParams& params) {
    // Stays empty for a text comparison, and that emptiness later picks which shortHeaderSelected
    // is called.
    std::optional<double> number;
    if (params.numerically) {
        number = acceptNumber(platform.ui, params.value, shortHeaderValueField());
        if (!number) return false;
    }
    // Comes after the number check, so a refused value leaves the undo state alone, and before the
    // loop, which colours as it goes.
    takeUndoBackup(state);
    Table& t = state.table;
    const ColourEntry colour = releveColourOfIndex(params.colour);
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        // An id without a short header is compared as empty text, not skipped. The view points
        // into the table without copying, which holds because the loop changes colours and not
        // header values.
        const std::string_view header =
            id >= 1 && ix(id) < t.shortHeaderValues.size() ? std::string_view(t.shortHeaderValues[ix(id)]) : std::string_view();
        const bool selected = number ? shortHeaderSelected(header, *number, params.mode)
                                     : shortHeaderSelected(header, std::string_view(params.value), params.mode);
        if (!selected) continue;
        t.releveColours[ix(c)] = colour;
        state.tableModified = true;
    }
    // True tells that the condition was applied, even if no relevé met it.
    return true;
}

}  // namespace kavro

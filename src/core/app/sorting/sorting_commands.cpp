/*
 * Carries out the sorting and moving commands for species rows and relevé columns. A command
 * typically takes an undo backup, lets an engine compute an Order from the table and then installs
 * it, which moves the parallel arrays together and refreshes the lookup by id. Orders, rows and
 * columns count from 1, and order[p] names the old position that moves to p. LongWork supplies
 * progress and cancelling to the longer commands, and its block ends before a message box appears
 * or the new order is installed. Colours and keys belong to the positions before the move, so they
 * are read first.
 */
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/sorting/sorting_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/app/app_state.h"
#include "core/app/synoptic/fidelity_commands.h"
#include "core/app/table/header_rows.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/formats/header_data.h"
#include "core/formats/side_files.h"
#include "core/app/table/undo_commands.h"
#include "core/app/view/view_commands.h"
#include "core/sorting/criteria/dependence.h"
#include "core/sorting/gather.h"
#include "core/sorting/releve_engines.h"
#include "core/sorting/sort_releves_engine.h"
#include "core/sorting/sort_species_engine.h"
#include "core/sorting/species_engines.h"
#include "core/sorting/criteria/species_statistics.h"
#include "core/util/files.h"
#include "core/util/index.h"
#include "core/util/numtext.h"
#include "core/synoptic/groups.h"

namespace kavro {

using sorting::kAllColours;
using sorting::Order;

namespace {

constexpr const char* kInfoTitle = "Program Info";

// Progress box with Cancel and hourglass of one long command. Each step
// counts one unit of the work; false once the user has cancelled.
class LongWork {
public:
    // Shows the hourglass for as long as the object lives. The total is raised a little to leave
    // room for the steps of the sort itself: 1024 units become 1024 + 2 + 1 = 1027. The lower
    // bound of 1 keeps the total positive.
    LongWork(Platform& platform, const std::string& caption, std::int32_t total)
        : ui_(platform.ui), scope_(platform.ui, caption),
          // The sorts step now and then besides their key building.
          total_(std::max<std::int64_t>(1, static_cast<std::int64_t>(total) + total / 512 + 1)) {
        ui_.setHourglass(true);
    }
    // Being in the destructor, this also ends the hourglass when a command returns early after a
    // cancel.
    ~LongWork() { ui_.setHourglass(false); }
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    bool step() { return scope_.report(++done_, total_); }
    // The pointer leads into this object, so an engine may use it only while the LongWork exists.
    const sorting::SortStep* sortStep() { return &step_; }

private:
    UserInterface& ui_;
    ProgressScope scope_;
    std::int64_t total_;
    std::int64_t done_ = 0;
    // The function captures this, and a copied object would still step the original; that is one
    // reason why copying is deleted.
    sorting::SortStep step_ = [this] { return step(); };
};

// Rearranges slots 1 to order.size() - 1 so that slot p receives the old slot order[p]. With order
// {0, 3, 1, 2} the values a, b, c become c, a, b. Slot 0 and slots beyond the order stay as they
// are. Each position must occur once, because a second use would read an element already moved
// away.
template <class T>
void permute(std::vector<T>& array, const Order& order) {
    // A second array is needed, since writing straight into place would overwrite elements that
    // later positions still have to fetch.
    std::vector<T> moved;
    moved.reserve(order.size());
    for (std::size_t p = 1; p < order.size(); ++p) moved.push_back(std::move(array[ix(order[p])]));
    for (std::size_t p = 1; p < order.size(); ++p) array[p] = std::move(moved[p - 1]);
}

// Makes the lookup from species id to row agree with the records again, so it has to run after
// they have moved. Ids outside the lookup are skipped, and ids without a row keep their old entry.
void rebuildSpeciesRowById(Table& t, std::int32_t rows) {
    for (std::int32_t r = 1; r <= rows; ++r) {
        const std::int32_t id = t.speciesRecords[ix(r)].id;
        if (id >= 1 && ix(id) < t.speciesRowById.size()) t.speciesRowById[ix(id)] = r;
    }
}


// The same lookup for relevés, from id to display column. Nothing is cleared first: only the ids
// found in the columns are written.
void rebuildReleveColumnById(Table& t) {
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        if (id >= 1 && ix(id) < t.releveColumnById.size()) t.releveColumnById[ix(id)] = c;
    }
}

void refuse(Platform& platform, const char* text) {
    platform.ui.messageBox(text, MsgButtons::Ok, MsgIcon::Information, kInfoTitle);
}

// The key follows the type of synoptic table on view; every value other than 1 to 3 sorts by the
// relevés themselves.
sorting::SpeciesKeyKind speciesKeyKind(int synopticType) {
    switch (synopticType) {
    case 1: return sorting::SpeciesKeyKind::PercentageConstancy;
    case 2: return sorting::SpeciesKeyKind::CategoricalConstancy;
    case 3: return sorting::SpeciesKeyKind::AbsoluteConstancy;
    default: return sorting::SpeciesKeyKind::Releves;
    }
}

// Group numbers of the positions 1..n from the separators that count; with
// the hierarchy on, separators above the level are deleted.
void numberGroups(AppState& state) {
    Table& t = state.table;
    const GroupCut cut{state.selectors.separatorHierarchy, state.currentSeparatorLevel()};
    for (std::int32_t c = 1; c <= t.releveCount; ++c) {
        std::int16_t& level = t.releveSeparatorLevels[ix(c)];
        // Deletes the separator from the table itself, not just for this numbering. Level 0 means
        // no separator and needs no test.
        if (level > 0 && !cut.cuts(level)) level = 0;
    }
    // This form stores the numbers in the table, where moveInGroups picks them up.
    numberReleveGroups(t, cut);
}

// Colours in the present column order; a list taken before a move no longer fits the columns after
// it.
std::vector<std::int32_t> releveColours(const Table& t) { return sorting::releveColumnColours(t, t.releveCount); }

}  // namespace

// ---- Installing orders ----

void installSpeciesOrder(AppState& state, const Order& order, bool withSeparators) {
    Table& t = state.table;
    // A new order of the rows is what a save writes: the table is changed.
    if (orderMovesAnything(order)) state.tableModified = true;
    // These arrays are parallel, one slot for each row, and must all follow the same order, or a
    // species would end up with the colour or data of another.
    permute(t.speciesRecords, order);
    permute(t.speciesColours, order);
    permute(t.speciesLayers, order);
    permute(t.speciesFrequencies, order);
    permute(t.speciesDataTexts, order);
    // Without this the separator levels stay at their row numbers while the species move past
    // them.
    if (withSeparators) permute(t.speciesSeparatorLevels, order);
    // The order has an unused slot 0, so 11 entries stand for 10 rows. An empty order gives -1,
    // and the loop does nothing.
    rebuildSpeciesRowById(t, static_cast<std::int32_t>(order.size()) - 1);
}


// ---- Sort Species and Sort Relevés ----

bool sortSpecies(AppState& state, const SortSpeciesParams& params, Platform& platform) {
    // The backup comes before the sort, so it is taken even when the sort is then refused.
    takeUndoBackup(state);
    sorting::SortSpeciesOptions options;
    options.speciesColour = params.speciesColour;
    options.releveColour = params.releveColour;
    options.keys = speciesKeyKind(state.view.synopticTableType);
    // The layer can lead the sorting only while a layer view is on; otherwise the user's choice is
    // ignored.
    options.layerFirst = state.view.layerViewMode != 0 && params.layerAsMainCriterion;
    sorting::SortResult result;
    {
        // The inner block closes the progress box and hourglass before a refusal message can
        // appear.
        LongWork work(platform, "Sort Species", state.table.releveCount);
        result = sorting::sortSpeciesOrder(state.table, options, work.sortStep());
    }
    if (result.refusal == sorting::SortRefusal::NoSpecies) refuse(platform, kNoSpeciesOfColour);
    if (result.refusal == sorting::SortRefusal::NoReleves) refuse(platform, kNoRelevesOfColour);
    // Covers every refusal, including those without a message above. The rows keep their order,
    // and the caller learns from false that nothing was sorted.
    if (result.refusal != sorting::SortRefusal::None) {
        rebuildHeaderRows(state);
        return false;
    }
    installSpeciesOrder(state, result.order, true);
    rebuildReleveColumnById(state.table);
    return true;
}

// Same course as sortSpecies, but for columns: backup, order, message on refusal, then
// installation. Species and relevé colours both limit what the engine looks at.
bool sortReleves(AppState& state, const SortRelevesParams& params, Platform& platform) {
    takeUndoBackup(state);
    sorting::SortRelevesOptions options;
    options.releveColour = params.releveColour;
    options.speciesColour = params.speciesColour;
    options.countOnly = params.countOnly;
    sorting::SortResult result;
    {
        LongWork work(platform, "Sort Relev\xE9s", state.table.releveCount);
        result = sorting::sortRelevesOrder(state.table, options, work.sortStep());
    }
    if (result.refusal == sorting::SortRefusal::NoSpecies) refuse(platform, kNoSpeciesOfColour);
    if (result.refusal == sorting::SortRefusal::NoReleves) refuse(platform, kNoRelevesOfColour);
    if (result.refusal != sorting::SortRefusal::None) {
        rebuildHeaderRows(state);
        return false;
    }
    // Carries the attributes of the relevés but leaves the separators at their column positions.
    installReleveOrder(state, result.order, ColumnCarry::Attributes);
    return true;
}

// ---- Moves ----

void moveSpecies(AppState& state, bool upwards) {
    takeUndoBackup(state);
    Table& t = state.table;
    const std::int32_t n = t.shownSpeciesCount;
    // Colours are read by row before the move, and the order is derived from them; both would be
    // wrong for the rows afterwards.
    const std::vector<std::int32_t> colours = sorting::speciesRowColours(t, n);
    const std::int32_t colour = state.selectors.speciesColourIndex;
    const Order order = upwards ? sorting::gatherAtFirst(colours, n, colour) : sorting::gatherAtLast(colours, n, colour);
    // Separator lines between species stay at their row positions.
    installSpeciesOrder(state, order, false);
    makeFirstSpeciesRowCurrent(state);
}

// Takes no undo backup itself, as moveReleves has already done so; another caller has to take its
// own. The separators travel with the columns here, unlike in the moves within groups.
void moveRelevesOfColourLeft(AppState& state, std::int32_t colour) {
    const Table& t = state.table;
    installReleveOrder(state, sorting::gatherAtFirst(releveColours(t), t.releveCount, colour), ColumnCarry::WithSeparators);
}

void moveRelevesOfColourRight(AppState& state, std::int32_t colour) {
    const Table& t = state.table;
    installReleveOrder(state, sorting::gatherAtLast(releveColours(t), t.releveCount, colour), ColumnCarry::WithSeparators);
}

namespace {

void moveInGroups(AppState& state, std::int32_t colour, bool toLeft) {
    // Must come first, because gatherInGroups reads the group numbers this stores. It also deletes
    // separators that do not count at the present level.
    numberGroups(state);
    const Table& t = state.table;
    const Order order = sorting::gatherInGroups(releveColours(t), t.releveGroupNumbers, t.releveCount, colour, toLeft);
    // The relevés stay in their groups, so separators and group numbers keep their positions.
    installReleveOrder(state, order, ColumnCarry::Attributes);
}

}  // namespace

void moveRelevesOfColourLeftInGroups(AppState& state, std::int32_t colour) { moveInGroups(state, colour, true); }
void moveRelevesOfColourRightInGroups(AppState& state, std::int32_t colour) { moveInGroups(state, colour, false); }

// One backup covers whichever move follows. The colour is the one selected for relevés.
void moveReleves(AppState& state, ReleveMove move) {
    takeUndoBackup(state);
    const std::int32_t colour = state.selectors.releveColourIndex;
    switch (move) {
    case ReleveMove::Left: moveRelevesOfColourLeft(state, colour); break;
    case ReleveMove::Right: moveRelevesOfColourRight(state, colour); break;
    case ReleveMove::LeftInGroups: moveRelevesOfColourLeftInGroups(state, colour); break;
    case ReleveMove::RightInGroups: moveRelevesOfColourRightInGroups(state, colour); break;
    }
}

void toggleMoveToEnd(AppState& state) {
    // Switching off keeps the backup of the last press, so Undo still takes it back.
    if (state.shell.moveToEndMode == 1) {
        state.shell.moveToEndMode = 0;
        return;
    }
    // Taken when the mode is switched on, before any column is clicked.
    takeUndoBackup(state);
    state.shell.moveToEndMode = 1;
}

// Puts one column last and closes the gap: with 5 columns, column 2 gives the order {0, 1, 3, 4,
// 5, 2}. Every successful move takes its own backup.
bool moveReleveToEnd(AppState& state, std::int32_t column) {
    const Table& t = state.table;
    // The last column is already at the end, so it is refused along with numbers outside the
    // table, and no backup is made.
    if (column < 1 || column >= t.releveCount) return false;
    takeUndoBackup(state);
    Order order;
    order.reserve(ix(t.releveCount) + 1);
    // Fills slot 0, which no column uses, so that positions start at 1.
    order.push_back(0);
    for (std::int32_t c = 1; c <= t.releveCount; ++c)
        if (c != column) order.push_back(c);
    order.push_back(column);
    installReleveOrder(state, order, ColumnCarry::WithSeparators);
    return true;
}

// ---- Sort Short Headers ----

void sortShortHeaders(AppState& state, bool numerically, int menuIndex, Platform& platform) {
    takeUndoBackup(state);
    const Table& t = state.table;
    const std::int32_t n = t.releveCount;
    // Menu index 0 sorts only the selected relevé colour; any other index sorts all relevés.
    const int colour = menuIndex != 0 ? kAllColours : state.selectors.releveColourIndex;
    const std::vector<std::int32_t> colours = releveColours(t);
    // Short headers are stored by relevé id, so the column is translated first. An id out of range
    // counts as an empty header.
    const auto shortHeader = [&](std::int32_t c) -> std::string_view {
        const std::int32_t id = t.releveNumbers[ix(c)].id;
        return id >= 1 && ix(id) < t.shortHeaderValues.size() ? std::string_view(t.shortHeaderValues[ix(id)]) : "";
    };
    Order order;
    {
        LongWork work(platform, "Sort Short Headers", n);
        if (numerically) {
            // The engine puts the largest first: negated numbers give ascending order.
            std::vector<double> keys(ix(n) + 1, 0.0);
            // Headers 12 and 3 become -12 and -3; with the largest first, -3 leads and the result
            // is 3, 12.
            for (std::int32_t c = 1; c <= n; ++c) keys[ix(c)] = -sorting::leadingNumber(shortHeader(c));
            order = sorting::columnsByNumbersDescending(keys, colours, n, colour, work.sortStep());
        } else {
            sorting::FixedKeys keys(n, sorting::kKeyWidth);
            for (std::int32_t c = 1; c <= n; ++c) keys.set(c, shortHeader(c));
            order = sorting::columnsByKeyTextsFiltered(keys, colours, n, colour, work.sortStep());
        }
    }
    // An empty order has nothing to install; the columns stay, and only the header rows are built
    // anew.
    if (order.empty()) {
        rebuildHeaderRows(state);
        return;
    }
    installReleveOrder(state, order, ColumnCarry::Attributes);
}

// ---- Sort Relevés by Header Data ----

HeaderFieldChoice headerFieldChoice(const AppState& state) {
    HeaderFieldChoice choice;
    const HeaderFieldTable& h = state.headerFieldTable;
    for (std::int32_t k = 1; k <= h.fieldCount && ix(k) < h.fields.size(); ++k) {
        choice.names.push_back(h.fields[ix(k)].name);
        // The first field whose name begins with "Syntax" wins, and later ones do not replace it.
        // The result is a field number from 1, with 0 for none, whereas names starts at index 0.
        if (choice.preselected == 0 && h.fields[ix(k)].name.compare(0, 6, "Syntax") == 0) choice.preselected = k;
    }
    return choice;
}

std::int32_t headerFieldLength(const AppState& state, std::int32_t field) {
    return state.headerFieldTable.fieldLength(field);
}

namespace {

// Reads one field of every relevé shown, in column order; nothing (after
// telling the user which record) when a record cannot be read.
std::optional<std::vector<std::string>> readFieldOfColumns(AppState& state, std::int32_t field, Platform& platform) {
    const HeaderFieldTable& h = state.headerFieldTable;
    const Table& t = state.table;
    // The records at the file's own stride, whatever line end it was written with.
    const auto file = HeaderDataFile::open(headerDataWorkFile(state));
    if (!file.ok()) {
        platform.ui.messageBox("The header data file cannot be read!!!", MsgButtons::Ok, MsgIcon::Exclamation,
                               kInfoTitle);
        return std::nullopt;
    }
    const HeaderDataFile& data = *file.staged;
    const std::int32_t length = h.fieldLength(field);
    const std::int64_t start = h.fields[ix(field)].start;
    std::vector<std::string> values(ix(t.releveCount) + 1);
    // Sized once for the field and reused for each record; a negative length gives an empty buffer
    // here and is rejected in the loop.
    std::string buffer(ix(std::max<std::int32_t>(length, 0)), ' ');
    std::int32_t failed = 0;
    {
        LongWork work(platform, "Sort Relev\xE9s by Header Data", t.releveCount);
        for (std::int32_t c = 1; c <= t.releveCount && failed == 0; ++c) {
            // A cancel returns nothing and shows no message, unlike a read error.
            if (!work.step()) return std::nullopt;
            const std::int32_t id = t.releveNumbers[ix(c)].id;
            // Ids and field starts both count from 1, file offsets from 0. With a stride of 200,
            // id 3 and start 11 the offset is 200 * 2 + 10 = 410.
            const std::int64_t offset = data.stride() * (id - 1) + start - 1;
            if (length < 0 || offset + length > data.size() || !data.readBytes(offset, buffer.data(), buffer.size())) {
                // The id is only remembered here; the message follows once the progress box is
                // closed.
                failed = id;
                break;
            }
            values[ix(c)] = buffer;
        }
    }
    if (failed != 0) {
        platform.ui.messageBox("The header data of relev\xE9 " + std::to_string(failed) + " cannot be read!!!",
                               MsgButtons::Ok, MsgIcon::Exclamation, kInfoTitle);
        return std::nullopt;
    }
    return values;
}

}  // namespace

// The upper limit is at least 1, so a field of length 0 still gives the valid range 1 to 1.
NumberField headerSortLengthField(const AppState& state, std::int32_t field) {
    return NumberField("Length", 1, std::max(1, headerFieldLength(state, field))).wholeOnly();
}

// Reads one header field for every column and uses it for sorting, for separators, for short
// headers or for several of these. result.done becomes true only at the end, so each early return
// reports that nothing was carried out.
HeaderSortResult sortByHeaderData(AppState& state, const HeaderSortParams& params, Platform& platform) {
    HeaderSortResult result;
    const HeaderFieldTable& h = state.headerFieldTable;
    if (h.fieldCount < 1) return result;
    if (params.field < 1 || params.field > h.fieldCount) {
        // A field number outside the table changes nothing, yet an undo backup is still taken.
        takeUndoBackup(state);
        return result;
    }
    // Only separators and short headers count characters.
    std::optional<double> length = 6;
    // Only in these cases is the length checked; if it is not accepted, the command ends before
    // the file is read. Otherwise the 6 set above stands.
    if (params.separators || params.toShortHeaders) {
        length = acceptNumber(platform.ui, params.length, headerSortLengthField(state, params.field));
        if (!length) return result;
    }
    // Every record is read before anything changes.
    const auto fields = readFieldOfColumns(state, params.field, platform);
    if (!fields) return result;
    takeUndoBackup(state);
    result.fieldName = h.fields[ix(params.field)].name;

    Table& t = state.table;
    const std::int32_t n = t.releveCount;
    std::vector<std::string> keys(ix(n) + 1);
    // At most the first 25 characters count for the comparison, without trailing blanks.
    for (std::int32_t c = 1; c <= n; ++c) keys[ix(c)] = trimRight(std::string_view((*fields)[ix(c)]).substr(0, 25));
    if (params.sort) {
        sorting::FixedKeys fixed(n, sorting::kKeyWidth);
        for (std::int32_t c = 1; c <= n; ++c) fixed.set(c, keys[ix(c)]);
        const Order order = sorting::columnsByKeyTexts(fixed, n);
        installReleveOrder(state, order, ColumnCarry::Attributes);
        // The columns have moved, so the keys are put into the same order; from here on keys[c]
        // belongs to column c again, which prefix and the returned result rely on.
        keys = sorting::inOrder(keys, order);
    }
    // Short headers and separators use at most 6 characters: a length of 4 stays 4, a length of 20
    // becomes 6.
    const std::int32_t width = *length <= 6 ? static_cast<std::int32_t>(*length) : 6;
    const auto prefix = [&](std::int32_t c) { return sorting::key50(keys[ix(c)]).substr(0, ix(width)); };
    if (params.toShortHeaders) {
        // Every short header is emptied first, so a text without a matching column does not
        // survive from an earlier command.
        std::fill(t.shortHeaderValues.begin(), t.shortHeaderValues.end(), std::string());
        for (std::int32_t c = 1; c <= n; ++c) {
            const std::int32_t id = t.releveNumbers[ix(c)].id;
            if (id >= 1 && ix(id) < t.shortHeaderValues.size()) t.shortHeaderValues[ix(id)] = trim(prefix(c));
            // After a sort the old separators no longer divide what they did before. Without a
            // sort they stay, unless the next block removes them.
            if (params.sort) t.releveSeparatorLevels[ix(c)] = 0;
        }
    }
    // Skipped only when short headers are wanted without separators. In every other case the old
    // separators go, even if no new ones are set.
    if (!params.toShortHeaders || params.separators) {
        for (std::int32_t c = 1; c <= n; ++c) t.releveSeparatorLevels[ix(c)] = 0;
        // A separator belongs to the column on its left: prefixes A, A, B put level 1 on column 2.
        // The comparison starts at column 2 because column 1 has no left neighbour.
        if (params.separators)
            for (std::int32_t c = 2; c <= n; ++c)
                if (prefix(c) != prefix(c - 1)) t.releveSeparatorLevels[ix(c - 1)] = 1;
    }
    // Short headers the user did not ask to change keep their values.
    rebuildHeaderRows(state);
    state.tableModified = true;
    result.done = true;
    result.keys = std::move(keys);
    return result;
}

// ---- Dependence Sorting ----

std::string dependenceEstimate(const AppState& state, int speciesColour) {
    // The test below is written as a negation so that a result that is not a number also gives an
    // empty text.
    const double seconds = sorting::dependenceEstimateSeconds(state.table, speciesColour, fidelitySettings(state));
    // Nothing to value, nothing to say; else whole seconds, rounded up.
    if (!(seconds > 0)) return "";
    return sorting::clockText(std::max(1.0, std::ceil(seconds)));
}

bool dependenceSorting(AppState& state, const DependenceParams& params, Platform& platform) {
    // Without relevés there is nothing to compute, so the command ends before a backup is made.
    if (state.table.releveCount < 1) return false;
    takeUndoBackup(state);
    sorting::DependenceOptions options;
    options.speciesColour = params.speciesColour;
    options.averaged = params.averaged;
    options.minFrequency = params.minFrequency;
    sorting::DependenceResult result;
    {
        LongWork work(platform, "Dependence Sorting", state.table.shownSpeciesCount);
        result = sorting::dependenceValues(state.table, options, fidelitySettings(state), work.sortStep());
    }
    // Up to here only the backup has been made; a cancelled run leaves texts and row order alone.
    if (result.cancelled) return false;
    Table& t = state.table;
    const std::int32_t n = t.shownSpeciesCount;
    // The codes are written at the old rows before the order is installed, because
    // installSpeciesOrder moves the data texts along with their species. Rows not taking part get
    // three blanks.
    for (std::int32_t r = 1; r <= n; ++r)
        t.speciesDataTexts[ix(r)] = result.taking[ix(r)] ? sorting::dependenceCode(result.values[ix(r)]) : "   ";
    installSpeciesOrder(state, sorting::dependenceOrder(result, t, params.speciesColour), true);
    // The first row becomes current, or 0 when no species is shown.
    state.view.currentSpeciesRow = n > 0 ? 1 : 0;
    return true;
}

// ---- Species by name, median cover, richness, species data ----

void sortSpeciesAlphabetically(AppState& state, int menuIndex) {
    // Menu index 9 sorts all species; any other index sorts only the selected colour.
    const int colour = menuIndex == 9 ? kAllColours : state.selectors.speciesColourIndex;
    takeUndoBackup(state);
    const Table& t = state.table;
    installSpeciesOrder(state, sorting::rowsByName(t, t.shownSpeciesCount, colour), true);
    state.view.currentSpeciesRow = t.shownSpeciesCount > 0 ? 1 : 0;
}

namespace {

// Shared course of the sorts by a computed number: keyOf is asked once for each row, and the rows
// are then ordered by the largest key first.
template <class KeyOf>
void sortSpeciesByNumbers(AppState& state, int menuIndex, Platform& platform, const char* caption, KeyOf keyOf) {
    const Table& t = state.table;
    if (t.releveCount == 0) return;
    takeUndoBackup(state);
    const std::int32_t n = t.shownSpeciesCount;
    std::vector<double> keys(ix(n) + 1, 0.0);
    {
        LongWork work(platform, caption, n);
        for (std::int32_t r = 1; r <= n; ++r) {
            // A cancel leaves the rows as they were, since the order is installed only after all
            // keys exist. The backup has already been taken by then.
            if (!work.step()) return;
            keys[ix(r)] = keyOf(r);
        }
    }
    // Menu indices below 8 limit the sort to the selected colour, and those from 8 on take all
    // species.
    const int colour = menuIndex < 8 ? state.selectors.speciesColourIndex : kAllColours;
    installSpeciesOrder(state, sorting::rowsByNumbersDescending(keys, sorting::speciesRowColours(t, n), n, colour), true);
}

}  // namespace

void sortSpeciesByMedianCover(AppState& state, int menuIndex, Platform& platform) {
    const Table& t = state.table;
    sortSpeciesByNumbers(state, menuIndex, platform, "Sort Species by Median Cover",
                         [&](std::int32_t r) { return sorting::medianCoverKey(t, r); });
}

void sortSpeciesByRichness(AppState& state, int menuIndex, Platform& platform) {
    const Table& t = state.table;
    // Declared outside the key function so that the same working memory serves all rows instead of
    // being set up for each one.
    sorting::RichnessScratch scratch;
    sortSpeciesByNumbers(state, menuIndex, platform, "Sort Species by Average Vegetation Richness",
                         [&](std::int32_t r) { return sorting::richnessKey(t, r, scratch); });
}

void sortSpeciesBySpeciesData(AppState& state, const SpeciesDataSortParams& params) {
    takeUndoBackup(state);
    const Table& t = state.table;
    const std::int32_t n = t.shownSpeciesCount;
    const int colour = params.allSpecies ? kAllColours : state.selectors.speciesColourIndex;
    const std::vector<std::int32_t> colours = sorting::speciesRowColours(t, n);
    Order order;
    if (params.numerically) {
        std::vector<double> keys(ix(n) + 1, 0.0);
        // Sorts by the number at the start of the text, and the engine handles the direction, so
        // no sign is turned as in sortShortHeaders.
        for (std::int32_t r = 1; r <= n; ++r) keys[ix(r)] = sorting::leadingNumber(t.speciesDataTexts[ix(r)]);
        order = sorting::rowsBySpeciesDataNumbers(keys, colours, n, colour, params.descending);
    } else {
        // All species in descending order compare the texts without their outer blanks.
        const bool trimmed = params.allSpecies && params.descending;
        sorting::FixedKeys keys(n, sorting::kKeyWidth);
        for (std::int32_t r = 1; r <= n; ++r) {
            const std::string& text = t.speciesDataTexts[ix(r)];
            // Leading blanks count in the comparison unless the texts are trimmed: " b" and "b"
            // are equal keys only in the trimmed case.
            keys.set(r, trimmed ? trim(text) : text);
        }
        order = sorting::rowsBySpeciesDataTexts(keys, colours, n, colour, params.descending);
    }
    installSpeciesOrder(state, order, true);
    // The current row is chosen after the move, because the species have changed places.
    makeFirstSpeciesRowCurrent(state);
}

}  // namespace kavro

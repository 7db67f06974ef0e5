// File > Import > Species Groups from ZMB File: the species groups of another
// table file (native or old text) are added after the table's own.

#include <optional>

#include "core/app/app_state.h"
#include "core/model/tablefile.h"
#include "core/model/tablefile_format.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// The groups after the last "0011", typed count, "0012" of the file; nothing
// when it has no such place. Throws FormatError when the groups found there
// are malformed.
std::optional<std::vector<SpeciesGroup>> findNativeGroups(std::string_view bytes) {
    if (bytes.size() < 11) return std::nullopt;
    std::size_t from = bytes.size() - 11;
    for (;;) {
        const std::size_t at = bytes.rfind("0011", from);
        if (at == std::string_view::npos) return std::nullopt;
        ByteReader in(bytes);
        in.seek(at + 4);
        std::int32_t count = 0;
        bool found = false;
        try {
            count = readTypedWhole(in, "species group count");
            found = in.tag("the species groups") == "0012";
        } catch (const FormatError&) {
            found = false;  // not the group section: search on
        }
        if (found) return readSpeciesGroupRecords(in, count);
        if (at == 0) return std::nullopt;
        from = at - 1;
    }
}

}  // namespace

LoadStatus importSpeciesGroups(AppState& state, Platform& platform, const std::string& path) {
    UserInterface& ui = platform.ui;
    if (path.size() <= 3) return LoadStatus::Failed;
    const auto bytes = readWholeFile(path);
    const bool native = bytes && bytes->size() >= 4 && isNativeVersionTag(std::string_view(*bytes).substr(0, 4));
    std::vector<SpeciesGroup> found;
    ui.setHourglass(true);
    if (!bytes) {
        ui.setHourglass(false);
        showOldTextError(ui, path, OldTextError{OldTextError::NotATable, "the file cannot be opened"});
        return LoadStatus::Failed;
    }
    if (native) {
        try {
            auto groups = findNativeGroups(*bytes);
            // A native file without the group sections adds nothing, without a message.
            if (groups) found = std::move(*groups);
        } catch (const FormatError& error) {
            ui.setHourglass(false);
            showReadError(ui, path, error.problem);
            return LoadStatus::Failed;
        }
    } else {
        try {
            found = readOldTextGroups(*bytes, state.progress, ui, static_cast<std::int32_t>(state.table.speciesGroups.size()));
        } catch (const OldTextError& error) {
            state.progress.end(ui);
            ui.setHourglass(false);
            showOldTextError(ui, path, error);
            return LoadStatus::Failed;
        }
        state.progress.end(ui);
    }
    ui.setHourglass(false);

    std::vector<SpeciesGroup>& groups = state.table.speciesGroups;
    if (groups.size() + found.size() > static_cast<std::size_t>(kMaxSpeciesGroups)) {
        ui.messageBox("The file " + utf8ToCp1250(path) + " holds " + std::to_string(found.size()) +
                          " species groups; with the " + std::to_string(groups.size()) +
                          " groups of the table that is more than " + std::to_string(kMaxSpeciesGroups) +
                          ". No group was added.",
                      MsgButtons::Ok, MsgIcon::Critical, "Program Info");
        return LoadStatus::Failed;
    }
    if (!found.empty()) state.tableModified = true;
    for (SpeciesGroup& group : found) groups.push_back(std::move(group));
    return LoadStatus::Loaded;
}

}  // namespace kavro

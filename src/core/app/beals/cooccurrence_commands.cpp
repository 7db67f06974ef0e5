/*
 * Turns the current species row and a choice of relevés into an association result for the
 * returned request, or into a message or an empty request when there is no result to show.
 */
#include "core/app/beals/cooccurrence_commands.h"

#include <algorithm>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/beals/cooccurrence.h"
#include "core/util/numtext.h"

namespace kavro {

GuiRequest coOccurrenceMenuOpened(AppState& state, Platform&) {
    // The ampersand makes the first letter of the colour name the access key.
    state.shell.menuItems["coobar(0)"].caption = "&" + releveColourCaps(state);
    return {};
}

GuiRequest showCoOccurringSpecies(AppState& state, Platform& platform, int choice) {
    Table& t = state.table;
    // Has to come before the clamp: with no shown species the upper bound 0 would lie below the
    // lower bound 1, which std::clamp does not allow.
    if (t.shownSpeciesCount < 1) return {};
    state.view.currentSpeciesRow = std::clamp(state.view.currentSpeciesRow, 1, t.shownSpeciesCount);
    const std::string& name = t.speciesRecords[static_cast<std::size_t>(state.view.currentSpeciesRow)].name;
    // The name is cut to 25 characters before it is trimmed, so blanks at the cut do not reach the
    // menu. Both captions are set before the computation and stay when it is refused or cancelled.
    const std::string caption = "&of Species " + trim(name.substr(0, 25)) + " for Relev\xE9s";
    state.shell.menuItems["coodruh"].caption = caption;
    state.shell.menuItems["zavidruh"].caption = caption;

    beals::CoOccurrenceOutcome outcome;
    {
        ProgressScope scope(platform.ui, "Co-occurring Species");
        outcome = beals::coOccurringSpecies(t, state.view.currentSpeciesRow, choice, scope.callback());
    }
    // None is the one case that goes on to the result; the others return an empty request.
    switch (outcome.refusal) {
        case beals::CoOccurrenceRefusal::NoneWithSpecies:
            platform.ui.messageBox("Minimum number of relev\xE9s with " + name + " must be higher than 0!!!",
                                   MsgButtons::Ok, MsgIcon::Information, "KAVRO");
            return {};
        case beals::CoOccurrenceRefusal::AllWithSpecies:
            platform.ui.messageBox("Maximum number of relev\xE9s with " + name +
                                       " must be by 1 lower than the number of relev\xE9s in the colour group!!!",
                                   MsgButtons::Ok, MsgIcon::Information, "KAVRO");
            return {};
        case beals::CoOccurrenceRefusal::Cancelled: return {};
        case beals::CoOccurrenceRefusal::None: break;
    }
    GuiRequest request;
    request.association = std::move(outcome.result);
    return request;
}

}  // namespace kavro

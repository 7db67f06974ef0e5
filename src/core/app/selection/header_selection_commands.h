#pragma once
// Head > Relevé Colour According to the Head and Head > Short Header
// Selection: the menu commands (undo backup, modeless dialog) and one run
// of each dialog.

#include <cstdint>
#include <optional>
#include <string>

#include "core/app/command.h"
#include "core/platform/number_entry.h"
#include "core/platform/platform.h"
#include "core/selection/releve_matching.h"

namespace kavro {

struct AppState;

// "relecolo", "shhesele".
GuiRequest openHeaderColourSelection(AppState& state, Platform& platform);
GuiRequest openShortHeaderSelection(AppState& state, Platform& platform);

struct HeaderColourParams {
    std::int32_t field = 0;  // 1..n; 0 when no field is selected
    std::string value;
    bool like = true;        // "Function LIKE", else "Function InStr"
};
enum class HeaderColourOutcome { Coloured, NoFields, NoFieldSelected, BadPattern, Cancelled };
struct HeaderColourResult {
    HeaderColourOutcome outcome = HeaderColourOutcome::Coloured;
    std::int64_t matched = 0;
};
// Colours, in the relevé selector's colour, the relevés whose header field
// matches. A pattern with an unclosed "[" is told once and colours nothing.
HeaderColourResult colourRelevesByHeader(AppState& state, Platform& platform, const HeaderColourParams& params);

struct ShortHeaderSelectionParams {
    std::int32_t colour = 0;  // index 0..7
    bool numerically = true;
    Comparison mode = Comparison::Equal;
    std::string value;
};
// The value box of a numerical selection: any number.
NumberField shortHeaderValueField();
// Undo backup, then the relevés whose short header satisfies the condition
// take the colour. Numerically, a value that is no number is refused (one
// message naming the box) and nothing changes; false then.
bool selectByShortHeader(AppState& state, Platform& platform, const ShortHeaderSelectionParams& params);

}  // namespace kavro

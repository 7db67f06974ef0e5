#pragma once
// What a canvas bar moved by the user changes besides its own value; a value
// the program writes raises none of these. The window redraws after the
// species bar, after the field-text bar and, in the extended head only,
// after the second vertical bar (in the Matching view its position shows at
// the next redraw).

namespace kavro {

struct AppState;

// The vertical table bar: the first row shown becomes the current species.
// Nothing in the extended head, where the bar is hidden.
void speciesBarMoved(AppState& state);

// The second vertical bar: the relevé bar takes its value; in the extended
// head the first relevé listed becomes the pointer row and the current relevé.
void secondVerticalBarMoved(AppState& state);

}  // namespace kavro

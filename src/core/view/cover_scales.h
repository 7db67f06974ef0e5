#pragma once
// Cover scales: which symbol the canvas draws for each cover code.

#include <array>
#include <string>
#include <string_view>

namespace kavro {

// Symbol drawn for each cover code 0..255 (161..255 are covers of 1..95 %).
using DisplaySymbols = std::array<std::string, 256>;
// The 95 boxes of the user-defined scale dialog, box i - 1 for i %.
using UserScaleBoxes = std::array<std::string, 95>;

inline constexpr int kUserScaleLength = 95;
// Index of "User Defined Scale" in the Options dialog's scale list.
inline constexpr int kUserScaleEntry = 6;

// The one character drawn for a cover code: an entry no scale has written
// (or one holding an empty text) draws a blank.
char displaySymbol(const DisplaySymbols& symbols, unsigned char code);

// Braun-Blanquet old scale, normal.
void fillOldBraunBlanquetScale(DisplaySymbols& symbols);
// Braun-Blanquet old and new scale, normal (m, a, b).
void fillOldAndNewBraunBlanquetScale(DisplaySymbols& symbols);
// Braun-Blanquet old scale, advanced (group-share symbols).
void fillAdvancedBraunBlanquetScale(DisplaySymbols& symbols);
// Presence/absence: every cover drawn as "1".
void fillPresenceAbsenceScale(DisplaySymbols& symbols);
// Ordinal scale 1..9.
void fillOrdinalScale(DisplaySymbols& symbols);

// Fills the symbols of the Options list entry 0..4 (0 old, 1 old and new,
// 2 old advanced, 3 ordinal, 4 presence/absence); false for other entries.
bool fillScaleOfEntry(DisplaySymbols& symbols, int entry);

// User-defined scale from its 95 symbols (settings line 75), as at start-up.
// Does nothing unless the text has exactly 95 characters.
void userDefinedScaleAtStart(DisplaySymbols& symbols, std::string_view definition);
// User-defined scale from the dialog's boxes (trimmed, at most one
// character each): group-share symbols as the advanced scale has them.
void userDefinedScaleFromBoxes(DisplaySymbols& symbols, const UserScaleBoxes& boxes);

// The symbols of a predefined scale for the dialog's "Fill in" button:
// 0 Braun-Blanquet old, 1 Braun-Blanquet new, 2 ordinal, 3 presence/absence.
// Empty for any other choice.
std::string predefinedUserScale(int choice);

}  // namespace kavro

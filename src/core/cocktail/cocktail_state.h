#pragma once
// What the species group window and the INI groups window hold between
// their buttons. Each window keeps its own for the run and hands it to its
// commands; the controls mirror it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/table.h"

namespace kavro {

struct CocktailWindowState {
    bool loaded = false;
    // Working species list: name and species number of each entry.
    std::vector<SpeciesGroupMember> list;
    // Chosen group number 1..count, 0 while none is chosen (a name of one's own typed).
    int chosenGroup = 0;
    // Text of the group box: the chosen group's name or the name typed for a new one.
    std::string groupBoxText;
    // The observed and expected list is computed once per state of the list.
    bool frequenciesUpToDate = false;
    // The first group choice after loading is not checked against the table.
    bool groupCheckArmed = false;
    // Minimum number of listed species a relevé must hold (groupMinSpecies).
    std::int32_t minimumSpecies = 1;
    std::int32_t sliderMaximum = 1;
    std::int32_t sliderPosition = 1;
    bool manualSetting = false;
    int speciesColour = 0;   // species colour list: index 0..7
    int releveColour = 0;    // relevé colour list: index 0..7 (0 "white")
    int coverLimit = 0;      // constancy column: cover above, per cent
    std::vector<std::string> frequencyLines;
    std::vector<std::string> constancyLines;
    // The window is widened to show the constancy column.
    bool constancyShown = false;
};

struct IniGroupsState {
    bool loaded = false;
    std::vector<SpeciesGroupMember> list;
    int colour = 0;          // colour chooser: index 0..7
    std::int32_t numberToAdd = 1;
};

}  // namespace kavro

#pragma once
// Species > Autorepeat: the merges, deletions and undeletions logged on
// another table, read from its table file and replayed on the open table.

#include <cstdint>
#include <string>
#include <vector>

#include "core/app/command.h"

namespace kavro {

struct AppState;
struct Platform;

GuiRequest openAutorepeat(AppState& state, Platform& platform);

// The log stored in a table file, read without touching the open table.
enum class StoredLogOutcome { Copied, OlderFile, NoLogSection, Refused };
struct StoredLogRead {
    StoredLogOutcome outcome = StoredLogOutcome::Refused;
    std::vector<std::string> lines;
    std::string problem;  // why a file was refused
};
StoredLogRead extractStoredLog(const std::string& path);

// "&Load Editing Steps From ZMB File".
void loadAutorepeatSteps(AppState& state, Platform& platform);
// Selects a step and lists its species, "??? " in front of those the open table lacks.
void selectAutorepeatStep(AppState& state, std::int32_t step);
// "&Run Step", "&Skip Step", "&Run All".
void runAutorepeatStep(AppState& state, Platform& platform);
void skipAutorepeatStep(AppState& state);
// Cancel in the progress box puts the table and its log back as they were.
void runAllAutorepeatSteps(AppState& state, Platform& platform);

}  // namespace kavro

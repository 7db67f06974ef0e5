#pragma once
// The windows of File > Import that belong to the table, short header and
// species data imports, opened by name from a command's request.

#include <QWidget>
#include <functional>
#include <string>

#include "core/platform/platform.h"

namespace kavro {
struct AppState;
}

namespace kavro::gui {

// The main window's runner: runs one command under the guard, then redraws.
using ImportRunner = std::function<bool(const std::function<void()>&)>;

// Opens "CsvImportDialog", "SpreadsheetImportDialog", "TextImportDialog", "ShortHeaderImportDialog" or
// "SpeciesDataImportDialog"; false for another name.
bool openImportDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                      const ImportRunner& runner);

}  // namespace kavro::gui

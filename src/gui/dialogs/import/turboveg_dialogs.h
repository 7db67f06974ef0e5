#pragma once
// The windows of the TURBOVEG and Cornell condensed imports, opened by name
// from a command's request: "TurbovegXmlImportDialog", "ImportManagerDialog",
// "FullSpeciesNamesDialog", "HeaderDataImportDialog".

#include <QWidget>
#include <string>

#include "gui/dialogs/import/import_dialogs.h"

namespace kavro::gui {

// False for another name.
bool openTurbovegDialog(const std::string& name, QWidget* parent, AppState& state, Platform& platform,
                        const ImportRunner& runner);

}  // namespace kavro::gui

#pragma once
// The progress box with Cancel over the read of an outside file. Readers
// that are told to stop return an error or problem marked cancelled, which
// the commands pass over without a message; they change nothing before the
// read has ended.

#include <string>

#include "core/import/import_problem.h"
#include "core/platform/platform.h"
#include "core/platform/progress.h"

namespace kavro {

class ImportProgressBox {
public:
    ImportProgressBox(UserInterface& ui, const std::string& caption) : ui_(ui), scope_(ui, caption) {
        ui_.setHourglass(true);
    }
    ~ImportProgressBox() { ui_.setHourglass(false); }
    ImportProgressBox(const ImportProgressBox&) = delete;
    ImportProgressBox& operator=(const ImportProgressBox&) = delete;

    // The readers' progress; false once the user has pressed Cancel.
    ImportProgress progress() { return scope_.callback(); }
    bool cancelled() const { return scope_.cancelled(); }

private:
    UserInterface& ui_;
    ProgressScope scope_;
};

}  // namespace kavro

/*
 * Builds the paths of this run's work files: the run folder is taken if set, else the program
 * folder, else the current directory, and the chosen one is created at each call.
 */
#include "core/app/table/work_files.h"

#include <filesystem>

#include "core/app/app_state.h"

namespace kavro {

namespace fs = std::filesystem;

std::string workFolder(const AppState& state) {
    std::string folder = !state.runFolder.empty() ? state.runFolder
                         : !state.programFolder.empty() ? state.programFolder
                                                        : std::string(".");
    std::error_code ec;
    // The error code keeps a failed creation from throwing; the path is returned all the same.
    fs::create_directories(folder, ec);
    return folder;
}

std::string headerStructureWorkFile(const AppState& state) { return (fs::path(workFolder(state)) / "hlavicka.stc").string(); }
std::string headerDataWorkFile(const AppState& state) { return (fs::path(workFolder(state)) / "hlavicka.exc").string(); }

}  // namespace kavro

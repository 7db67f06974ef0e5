#pragma once
// Analysis > Species Response Curves and Indicator Values > Optimum Models:
// R fits the curves through our script KAVRO1.txt (installed with the
// program), started as Rscript with an argument vector in a private run
// folder; its result table and graph are checked before anything is shown
// or installed, and values go into the table only at the end, after one
// undo backup.

#include <cstdint>
#include <string>
#include <vector>

#include "core/app/command.h"

namespace kavro {

struct AppState;

// The dialog's choices.
struct ResponseCurveParams {
    int mode = 0;  // 0 the current species, 1 the species of one colour (up to 20), 2 every shown species
    // One species: "Gauss", "GLM", "GAM", "HOF" ticked.
    bool gauss = true, glm = true, gam = true, hof = true;
    int groupFunction = 0;  // group: 0 Gauss, 1 GLM, 2 GAM, 3 HOF
    int savedFunction = 0;  // all species: 0 Gauss, 1 GLM, 2 GAM, 3 HOF
    int savedValue = 0;     // all species: 0 Optimum, 1 Min., 2 Max., 3 Opt/prob, 4 Range
    int transform = 0;      // 0 None, 1 LOG transf., 2 Square root
    int hofChoice = 1;      // 1 automatic, 11..15 HOF Model I..V
    int glmChoice = 1;      // 1 automatic, 11..13 order 1..3
    int gamChoice = 1;      // 1 automatic, 13..15 df 3..5
    std::int32_t releveColour = 0;
    std::int32_t speciesColour = 0;
    std::int32_t currentSpeciesRow = 1;
    std::string gradientName = "GRADIENT";
};

// What the graph window shows after a one-species or group run.
struct ResponseGraph {
    int mode = 0;           // 0 one species, 1 group
    std::string png;        // graph.png of this run, checked to be a PNG
    std::string speciesName;
    // One species: the headings and values of fields 1..6M (quotes removed).
    std::vector<std::string> heading;
    std::vector<std::string> values;
    // Group: per species the name and result fields 1..6 as "0.0#######".
    std::vector<std::vector<std::string>> rows;
    std::int64_t relevesUsed = 0;
    std::int64_t relevesLeftOut = 0;  // short header no number, or outside the transformation's domain
};

enum class ResponseOutcome {
    Refused,    // a check failed and was told; nothing ran
    Cancelled,  // the user cancelled; nothing changed
    Failed,     // R did not give a good result, told; nothing changed
    Shown,      // graph holds the result for the window
    Stored,     // all species: species data and the output file written
};

struct ResponseRunResult {
    ResponseOutcome outcome = ResponseOutcome::Refused;
    bool askForProgram = false;  // open Options on "External Program Paths"
    ResponseGraph graph;
};

// "C&alculate".
ResponseRunResult runResponseCurves(AppState& state, Platform& platform, const ResponseCurveParams& params);

// Analysis > Species Response Curves: the dialog, when a species row is shown.
GuiRequest showResponseCurves(AppState& state, Platform& platform);

// Indicator Values > Optimum Models: every relevé's optimum on the soil
// reaction gradient (Gaussian logit of its 360 trials) into its short header.
GuiRequest runOptimumModels(AppState& state, Platform& platform);

// The R program a run starts: rPath when set, else Rscript found on the
// search path ("" when there is none).
std::string rProgram(const AppState& state);
// The script: KAVRO1.txt beside the program.
std::string responseScriptPath(const AppState& state);

inline constexpr const char* kResponseScriptName = "KAVRO1.txt";
inline constexpr const char* kResponseProgressCaption = "Calculation of Species Response Curves ";
inline constexpr const char* kOptimumProgressCaption = "Ellenberg - Optimum";

}  // namespace kavro

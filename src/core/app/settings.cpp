#include "core/app/settings.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/app/app_state.h"
#include "core/util/files.h"
#include "core/app/menu_commands.h"
#include "core/util/numtext.h"
#include "core/view/cover_scales.h"
#include "core/view/painter.h"

namespace kavro {

namespace fs = std::filesystem;

namespace {

// Keys of lines 1..121 in Windows-1250 (index 0 unused).
constexpr std::array<const char*, kLabelledSettingsLines + 1> kKeys = {
    "",
    "Path1::",
    "Path2::",
    "Path3::",
    "Path4::",
    "Curreng directory::",
    "Species colour::",
    "Relev\xE9 colour::",
    "Species2 colour::",
    "Empty::",
    "Export RTF codes::",
    "Fidelity type::",
    "Cocktail analysis type::",
    "Fidelity test N::",
    "Fidelity test Np::",
    "Fidelity test n::",
    "Fidelity test np::",
    "Last imported file::",
    "Check list file::",
    "Check list encoding::",
    "Fidelity limit::",
    "Frequency limit::",
    "Cover limit::",
    "Frequency cover limit::",
    "Include diagnostic species::",
    "Show references::",
    "KAVRO TYPE::",
    "Display font::",
    "No length::",
    "Shortcut lenght::",
    "Name length::",
    "BRAV::",
    "User time::",
    "Font name::",
    "Font size::",
    "Bold style::",
    "Separator hierarchy::",
    "Separator hierarchy value::",
    "Last update::",
    "Frequency2 limit::",
    "Esy file::",
    "Fidelity2 limit::",
    "Cover2 limit::",
    "Find function type::",
    "Species data1::",
    "Species data2::",
    "Species data3::",
    "Species data4::",
    "Species data5::",
    "Species data6::",
    "Species data7::",
    "Species data8::",
    "Relev\xE9 dimension::",
    "Species dimension::",
    "Standard releve group size::",
    "Phi tested by Fisher::",
    "Phi recalculated?::",
    "Frequency threshold color1::",
    "Frequency threshold color2::",
    "Fidelity threshold color1::",
    "Fidelity threshold color2::",
    "Fidelity display type in combined synoptic table::",
    "Fidelity threshold (Yes/No)::",
    "Frequency threshold (Yes/No)::",
    "Export species in original colours (Yes/No)::",
    "Highlight values in synoptic table (Yes/No)::",
    "Bold style of important values in synoptic table (Yes/No)::",
    "PC-ORD path::",
    "MULVA path::",
    "TWINSPAN path::",
    "Check list file format::",
    "Check list fields::",
    "Import CC! file in percentage/ordinal values::",
    "DMAP path::",
    "Decimal separator test::",
    "User defined scale::",
    "Adjusted Phi for (n-1) groups::",
    "Signifikance FET u synoptick\xFD" "ch tabulek::",
    "Fidelity with cover::",
    "Cover threshold color1::",
    "cover threshold color2::",
    "Cover threshold (Yes/No)::",
    "Cover limit higher::",
    "N defined as all data set/next higher heir. level::",
    "Use the size parameter for target group?::",
    "Cover for a new species::",
    "R path::",
    "Export of native names on the right site of the table::",
    "SYN-TAX path::",
    "Cover transformation::",
    "Last PCORD Matrix2 File::",
    "Last PCORD Transformation::",
    "Last PCORD Clustering Method::",
    "Last PCORD data transformation::",
    "Last PCORD power transformation::",
    "Last PCORD cut levels::",
    "Position of form75_left::",
    "Position of form75_top::",
    "Position of form76_left::",
    "Position of form76_top::",
    "Position of form8_left::",
    "Position of form8_top::",
    "Position of form64_left::",
    "Position of form64_top::",
    "Position of form35_left::",
    "Position of form35_top::",
    "Position of form36_left::",
    "Position of form36_top::",
    "Position of form80_left::",
    "Position of form80_top::",
    "Position of form81_left::",
    "Position of form81_top::",
    "No. of pseudospecies (TWINSPAN)::",
    "Pseudospecies cut levels (TWINSPAN)::",
    "Minimum group size::",
    "Maximum level of divisions::",
    "Number of clusters (TWINSPAN)::",
    "Soerensen dissimilarity (mean, max)::",
    "Position of form82_left::",
    "Position of form82_top::",
    "Position of form20b_left::",
    "Position of form20b_top::",
};

constexpr std::int32_t kFrequencyColourLow = 196 + 256 * 255 + 65536 * 196;   // 12910532
constexpr std::int32_t kFrequencyColourHigh = 128 + 256 * 255 + 65536 * 128;  // 8454016
constexpr std::int32_t kWhiteColour = 16777215;

std::string numberText(double value) { return generalNumber(value); }

// Sorts after three blanks, byte by byte.
bool sortsAfterThreeBlanks(std::string_view value) { return std::string_view("   ") < value; }

std::string valueOfLine(const std::string& line) {
    const auto pos = line.find("::");
    if (pos == std::string::npos) return line;
    return line.substr(pos + 2, kMaxSettingValueLength);
}

std::int32_t roundedInt(double value) { return static_cast<std::int32_t>(roundHalfEven(value)); }

std::string percentageTable() {
    std::string table;
    for (int p = 0; p <= 100; ++p) table += rightAlign(std::to_string(p), 6);
    return table;
}

std::optional<bool> truthValue(const std::string& text) {
    const std::string t = toUpperAscii(trim(text));
    if (t == "TRUE") return true;
    if (t == "FALSE") return false;
    if (auto n = parseNumber(t)) return *n != 0.0;
    return std::nullopt;
}

void applyCanvasFont(AppState& state) {
    auto& s = state.settings;
    auto& font = state.shell.canvasFont;
    if (sortsAfterThreeBlanks(s[line::tableFontName])) font.name = s[line::tableFontName];
    if (sortsAfterThreeBlanks(s[line::tableFontSize])) {
        const auto size = parseNumber(s[line::tableFontSize]);
        if (size && *size > 0.0 && *size < 1000.0)
            font.size = *size;
        else
            font.name = "Courier New";
    }
    if (sortsAfterThreeBlanks(s[line::tableFontBold])) {
        if (const auto bold = truthValue(s[line::tableFontBold]))
            font.bold = *bold;
        else
            font.name = "Courier New";
    }
}

void applySeparatorSelectors(AppState& state) {
    auto& s = state.settings;
    const std::string& hierarchy = s[line::separatorHierarchyOn];
    if (settingIsNumber(hierarchy)) {
        const double v = settingNumber(hierarchy);
        state.selectors.separatorHierarchy = (v > -1.0 && v < 2.0) ? roundedInt(v) != 0 : true;
    } else {
        const std::int32_t v = roundedInt(settingNumber(hierarchy));
        if (v == 0 || v == 1) state.selectors.separatorHierarchy = v == 1;
    }
    const std::string& level = s[line::separatorHierarchyLevel];
    int index = 0;
    if (settingIsNumber(level)) {
        const double v = settingNumber(level);
        if (v > -1.0 && v < 7.0) index = roundedInt(v);
    }
    // The level selector lists levels 1..6 only.
    if (index >= 0 && index <= 5) selectSeparatorLevel(state, index);
}

void applyColourSelectors(AppState& state) {
    auto pick = [&](int settingLine, int& selector, void (*changed)(AppState&)) {
        const std::int32_t index = roundedInt(settingNumber(state.settings[settingLine]));
        if (index < 0 || index > 7) return;
        selector = index;
        changed(state);
    };
    pick(line::speciesColourIndex, state.selectors.speciesColourIndex, speciesColourChanged);
    pick(line::releveColourIndex, state.selectors.releveColourIndex, releveColourChanged);
    pick(line::mergeColourIndex, state.selectors.mergeColourIndex, mergeColourChanged);
}

void applyWorkingFolder(AppState& state) {
    const std::string& folder = state.settings[line::currentDirectory];
    if (folder.size() <= 3) return;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) state.workingFolder = folder;
}

void applyLimits(AppState& state) {
    auto limit = [](const std::string& text, double low, double high, std::int32_t fallback) {
        if (!settingIsNumber(text)) return fallback;
        const double v = settingNumber(text);
        return (v > low && v < high) ? roundedInt(v) : fallback;
    };
    const std::int32_t releves = limit(state.settings[line::releveDimension], 29999, 1000001, kDefaultMaxReleves);
    const std::int32_t species = limit(state.settings[line::speciesDimension], 4999, 15001, kDefaultMaxSpecies);
    Table& table = state.table;
    if (releves == table.maxReleves && species == table.maxSpecies) return;
    // Arrays sized to other limits would no longer fit a loaded table; new
    // limits take effect only while no table is loaded.
    if (!table.empty()) return;
    table.maxReleves = releves;
    table.maxSpecies = species;
    table.Redefine_dimensions();
}

void applyDisplayScale(AppState& state) {
    const std::string& text = state.settings[line::displayScale];
    const double v = settingNumber(text);
    if (v == 0.0) font1(state);
    else if (v == 1.0) font2(state);
    else if (v == 2.0) font3(state);
    else if (v == 3.0) font5(state);
}

void applyThresholdsAndColours(AppState& state) {
    auto& s = state.settings;
    auto n = [&](int k) { return settingNumber(s[k]); };
    if (n(21) > n(39)) s[39] = s[21];
    if (n(20) > n(41)) s[41] = s[20];
    if (n(39) == 0.0) s[21] = s[39] = "100";
    if (n(41) == 0.0) s[20] = s[41] = "100";
    applyLimits(state);
    if (settingIsBlank(s[54])) s[54] = "50";
    if (s[55] < std::string("  ")) s[55] = "No";
    if (sortsAfterThreeBlanks(s[56])) {
        state.standardisationMode = roundedInt(n(56));
    } else {
        s[56] = "2";
        state.standardisationMode = 2;
    }
    if (n(57) == 0.0) s[57] = numberText(kFrequencyColourLow);
    if (n(58) == 0.0) s[58] = numberText(kFrequencyColourHigh);
    if (n(59) == 0.0) s[59] = numberText(kFrequencyColourLow);
    if (n(60) == 0.0) s[60] = numberText(kFrequencyColourHigh);
    if (n(22) == 0.0) {
        s[22] = "100";
        s[82] = "100";
        s[79] = s[80] = numberText(kWhiteColour);
    }
    if (n(82) == 0.0) {
        s[80] = numberText(kWhiteColour);
        s[82] = "100";
    }
    state.shell.menuItems["simil"].enabled = n(line::nWithinHigherLevel) == 0.0;
    if (n(79) == 0.0) s[79] = numberText(kWhiteColour);
    if (n(80) == 0.0) s[80] = numberText(kWhiteColour);
}

void tellWriteFailure(AppState& state, Platform& platform, const std::string& path, const std::string& reason) {
    if (state.shell.settingsWriteFailureTold) return;
    state.shell.settingsWriteFailureTold = true;
    platform.ui.messageBox("The settings file " + utf8ToCp1250(path) + " cannot be written (" + reason +
                               "). Changed settings will not be kept after the program ends.",
                           MsgButtons::Ok, MsgIcon::Exclamation, "KAVRO");
}

}  // namespace

std::string_view settingsKey(int line) {
    if (line < 1 || line > kLabelledSettingsLines) return {};
    return kKeys[static_cast<std::size_t>(line)];
}

std::string settingsFilePath(const AppState& state) {
    return (fs::path(state.programFolder) / kSettingsFileName).string();
}

double settingNumber(std::string_view value) { return Val(value); }

bool settingIsNumber(std::string_view value) {
    if (trim(value).empty()) return true;
    return parseNumber(value).has_value();
}

bool settingIsBlank(std::string_view value) { return value < std::string_view("   "); }

void otevini(AppState& state, Platform& platform) {
    (void)platform;
    auto& s = state.settings;
    s.assign(kSettingsLines + 1, std::string());

    if (const auto bytes = readWholeFile(settingsFilePath(state))) {
        // Lines beyond 200 (a file of another version) are carried no further.
        const auto lines = splitTextLines(*bytes);
        for (std::size_t k = 0; k < lines.size() && k < static_cast<std::size_t>(kSettingsLines); ++k)
            s[k + 1] = valueOfLine(lines[k]);
    }
    // The decimal-separator answer of this run outlives the reread.
    if (!state.shell.decimalSeparatorAnswer.empty()) s[line::decimalSeparatorTested] = state.shell.decimalSeparatorAnswer;

    const std::string& fet = s[line::fetSignificanceLevel];
    if (trim(fet).empty() || !parseNumber(fet) || settingNumber(fet) < 1.0) s[line::fetSignificanceLevel] = "3";
    state.fetSignificance = settingNumber(s[line::fetSignificanceLevel]);

    if (settingNumber(s[28]) <= 0.0) s[28] = "5";
    if (settingNumber(s[29]) <= 0.0) s[29] = "7";
    if (settingNumber(s[30]) <= 0.0) s[30] = "38";
    if (s[line::percentageDisplayTable].size() < 300) s[line::percentageDisplayTable] = percentageTable();

    state.shell.menuItems["findmult"].visible = true;
    state.shell.menuItems["sortrel2"].visible = true;

    applyCanvasFont(state);
    applySeparatorSelectors(state);

    if (settingNumber(s[line::fidelityType]) == 0.0) s[line::fidelityType] = "2";
    state.fidelityMeasureIndex = roundedInt(settingNumber(s[line::fidelityType]));

    applyWorkingFolder(state);
    applyColourSelectors(state);
    for (int k = 1; k <= 4; ++k) {
        const std::string caption = recentFileCaption(k, s[k], state.workingFolder);
        state.shell.recentFileItems[static_cast<std::size_t>(k - 1)] = {caption, true, !caption.empty()};
    }
    applyDisplayScale(state);
    applyThresholdsAndColours(state);
}

bool vajicka(AppState& state, Platform& platform) {
    auto& s = state.settings;
    if (s.size() < static_cast<std::size_t>(kSettingsLines + 1)) s.resize(kSettingsLines + 1);
    auto n = [&](int k) { return settingNumber(s[k]); };
    if (n(39) < n(21)) s[21] = s[39];
    if (n(41) < n(20)) s[20] = s[41];

    s[line::fetSignificanceLevel] = numberText(state.fetSignificance);
    s[line::currentDirectory] = state.workingFolder;
    s[line::speciesColourIndex] = std::to_string(state.selectors.speciesColourIndex);
    s[line::releveColourIndex] = std::to_string(state.selectors.releveColourIndex);
    s[line::mergeColourIndex] = std::to_string(state.selectors.mergeColourIndex);
    s[line::fidelityType] = std::to_string(state.fidelityMeasureIndex);
    const std::string& scale = s[line::displayScale];
    if (!scale.empty() && (!settingIsNumber(scale) || settingNumber(scale) < 0.0)) s[line::displayScale] = "0";
    const double total = runningTotal(state, platform);
    s[line::userTime] = numberText(total);
    state.shell.sessionStartTime = platform.clock.secondsSinceMidnight();
    // The clock's midnight test compares with the same mark.
    state.shell.timerWrapMark = state.shell.sessionStartTime;
    s[line::tableFontName] = state.shell.canvasFont.name;
    s[line::tableFontSize] = numberText(state.shell.canvasFont.size);
    s[line::tableFontBold] = state.shell.canvasFont.bold ? "True" : "False";
    s[line::separatorHierarchyOn] = state.selectors.separatorHierarchy ? "1" : "0";
    s[line::separatorHierarchyLevel] = std::to_string(state.selectors.separatorLevelIndex);
    s[line::releveDimension] = std::to_string(state.table.maxReleves);
    s[line::speciesDimension] = std::to_string(state.table.maxSpecies);

    std::string text;
    for (int k = 1; k <= kSettingsLines; ++k) {
        text += settingsKey(k);
        // A line end inside a value (a file name may hold one) would move
        // every later line to another number.
        for (char c : s[static_cast<std::size_t>(k)]) text += (c == '\r' || c == '\n') ? ' ' : c;
        text += "\r\n";
    }

    const std::string path = settingsFilePath(state);
    std::error_code ec;
    if (!state.programFolder.empty()) fs::create_directories(state.programFolder, ec);
    SafeFileWriter out(path, false);
    if (!out.ok()) {
        tellWriteFailure(state, platform, path, "the folder cannot be written to");
        return false;
    }
    if (!out.write(text) || !out.finish()) {
        tellWriteFailure(state, platform, path, "writing failed");
        return false;
    }
    if (!out.commit()) {
        tellWriteFailure(state, platform, path, "it cannot be replaced");
        return false;
    }
    return true;
}

void moveToRecentFiles(AppState& state, const std::string& path) {
    if (path.size() <= 3) return;
    auto& s = state.settings;
    int found = 4;
    for (int i = 1; i <= 4; ++i) {
        if (s[static_cast<std::size_t>(i)] == path) {
            found = i;
            break;
        }
    }
    for (int j = found; j >= 2; --j) s[static_cast<std::size_t>(j)] = s[static_cast<std::size_t>(j - 1)];
    s[1] = path;
}

void rememberRecentFile(AppState& state, Platform& platform, const std::string& path) {
    moveToRecentFiles(state, path);
    vajicka(state, platform);
    otevini(state, platform);
}

std::string recentFileCaption(int k, const std::string& filePath, const std::string& folder) {
    // Paths are file-system (UTF-8) bytes; captions are Windows-1250 text.
    const std::string path = utf8ToCp1250(filePath);
    const std::string currentFolder = utf8ToCp1250(folder);
    std::string t;
    bool direct = false;
    if (!currentFolder.empty()) {
        const std::string prefix = currentFolder.back() == '/' ? currentFolder : currentFolder + "/";
        if (path.compare(0, prefix.size(), prefix) == 0) {
            const std::string rest = trim(std::string_view(path).substr(prefix.size())).substr(0, kMaxSettingValueLength);
            if (rest.find('/') == std::string::npos) {
                t = rest;
                direct = true;
            }
        }
    }
    if (!direct) {
        const std::string q = trim(path);
        if (q.size() <= 50) {
            t = q;
        } else {
            const std::size_t from = q.size() - 51;
            const auto slash = q.find('/', from);
            t = q.substr(0, 3) + "..." + (slash == std::string::npos ? q.substr(3) : q.substr(slash + 1));
        }
    }
    if (t.size() <= 3) return {};
    return "&" + std::to_string(k) + "  " + t;
}

double runningTotal(const AppState& state, Platform& platform) {
    double elapsed = platform.clock.secondsSinceMidnight() - state.shell.sessionStartTime;
    // Past midnight before the clock tick re-based the session mark.
    if (elapsed < 0.0) elapsed += 86400.0;
    return settingNumber(state.settings[line::userTime]) + elapsed;
}

void selectSeparatorLevel(AppState& state, int listIndex) {
    if (listIndex < 0 || listIndex > 5) return;
    state.selectors.separatorLevelIndex = listIndex;
    state.settings[line::separatorHierarchyLevel] = std::to_string(listIndex);
    vykresleni2(state);
}

}  // namespace kavro

/*
 * Puts a table file into the caller's folder and returns its path. An empty result from
 * copyExample means that no example was copied, and exampleTable then builds a table itself. Its
 * occurrences come from a fixed formula, so repeated runs test the same data. The table is filled
 * first, then coloured and divided, and saved through a private AppState and ScriptedPlatform that
 * leave the caller's own untouched.
 */
#include "example_table.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/model/table_fill.h"
#include "core/app/file/table_install.h"
#include "support/scripted_platform.h"

namespace kavro::gui {

namespace fs = std::filesystem;

namespace {

std::string copyExample(const std::string& folder) {
    const fs::path examples = fs::path(KAVRO_SOURCE_DIR) / "examples";
    std::error_code ec;
    // With an error code a missing examples folder gives an empty range instead of an exception,
    // and the function returns an empty string.
    for (const auto& entry : fs::directory_iterator(examples, ec)) {
        if (entry.path().extension() != ".zmb") continue;
        // Files with the same stem belong together. The table matches its own stem and is copied
        // by this loop too.
        for (const auto& side : fs::directory_iterator(examples, ec))
            if (side.path().stem() == entry.path().stem())
                fs::copy_file(side.path(), fs::path(folder) / side.path().filename(),
                              fs::copy_options::overwrite_existing, ec);
        if (!ec) return (fs::path(folder) / entry.path().filename()).string();
    }
    return {};
}

}  // namespace

std::string exampleTable(const std::string& folder) {
    if (std::string copy = copyExample(folder); !copy.empty()) return copy;

    const std::vector<std::string> names{
        "Carex davalliana",   "Eriophorum latifolium", "Valeriana dioica",      "Parnassia palustris",
        "Pinguicula vulgaris", "Succisa pratensis",    "Potentilla erecta",     "Briza media",
        "Molinia caerulea",    "Sesleria caerulea",    "Carex panicea",         "Juncus articulatus",
        "Dactylorhiza majalis", "Menyanthes trifoliata", "Ranunculus aconitifolius B\xECl\xE1",
        "Caltha palustris",    "Cirsium rivulare",     "Filipendula ulmaria",   "Poa trivialis",
        "Holcus lanatus",      "Festuca rubra",        "Anthoxanthum odoratum", "Plantago lanceolata"};
    const std::int32_t species = static_cast<std::int32_t>(names.size());
    const std::int32_t releves = 48;
    std::vector<Occurrence> occ;
    for (std::int32_t s = 1; s <= species; ++s)
        for (std::int32_t r = 1; r <= releves; ++r) {
            // Three groups of relevés, each with its own block of species.
            const std::int32_t group = (r - 1) / 16;
            // Species 1 to 8 are at home in relevés 1 to 16, species 9 to 16 in 17 to 32, and the
            // last seven in 33 to 48.
            const bool home = (s - 1) / 8 == group;
            const unsigned h = static_cast<unsigned>(s * 7919 + r * 104729) % 100;
            if ((home && h < 70) || (!home && h < 12)) occ.push_back({s, r, home ? 1 + static_cast<int>(h) : 2});
        }
    AppState source;
    ScriptedPlatform platform;
    source.programFolder = folder;
    source.runFolder = folder;
    fillTable(source.table, species, releves, occ, names);
    Table& t = source.table;
    const auto& palette = colourPalette();
    for (std::int32_t s = 1; s <= species; ++s) {
        const int colour = s <= 3 ? 1 : (s >= 9 && s <= 10 ? 2 : 0);
        t.speciesColours[s] = ColourEntry{palette[colour].speciesColour, colour};
        // Needs the frequencies that fillTable has worked out.
        t.speciesDataTexts[s] = std::to_string(t.speciesFrequencies[s]);
    }
    for (std::int32_t r = 1; r <= releves; ++r) {
        const int colour = r >= 17 && r <= 22 ? 5 : 0;
        t.releveColours[r] = ColourEntry{colour ? palette[colour].releveColour : kWhite, colour};
        if (r % 16 == 0) t.releveSeparatorLevels[r] = 1;
    }
    t.speciesSeparatorLevels[8] = 1;
    t.speciesSeparatorLevels[16] = 1;
    const std::string path = (fs::path(folder) / "example.zmb").string();
    if (!saveTableFile(source, platform.platform(), path)) throw std::runtime_error("cannot write the example table");
    return path;
}

}  // namespace kavro::gui

// Builds the example table examples/meadows.zmb (with meadows.str and
// meadows.exp): 36 relevés along a gradient from wet meadows of the Třeboň
// basin over dry grasslands of the Pálava hills to oak-hornbeam forests of
// Křivoklátsko, with covers, layers, colours, separators, species groups,
// native names, indicator values and header data. Deterministic: running it
// again gives the same files.
//
// Usage: make_example_table [output.zmb]

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/shell/palette.h"
#include "core/app/table/header_commands.h"
#include "core/app/table/work_files.h"
#include "core/model/table_check.h"
#include "core/model/table_fill.h"
#include "core/app/file/table_install.h"
#include "support/scripted_platform.h"
#include "core/util/numtext.h"

namespace {

using namespace kavro;
namespace fs = std::filesystem;

// The first three values are also numbers: communityOf casts to them and kSites is indexed by
// them, so their order must not change. Any marks species at home everywhere and is no relevé's
// community.
enum Community { Wet = 0, Dry = 1, Forest = 2, Any = 3 };

struct SpeciesDef {
    const char* name;    // UTF-8; stored as Windows-1250
    std::int16_t layer;  // 1 trees, 4 shrubs, 6 herbs, 9 mosses
    Community home;
    const char* nativeName;
    const char* family;
    // One character per value with a single space between, because main reads the values at the
    // fixed positions 0, 2, 4 to 10.
    const char* indicators;  // light, temperature, continentality, moisture, reaction, nutrients
};

// The order is the row order of the table. Species of one home stand together, since main draws a
// separator where the home changes, and the row to be hidden must be last. Inserting an entry
// shifts the dice draws that follow and so changes the whole example.
const SpeciesDef kSpecies[] = {
    {"Carex nigra", 6, Wet, "ostřice obecná", "Cyperaceae", "8 x 3 8 3 2"},
    {"Carex panicea", 6, Wet, "ostřice prosová", "Cyperaceae", "8 x 3 8 x 4"},
    {"Caltha palustris", 6, Wet, "blatouch bahenní", "Ranunculaceae", "7 x x 9 x 6"},
    {"Cirsium palustre", 6, Wet, "pcháč bahenní", "Asteraceae", "8 5 3 8 4 3"},
    {"Lychnis flos-cuculi", 6, Wet, "kohoutek luční", "Caryophyllaceae", "7 5 3 7 x x"},
    {"Molinia caerulea", 6, Wet, "bezkolenec modrý", "Poaceae", "7 x 3 7 x 2"},
    {"Juncus effusus", 6, Wet, "sítina rozkladitá", "Juncaceae", "8 5 3 7 3 4"},
    {"Filipendula ulmaria", 6, Wet, "tužebník jilmový", "Rosaceae", "7 5 x 8 x 5"},
    {"Lotus uliginosus", 6, Wet, "štírovník bažinný", "Fabaceae", "7 5 2 8 4 4"},
    {"Scirpus sylvaticus", 6, Wet, "skřípina lesní", "Cyperaceae", "6 5 4 8 4 4"},
    {"(r) Stipa capillata", 6, Dry, "kavyl vláskovitý", "Poaceae", "8 7 7 2 8 2"},
    {"Festuca valesiaca", 6, Dry, "kostřava walliská", "Poaceae", "9 7 7 1 8 1"},
    {"Salvia pratensis", 6, Dry, "šalvěj luční", "Lamiaceae", "8 6 4 3 8 4"},
    {"Teucrium chamaedrys", 6, Dry, "ožanka kalamandra", "Lamiaceae", "7 6 4 2 8 1"},
    {"Brachypodium pinnatum", 6, Dry, "válečka prapořitá", "Poaceae", "6 5 5 4 7 4"},
    {"Euphorbia cyparissias", 6, Dry, "pryšec chvojka", "Euphorbiaceae", "8 x 4 3 x 3"},
    {"Koeleria macrantha", 6, Dry, "smělek štíhlý", "Poaceae", "8 6 7 2 7 2"},
    {"Potentilla arenaria", 6, Dry, "mochna písečná", "Rosaceae", "9 7 6 2 8 1"},
    {"Thymus pannonicus", 6, Dry, "mateřídouška panonská", "Lamiaceae", "8 7 7 2 8 2"},
    {"Fragaria viridis", 6, Dry, "jahodník trávnice", "Rosaceae", "7 6 5 3 8 3"},
    {"Quercus petraea", 1, Forest, "dub zimní", "Fagaceae", "6 6 2 5 x x"},
    {"Carpinus betulus", 1, Forest, "habr obecný", "Betulaceae", "4 6 4 x x x"},
    {"Tilia cordata", 1, Forest, "lípa srdčitá", "Malvaceae", "5 5 4 5 x 5"},
    {"Corylus avellana", 4, Forest, "líska obecná", "Betulaceae", "6 5 3 x x 5"},
    {"Crataegus laevigata", 4, Forest, "hloh obecný", "Rosaceae", "6 5 4 5 7 5"},
    {"Galium sylvaticum", 6, Forest, "svízel lesní", "Rubiaceae", "5 5 4 5 6 5"},
    {"Carex pilosa", 6, Forest, "ostřice chlupatá", "Cyperaceae", "3 6 5 5 6 5"},
    {"Stellaria holostea", 6, Forest, "ptačinec velkokvětý", "Caryophyllaceae", "5 6 3 5 6 5"},
    {"Anemone nemorosa", 6, Forest, "sasanka hajní", "Ranunculaceae", "x x 3 x x x"},
    {"Poa nemoralis", 6, Forest, "lipnice hajní", "Poaceae", "5 x 5 5 5 4"},
    {"Melica nutans", 6, Forest, "strdivka nicí", "Poaceae", "4 x 3 4 6 3"},
    {"Hepatica nobilis", 6, Forest, "jaterník podléška", "Ranunculaceae", "4 6 4 4 7 5"},
    {"Quercus petraea", 6, Forest, "dub zimní", "Fagaceae", "6 6 2 5 x x"},
    {"Polytrichum formosum", 9, Forest, "ploník ztenčený", "Polytrichaceae", "4 x 5 5 2 x"},
    {"Atrichum undulatum", 9, Forest, "bezvláska vlnkatá", "Polytrichaceae", "5 x 5 6 4 x"},
    {"Achillea millefolium", 6, Any, "řebříček obecný", "Asteraceae", "8 x x 4 x 5"},
    {"Plantago lanceolata", 6, Any, "jitrocel kopinatý", "Plantaginaceae", "6 x 3 x x x"},
    {"Festuca rubra", 6, Any, "kostřava červená", "Poaceae", "x x x 6 6 x"},
    {"Ranunculus acris", 6, Any, "pryskyřník prudký", "Ranunculaceae", "7 x 3 6 x x"},
    {"Anthoxanthum odoratum", 6, Any, "tomka vonná", "Poaceae", "x x x x 5 x"},
    {"Dactylis glomerata", 6, Any, "srha laločnatá", "Poaceae", "7 x 3 5 x 6"},
    {"Veronica chamaedrys", 6, Any, "rozrazil rezekvítek", "Plantaginaceae", "6 x x 5 x x"},
    {"Poa sp.", 6, Any, "", "Poaceae", "x x x x x x"},  // formally deleted
};
constexpr std::int32_t kSpeciesCount = static_cast<std::int32_t>(std::size(kSpecies));
constexpr std::int32_t kPerCommunity = 12;
// Three blocks of twelve: 1 to 12 wet, 13 to 24 dry, 25 to 36 forest.
constexpr std::int32_t kReleves = 3 * kPerCommunity;

struct SiteDef {
    const char* locality;  // UTF-8
    const char* latitude;  // DDMMSS
    const char* longitude; // DDDMMSS
    int altitude;
    int slope;
    const char* aspect;
};

// Three sites per community, in the order of the Community values; main picks among them by
// arithmetic.
const SiteDef kSites[] = {
    {"Třeboň, Rožmberk", "490332", "0144627", 428, 0, ""},
    {"Lomnice nad Lužnicí", "490508", "0144250", 430, 2, "S"},
    {"Chlum u Třeboně", "485740", "0145542", 475, 3, "SW"},
    {"Pálava, Děvín", "485210", "0163840", 410, 25, "SW"},
    {"Pavlov, Turold", "484736", "0163910", 300, 15, "S"},
    {"Mikulov, Svatý kopeček", "484828", "0163906", 330, 20, "SE"},
    {"Křivoklát, Týřov", "500029", "0135227", 380, 18, "NE"},
    {"Skryje, Velíz", "500250", "0134511", 420, 10, "N"},
    {"Zbečno, Čertova skála", "500235", "0135507", 350, 22, "NW"},
};

// A small linear congruential generator: the same numbers everywhere.
struct Dice {
    // Unsigned 32-bit arithmetic wraps in a defined way, so the fixed start value gives the same
    // sequence on any machine.
    std::uint32_t state = 20250612;
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped. The 24 bits left fit an int.
        return state >> 8;
    }
    // n must be above zero, as it is the divisor.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

// Relevés count from 1, hence the subtraction: 12 gives 11 / 12 = 0, Wet, and 13 gives 12 / 12 =
// 1, Dry.
Community communityOf(std::int32_t releve) { return static_cast<Community>((releve - 1) / kPerCommunity); }

// Takes exactly one number from the dice whatever the layer. Trees get 40 to 80 in steps of 5,
// shrubs 5 to 25, and herbs and mosses a value from the list, where low covers are the more
// frequent.
int coverFor(const SpeciesDef& s, Dice& dice) {
    static constexpr int kHerbCovers[] = {1, 1, 2, 3, 5, 5, 10, 15, 20, 38};
    if (s.layer == 1) return 40 + 5 * dice.below(9);
    if (s.layer == 4) return 5 + 5 * dice.below(5);
    return kHerbCovers[dice.below(10)];
}

// Chance in percent that a species grows in a relevé of a community.
int chance(const SpeciesDef& s, Community c) {
    // Tested first, because Any equals no relevé's community and would otherwise fall through to
    // the rare cases.
    if (s.home == Any) return c == Forest ? 10 : 55;
    if (s.home == c) return s.layer == 1 || s.layer == 4 ? 90 : 70;
    if ((s.home == Wet && c == Dry) || (s.home == Dry && c == Wet)) return 3;
    // The conditions bind before the question mark: forest herbs reach 8 percent in dry grassland,
    // and the remaining strays get 2.
    return s.home == Forest && s.layer == 6 && c == Dry ? 8 : 2;
}

std::string cp(const char* utf8) { return utf8ToCp1250(utf8); }

void writeText(const fs::path& path, const std::string& text) {
    // Binary mode keeps the \r\n line ends and the Windows-1250 bytes as they are given.
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path(KAVRO_SOURCE_DIR) / "examples" / "meadows.zmb";
    const fs::path run = fs::temp_directory_path() / "kavro-make-example";
    // Leftovers of an earlier run go first, so the folder holds only what this run puts there.
    fs::remove_all(run);
    fs::create_directories(run);
    fs::create_directories(out.parent_path());

    AppState state;
    state.runFolder = run.string();
    Table& t = state.table;
    Dice dice;

    std::vector<Occurrence> cells;
    // The nesting and the order of draws fix the result: one draw decides whether the species
    // grows, and a second, for the cover, is taken only if it does. Species and relevés count from
    // 1 in the table but from 0 in kSpecies, hence s - 1.
    for (std::int32_t r = 1; r <= kReleves; ++r)
        for (std::int32_t s = 1; s <= kSpeciesCount; ++s)
            if (dice.below(100) < chance(kSpecies[s - 1], communityOf(r)))
                cells.push_back({s, r, coverFor(kSpecies[s - 1], dice)});
    std::vector<std::string> names;
    for (const SpeciesDef& s : kSpecies) names.push_back(cp(s.name));
    fillTable(t, kSpeciesCount, kReleves, cells, names);
    // The last row stays in the table with its occurrences but lies beyond the shown rows; this is
    // the formally deleted one.
    t.shownSpeciesCount = kSpeciesCount - 1;

    const auto& palette = colourPalette();
    for (std::int32_t r = 1; r <= kSpeciesCount; ++r) {
        const SpeciesDef& s = kSpecies[r - 1];
        // Gives 1007, 1014 and so on, distinct for all rows, which lets the group members below
        // tell rows of the same name apart.
        t.speciesRecords[r].number = 1000 + 7 * r;
        t.speciesLayers[r] = s.layer;
        t.speciesDataTexts[r] = s.family;
        t.speciesNativeNames[r] = cp(s.nativeName);
        // An index into the palette: wet 2, dry 1, forest herbs 4. Trees, shrubs, mosses and the
        // species at home everywhere get 0.
        const int colour = s.home == Wet ? 2 : s.home == Dry ? 1 : s.home == Forest && s.layer == 6 ? 4 : 0;
        if (r <= t.shownSpeciesCount) t.speciesColours[r] = {palette[colour].speciesColour, colour};
        const std::string values = s.indicators;
        // Value k stands at character 2 * (k - 1). For Carex nigra, "8 x 3 8 3 2", k = 4 reads
        // character 6, the moisture 8.
        for (int k = 1; k <= 6; ++k) t.speciesIndicatorValues[r][k] = {values[2 * (k - 1)], ' ', ' ', ' '};
        // kSpecies[r] is already the next row, as the array counts from 0. The bound keeps the
        // comparison among shown rows, so separators fall after rows 10, 20 and 35.
        if (r < kSpeciesCount - 1 && kSpecies[r].home != s.home) t.speciesSeparatorLevels[r] = 1;
    }
    for (std::int32_t c = 1; c <= kReleves; ++c) {
        // The header records below are numbered 100 + id as well; the two must stay equal for a
        // record to belong to its relevé.
        t.releveNumbers[c].sourceNumber = 100 + c;
        t.releveColours[c] = {kWhite, 0};
    }
    // The separators stand after relevés 12 and 24, where the community changes.
    t.releveSeparatorLevels[kPerCommunity] = 1;
    t.releveSeparatorLevels[2 * kPerCommunity] = 1;

    // Each member names a species row of this table by its name and number,
    // as the species group window stores a species marked in the table.
    const auto group = [&](const char* name, std::initializer_list<const char*> members) {
        // Names are compared in Windows-1250, as the table stores them. The first shown row of
        // that name wins, so Quercus petraea would give the tree row 21 and not the herb row 33. A
        // name found in no shown row adds no member.
        SpeciesGroup g{name, {}};
        for (const char* member : members)
            for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r)
                if (t.speciesRecords[r].name == cp(member)) {
                    g.members.push_back({t.speciesRecords[r].name, t.speciesRecords[r].number});
                    break;
                }
        return g;
    };
    // Must come after the rows have their names and numbers, since the members are copied from
    // them.
    t.speciesGroups = {
        group("Wet meadow species",
              {"Carex nigra", "Caltha palustris", "Cirsium palustre", "Lychnis flos-cuculi", "Filipendula ulmaria"}),
        group("Dry grassland species", {"Festuca valesiaca", "Salvia pratensis", "Teucrium chamaedrys",
                                        "Koeleria macrantha", "Potentilla arenaria"}),
        group("Oak-hornbeam forest herbs",
              {"Galium sylvaticum", "Carex pilosa", "Stellaria holostea", "Hepatica nobilis", "Melica nutans"}),
    };

    // Header data: the structure and one record per relevé ID.
    writeText(run / "hlavicka.stc", cp("   1  Relevé number\r\n   7  Date\r\n  15  Locality\r\n  45  Latitude\r\n"
                                       "  51  Longitude\r\n  58  Altitude\r\n  63  Slope\r\n  66  Aspect\r\n"
                                       "  69  Author\r\n"));
    std::string records;
    for (std::int32_t id = 1; id <= kReleves; ++id) {
        // Cycles through the three sites of the community: relevé 14 gives 1 * 3 + 13 % 3 = 4, the
        // second dry site.
        const SiteDef& site = kSites[communityOf(id) * 3 + (id - 1) % 3];
        const int day = 1 + (id * 7) % 28;
        // Days run from 1 to 28 and months from 5 to 7, so the date exists in each month. Relevé
        // 14 gives day 1 + 98 % 28 = 15 and month 7, thus 19980715. The padded day keeps the date
        // at eight characters.
        const std::string date = "19980" + std::to_string(5 + id % 3) + (day < 10 ? "0" : "") + std::to_string(day);
        // The widths must match the start columns in hlavicka.stc: number 6, date 8, locality 30,
        // latitude 6, longitude 7, altitude 5, slope 3, aspect 3, author 12. The date thus starts
        // at 7, the locality at 15 and the latitude at 45.
        std::string record = rightAlign(std::to_string(100 + id), 6) + date;
        // Converted before it is padded, because an accented letter is one byte in Windows-1250
        // but two in UTF-8, and the columns after it depend on the width.
        record += leftAlign(cp(site.locality), 30) + site.latitude + site.longitude;
        // Adds 0 to 16 metres, so relevés of one site differ: relevé 14 gets 300 + 4 * 4 = 316.
        record += rightAlign(std::to_string(site.altitude + (id % 5) * 4), 5);
        record += rightAlign(std::to_string(site.slope), 3) + leftAlign(site.aspect, 3);
        record += leftAlign(cp(communityOf(id) == Dry ? "J. Novák" : "P. Dvořák"), 12);
        records += record + "\r\n";
    }
    writeText(run / "hlavicka.exc", records);

    // Checked before the save, so a table with a problem does not reach the output file.
    const std::string problem = checkTableConsistency(t);
    if (!problem.empty()) {
        std::fprintf(stderr, "example table inconsistent: %s\n", problem.c_str());
        return 1;
    }
    // Stands in for the window: a message box raised by the save is answered at once with its
    // default and kept, and its text serves below as the reason for a failure.
    ScriptedPlatform platform;
    const bool saved = saveTableFile(state, platform, out.string());
    fs::remove_all(run);
    if (!saved) {
        // The message is taken as Windows-1250 and turned into UTF-8 for the terminal.
        std::fprintf(stderr, "%s\n", cp1250ToUtf8(platform.lastMessage()).c_str());
        return 1;
    }
    std::printf("%s: %d relevés, %d species rows, %zu occurrences\n", out.string().c_str(), kReleves, kSpeciesCount,
                cells.size());
    return 0;
}

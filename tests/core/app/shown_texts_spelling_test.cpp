// Captions and messages a user sees carry none of the misspellings users
// reported. Settings keys keep their old spelling: the settings file is read
// by its keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "core/app/command_table.h"
#include "core/stats/measure_names.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

const char* const kMisspellings[] = {"Lenght", "lenght", "likehood", "Spreadsheed", "Cancell ", "Cancell\"",
                                     "exeed", "speices", "occurences", "use use", "identificator", "omited",
                                     "successfull", "delimitator", "Chacharters", "Moos ", "Mooses", "mooses",
                                     "Assym", "querries", "Querry", "querry", "criterium", "Are you sure to ",
                                     "Do You want", "program try to", "(D) a (r)", "DOTAZ", "bellow",
                                     "Number of releves", "Gather releves", "\"Releves\"", "Bay-Curtis",
                                     "Corellation"};

// Texts that are written to files or read back by their exact bytes.
bool keptAsWritten(const std::string& literal) {
    // Older DELMORA set lists spell two distances so; they are read and respelled.
    return literal == "Shortcut lenght::" || literal == "Number of releves:     " ||
           literal == "   Dist.: Sorensen (Bay-Curtis)   " || literal == "   Dist.: Corellation   ";
}

TEST(ShownTexts, MenuCaptionsAndMeasureNamesAreSpelledRight) {
    std::vector<std::string> texts;
    for (const MenuEntry& e : commandTable()) texts.push_back(e.caption);
    for (int i = 1; i <= kFidelityMeasureCount; ++i) texts.push_back(fidelityMeasureName(i));
    for (const std::string& text : texts) {
        for (const char* wrong : kMisspellings) {
            EXPECT_EQ(text.find(wrong), std::string::npos) << text;
        }
    }
}

TEST(ShownTexts, NoStringInTheProgramsSourcesCarriesAReportedMisspelling) {
    const std::regex literal("\"((?:[^\"\\\\\\n]|\\\\.)*)\"");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KAVRO_SOURCE_DIR) / "src")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            for (auto m = std::sregex_iterator(line.begin(), line.end(), literal); m != std::sregex_iterator(); ++m) {
                const std::string text = (*m)[1].str();
                if (keptAsWritten(text)) continue;
                for (const char* wrong : kMisspellings) {
                    EXPECT_EQ(((*m)[0].str()).find(wrong), std::string::npos)
                        << entry.path().string() << ":" << number << ": " << text;
                }
            }
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace kavro

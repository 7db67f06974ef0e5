// Texts in the core are Windows-1250 bytes; the GUI converts them to Unicode
// once, where it shows them. A letter typed straight into a core source file
// would be UTF-8 and come out converted twice ("RELEVĂ‰S"): core texts
// write their non-ASCII letters as escapes ("RELEV\xC9S").

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/app/app_state.h"
#include "core/app/file/file_commands.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

struct Finding {
    std::string file;
    int line;
};

// String and character literals holding a byte above 127, skipping comments.
std::vector<Finding> rawNonAsciiLiterals(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<Finding> found;
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            --i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
                if (text[i] == '\n') ++line;
            ++i;
        } else if (c == '"' || c == '\'') {
            bool raw = false;
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i) {
                if (text[i] == '\\') ++i;
                else if (static_cast<unsigned char>(text[i]) > 127) raw = true;
            }
            if (raw) found.push_back({file.string(), line});
        }
    }
    return found;
}

TEST(CoreTexts, NonAsciiLettersAreWrittenAsWindows1250Escapes) {
    const fs::path core = fs::path(KAVRO_FIXTURES).parent_path().parent_path() / "src" / "core";
    ASSERT_TRUE(fs::is_directory(core)) << core;
    std::size_t scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(core)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        ++scanned;
        for (const Finding& f : rawNonAsciiLiterals(entry.path()))
            ADD_FAILURE() << f.file << ":" << f.line << ": a text with a letter typed as UTF-8";
    }
    EXPECT_GT(scanned, 10u);
}

TEST(CoreTexts, TheScanFindsATypedLetterAndSkipsComments) {
    const fs::path file = fs::temp_directory_path() / ("kavro-texts-" + std::to_string(::getpid()) + ".cpp");
    std::ofstream(file, std::ios::binary) << "// relev\xC3\xA9\n/* \xC3\xA9 */ const char* a = \"RELEV\\xC9S\";\n"
                                          << "const char* b = \"RELEV\xC3\x89S\";\n";
    const auto found = rawNonAsciiLiterals(file);
    fs::remove(file);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 3);
}

// Both prompts of Make Empty Table, as the input box receives them.
TEST(CoreTexts, MakeEmptyTablePromptsAreWindows1250) {
    AppState state;
    ScriptedPlatform platform;
    state.table.recreateArrays();
    platform.inputAnswers = {std::string("2"), std::optional<std::string>()};
    makeEmptyTableCommand(state, platform);
    ASSERT_EQ(platform.inputs.size(), 2u);
    EXPECT_EQ(platform.inputs[0].title, "SPECIES");
    EXPECT_EQ(platform.inputs[1].title, "RELEV\xC9S");
    EXPECT_EQ(platform.inputs[1].prompt, "Write number of empty RELEV\xC9S in the new table (max. 100):");
}

}  // namespace
}  // namespace kavro

// The engine's executable through its files: the answers on standard
// input, the Cornell condensed file in the working folder, twtwtw.pun and
// twtwtw.twi written there, against the classic program's dune results.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/classification/twinspan/twinspan.h"
#include "core/util/files.h"
#include "support/twinspan_fixtures.h"

#ifdef KAVRO_TWINSPAN_ENGINE

namespace kavro {
namespace {

namespace fs = std::filesystem;
using twinspan_fixtures::readCsv;

// The status stays -1 unless the engine ended by itself; then it is the exit code.
struct EngineResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The engine started in folder with answers as standard input.
EngineResult runEngine(const fs::path& folder, const std::string& answers) {
    {
        // The inner block finishes and closes the writer before the fork, so the child finds the
        // complete answers under their final name.
        SafeFileWriter w((folder / "answers.txt").string(), false);
        w.write(answers);
        w.finish();
        w.commit();
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The names opened below are relative, so the change of folder has to come first. It also
        // makes the folder the place where the engine looks for its input and writes its results.
        if (chdir(folder.c_str()) != 0) _exit(120);
        const int in = open("answers.txt", O_RDONLY);
        const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The child leaves through _exit, which skips the exit handlers and stream buffers copied
        // from the test process. The codes 120, 121 and 122 tell which step failed: folder, files
        // or start.
        if (in < 0 || out < 0 || err < 0) _exit(121);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Returns only if the program could not be started.
        execl(KAVRO_TWINSPAN_ENGINE, "kavro-twinspan", static_cast<char*>(nullptr));
        _exit(122);
    }
    EngineResult run;
    int status = 0;
    // The output files are read after the child has ended; earlier they could be incomplete.
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readWholeFile((folder / "stdout.txt").string()).value_or("");
    run.err = readWholeFile((folder / "stderr.txt").string()).value_or("");
    return run;
}

// Gives each test a fresh folder with the condensed dune file and removes it afterwards. Derived
// tests rely on this set-up for the input the engine reads.
class EngineRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Process number and test name keep parallel runs apart. A parameterised test has a slash
        // in its name, so the path can be nested and needs create_directories.
        folder_ = fs::temp_directory_path() / ("kavro-twinspan-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The file name in lower case, the answer in capitals.
        fs::copy_file(fixture("dune.cc!"), folder_ / "twtwtw.cc!");
    }
    void TearDown() override { fs::remove_all(folder_); }
    static std::string fixture(const std::string& name) { return std::string(KAVRO_FIXTURES) + "/twinspan/" + name; }
    // One answer a line, in the order the engine asks. The error tests refer to these positions:
    // the number of cuts is answer 3, the cuts are answer 4 and the levels answer 8.
    std::string answers(const std::string& cutCount, const std::string& cuts, const std::string& levels) const {
        return "TWTWTW.CC!\r\n-1\r\n" + cutCount + "\r\n" + cuts + "\r\n5\r\n7\r\n100\r\n" + levels +
               "\r\n1\r\n-1\r\n1\r\n-1\r\n-1\r\n-1\r\n-1\r\n-1\r\n";
    }
    // A missing file reads as empty text, so the checks on its content fail rather than this call.
    std::string file(const std::string& name) const { return readWholeFile((folder_ / name).string()).value_or(""); }
    fs::path folder_;
};

std::vector<std::string> lines(const std::string& text) { return splitTextLines(text); }

std::vector<std::string> fields(const std::string& line) {
    std::istringstream s(line);
    std::vector<std::string> out;
    for (std::string f; s >> f;) out.push_back(f);
    return out;
}

// Item entries of a section of the punched file: name -> {group, code}, in file order.
std::vector<std::vector<std::string>> section(const std::string& pun, const std::string& header) {
    const auto all = lines(pun);
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (all[k] != header) continue;
        // The line after the header carries the count in the seven characters from position 1 and
        // the word ITEMS from position 8. The items follow, one a line.
        const auto count = std::stoul(all[k + 1].substr(1, 7));
        EXPECT_EQ(all[k + 1].substr(8), "ITEMS");
        std::vector<std::vector<std::string>> items;
        for (std::size_t i = 0; i < count; ++i) items.push_back(fields(all[k + 2 + i]));
        return items;
    }
    // Marks the test as failed but does not end it; the caller's check of the item count stops it
    // on the empty list.
    ADD_FAILURE() << "no " << header;
    return {};
}

class EngineReference : public EngineRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(EngineReference, GivesTheClassicResultsThroughItsFiles) {
    // The parameter names the fixture folder with the expected results and also selects the
    // answers that belong to it.
    const std::string name = GetParam();
    const bool levmax3 = name == "dune-cuts0-2-5-levmax3";
    const EngineResult run = runEngine(folder_, levmax3 ? answers("3", "0 2 5", "3") : answers("5", "0 2 5 10 20", "6"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("PROGRESS "), std::string::npos);
    const std::string pun = file("twtwtw.pun");
    const std::string twi = file("twtwtw.twi");
    const std::string folder = fixture(name);

    const auto samples = readCsv(folder + "/samples.csv");
    const auto sampleItems = section(pun, "SAMPLE CLASSIFICATION");
    ASSERT_EQ(sampleItems.size(), samples.rows.size());
    for (std::size_t i = 0; i < sampleItems.size(); ++i) {
        ASSERT_EQ(sampleItems[i].size(), 4u);
        // Samples are written in input order, so line i belongs to row i of the reference.
        EXPECT_EQ(sampleItems[i][0], std::to_string(i + 1));
        EXPECT_EQ(sampleItems[i][1], samples.at(i, "name"));
        EXPECT_EQ(sampleItems[i][2], samples.at(i, "class"));
        // The punched code has a 1 in front of the reference code: 01 is written as 101.
        EXPECT_EQ(sampleItems[i][3], "1" + samples.at(i, "code"));
    }
    const auto species = readCsv(folder + "/species.csv");
    const auto speciesItems = section(pun, "SPECIES CLASSIFICATION");
    ASSERT_EQ(speciesItems.size(), species.rows.size());
    std::vector<std::string> order(species.rows.size()), reference(species.rows.size());
    for (std::size_t k = 0; k < speciesItems.size(); ++k) {
        // Species are written in the order of the classification, so the item's own number finds
        // its reference row. The two lists built here compare that order by name.
        const auto j = std::stoul(speciesItems[k][0]) - 1;
        EXPECT_EQ(speciesItems[k][1], species.at(j, "name"));
        EXPECT_EQ(speciesItems[k][2], species.at(j, "class"));
        EXPECT_EQ(speciesItems[k][3], "1" + species.at(j, "code"));
        order[k] = speciesItems[k][1];
        reference[std::stoul(species.at(j, "order")) - 1] = species.at(j, "name");
    }
    const std::vector<std::string> reversed(reference.rbegin(), reference.rend());
    // The order may run from either end, but must otherwise agree completely.
    EXPECT_TRUE(order == reference || order == reversed);

    // Divisions of the report, samples then species, against the reference.
    std::map<std::string, std::map<std::string, std::string>> reported;  // "S 5" -> line kind -> text
    // part is the prefix of the current section and current the key of the division being read.
    // Samples and species both number their divisions, so without the prefix species division 5
    // would overwrite sample division 5.
    std::string part, current;
    for (const auto& line : lines(twi)) {
        if (line == "CLASSIFICATION OF SAMPLES") part = "S ";
        if (line == "CLASSIFICATION OF SPECIES") part = "P ";
        // Ends the reading, so that rows of the table are not taken for lines of the last
        // division.
        if (line == "TWO-WAY TABLE") part.clear();
        const auto f = fields(line);
        if (part.empty() || f.empty()) continue;
        if (f[0] == "DIVISION") {
            current = part + f[1];
            // Words 1, 3 and 5 of a DIVISION line are its number, level and eigenvalue.
            reported[current]["LEVEL"] = f[3];
            reported[current]["EIGENVALUE"] = f[5];
        } else if (!current.empty()) {
            // Keeps the text behind the first word with its leading blank, which is why the
            // indicators below are compared with a blank in front.
            reported[current][f[0]] = line.substr(line.find(f[0]) + f[0].size());
        }
    }
    const auto divisions = readCsv(folder + "/divisions.csv");
    for (std::size_t k = 0; k < divisions.rows.size(); ++k) {
        // The brackets add an empty entry for a division the report lacks; the assertion then ends
        // the test before the count below could be misled.
        const auto& d = reported["S " + divisions.at(k, "division")];
        ASSERT_FALSE(d.empty()) << "division " << divisions.at(k, "division");
        EXPECT_EQ(d.at("LEVEL"), divisions.at(k, "level"));
        EXPECT_NEAR(std::stod(d.at("EIGENVALUE")), std::stod(divisions.at(k, "eigenvalue")), 1e-12);
        EXPECT_EQ(d.at("INDICATORS"), " " + divisions.at(k, "indicators"));
        // The line may go on after the number, so only its first word is compared.
        EXPECT_EQ(fields(d.at("THRESHOLD"))[0], divisions.at(k, "threshold"));
        EXPECT_EQ(fields(d.at("MISCLASSIFIED"))[0], divisions.at(k, "n_misclassified"));
    }
    const auto speciesDivisions = readCsv(folder + "/species_divisions.csv");
    for (std::size_t k = 0; k < speciesDivisions.rows.size(); ++k) {
        const auto& d = reported["P " + speciesDivisions.at(k, "division")];
        ASSERT_FALSE(d.empty());
        EXPECT_NEAR(std::stod(d.at("EIGENVALUE")), std::stod(speciesDivisions.at(k, "eigenvalue")), 1e-12);
    }
    // The reference divisions were all found above, so equal counts mean the report has no others.
    EXPECT_EQ(reported.size(), divisions.rows.size() + speciesDivisions.rows.size());

    // A second run in the same folder writes the same files.
    ASSERT_EQ(runEngine(folder_, levmax3 ? answers("3", "0 2 5", "3") : answers("5", "0 2 5 10 20", "6")).status, 0);
    // Results left by the first run must be replaced, not appended to, and must not influence the
    // second.
    EXPECT_EQ(file("twtwtw.pun"), pun);
    EXPECT_EQ(file("twtwtw.twi"), twi);
}

INSTANTIATE_TEST_SUITE_P(Twinspan, EngineReference, ::testing::Values("dune-default", "dune-cuts0-2-5-levmax3"));

TEST_F(EngineRun, BadAnswersOrInputAreToldAndWriteNothing) {
    // A good run first: its files must not survive a failed one.
    ASSERT_EQ(runEngine(folder_, answers("3", "0 2 5", "3")).status, 0);
    // told is a text that the engine's error output has to contain.
    struct Case {
        std::string answers;
        std::string told;
    };
    // In turn: two cuts where three were announced, a level count that is refused, answers that
    // stop after the second, and a file that does not exist. substr(10) cuts off the ten
    // characters of the usual file name and keeps the line end.
    const std::vector<Case> cases{
        {answers("3", "0 2", "3"), "answer 4"},
        {answers("3", "0 2 5", "16"), "answer 8"},
        {"TWTWTW.CC!\n-1\n", "answer 3"},
        {"MISSING.CC!" + answers("3", "0 2 5", "3").substr(10), "MISSING.CC!"},
    };
    for (const auto& c : cases) {
        const EngineResult run = runEngine(folder_, c.answers);
        EXPECT_NE(run.status, 0) << c.told;
        EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        // In the first case this shows that the files of the good run were removed; in the later
        // ones, that a failed run leaves none of its own.
        EXPECT_FALSE(fs::exists(folder_ / "twtwtw.pun"));
        EXPECT_FALSE(fs::exists(folder_ / "twtwtw.twi"));
    }
    {
        // Replaces the good input, so it must come after the cases above. The format reads two
        // five-character integers and then a number, and on the third line that number is "  abc".
        SafeFileWriter w((folder_ / "twtwtw.cc!").string(), false);
        w.write("Temporary source file\r\n(I5,7(I5,F5.1))\r\n    1    1  abc\r\n0000\r\n");
        w.finish();
        w.commit();
    }
    // The answers are valid here, so the failure can only come from the data.
    const EngineResult run = runEngine(folder_, answers("3", "0 2 5", "3"));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("line 3"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kavro

#endif

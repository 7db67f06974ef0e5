// The cluster engine's executable through its files: a Cornell condensed
// file to the cluster table, mulva.ope and mulva.dat to prinda, and the
// refusals of bad arguments and bad input.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/classification/cluster_table.h"
#include "core/util/files.h"

#ifdef KAVRO_CLUSTER_ENGINE

namespace kavro {
namespace {

namespace fs = std::filesystem;

// What one run of the engine left behind. A status of 0 to 255 is an exit code; -1 means the
// process did not exit by itself, for instance because a signal ended it.
struct EngineResult {
    int status = -1;
    std::string out;
    std::string err;
};

void put(const fs::path& path, const std::string& text) {
    SafeFileWriter w(path.string(), false);
    w.write(text);
    w.finish();
    w.commit();
}

// Gives each test a folder of its own, which is also the engine's working directory, so bare names
// such as temp.cc! or prinda mean the same file to the engine and to put() and file().
class ClusterEngine : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at once apart, and the test name keeps the
        // tests of one program apart.
        folder_ = fs::temp_directory_path() / ("kavro-cluster-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by a run that never reached TearDown
        // is emptied first; an old out.csv in it would upset the checks that no output was
        // written.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The engine started in the folder with the arguments and standard input.
    EngineResult run(const std::vector<std::string>& arguments, const std::string& input = "") const {
        // Standard input is a file even when input is empty: an engine that reads it then meets
        // the end at once instead of waiting on the terminal.
        put(folder_ / "stdin.txt", input);
        // The child changes directory and redirects its streams before it becomes the engine, so
        // the test process keeps its own directory and output. Its failures leave through _exit,
        // which skips the exit handlers and the buffered output inherited from the test program.
        // Codes 120, 121 and 122 tell apart a folder not entered, a stream file not opened and an
        // engine not started.
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder_.c_str()) != 0) _exit(120);
            const int in = open("stdin.txt", O_RDONLY);
            // O_TRUNC matters where one test runs the engine many times in the same folder:
            // without it the tail of a longer earlier message could remain and satisfy a later
            // check.
            const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || out < 0 || err < 0) _exit(121);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            // execv wants the program's name first, a null pointer last and char* without const,
            // though it does not write to the strings.
            std::vector<char*> argv{const_cast<char*>("kavro-cluster")};
            for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            // This comes after chdir, so a relative engine path would be looked up in the test's
            // folder. execv returns only when it fails, which is the one way to reach exit code
            // 122.
            execv(KAVRO_CLUSTER_ENGINE, argv.data());
            _exit(122);
        }
        EngineResult r;
        int status = 0;
        // Both output files are complete only once the engine has ended, so the wait has to come
        // before they are read.
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readWholeFile((folder_ / "stdout.txt").string()).value_or("");
        r.err = readWholeFile((folder_ / "stderr.txt").string()).value_or("");
        return r;
    }
    std::string file(const std::string& name) const { return readWholeFile((folder_ / name).string()).value_or("<none>"); }

    fs::path folder_;
};

// Relevés 101 and 102 alike, 103 and 104 alike, 105 nearer the first pair.
const std::string kCornell =
    "Temporary source file" + std::string(49, ' ') + "T\r\n"
    "(I5,5(I5,F8.3))" + std::string(54, ' ') + "5\r\n"
    "    1    1  10.000    2  10.000\r\n"
    "    2    1   9.000    2  11.000\r\n"
    "    3    3  10.000    4  10.000\r\n"
    "    4    3  11.000    4   8.000\r\n"
    "    5    1   3.000    2   2.000    3   1.000\r\n"
    "0000\r\n"
    " Poa ann6Querrob1 Bryum9  M/Brarg9\r\n"
    "101     102     103     104     105     \r\n";

// Three groups asked for give two columns, the cut into 3 and the cut into 2. Sample 105 is a
// cluster of its own at three groups (number 2) and joins 101 and 102 at two, where that cluster
// is number 2 and 103 with 104 stay number 1.
TEST_F(ClusterEngine, PcOrdWritesTheClusterTableOfEachLevel) {
    put(folder_ / "temp.cc!", kCornell);
    const auto r = run({"pcord", "temp.cc!", "out.csv", "--distance", "3", "--linkage", "3", "--groups", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Clusters numbered along the leaves: 103 104 | 105 | 101 102.
    EXPECT_EQ(file("out.csv"),
              "5,samples\r\n2,groups\r\n,C,C\r\n,Gr_3,Gr_2\r\n"
              "101,3,2\r\n102,3,2\r\n103,1,1\r\n104,1,1\r\n105,2,2\r\n");
    EXPECT_NE(r.out.find("PROGRESS 1000 1000\n"), std::string::npos);
    // The engine's table must also be accepted by the program's own reader, not only match the
    // expected text.
    const auto table = readClusterTable(file("out.csv"), 30000);
    ASSERT_TRUE(table.ok());
    EXPECT_EQ(table.staged->levelNames, (std::vector<std::string>{"Gr_3", "Gr_2"}));
}

const std::string kMulvaData =
    "  7501     1     5     4     0    10     1     0\r\n"
    "N  Short comment\r\n"
    "\r\n"
    ".123456789\r\n"
    " 0.000000E+00 0.100000E+01 0.200000E+01 0.300000E+01 0.400000E+01\r\n"
    " 0.500000E+01 0.600000E+01 0.700000E+01 0.800000E+01 0.900000E+01\r\n"
    "     1\r\n55..\r\n"
    "     2\r\n46..\r\n"
    "     3\r\n..55\r\n"
    "     4\r\n..63\r\n"
    "     5\r\n211.\r\n"
    "     1Poa annua<6>     1\r\n"
    "     2Quercus robur<1>     2\r\n"
    "     3Bryum<9>     3\r\n"
    "     4Bryum argenteum<9>     4\r\n";

// The dialogue goes by position, so blank answers count as lines too. The number of clusters is
// the 23rd line, which is the line the "short answers" case below expects the message to name.
std::string answers(const std::string& resemblance, const std::string& linkage, const std::string& clusters,
                    const std::string& dataFile = "mulva.dat") {
    const std::vector<std::string> lines{"11", dataFile, "n", "0", "0", "n", "n", "n", "", "", "31", "M", "",
                                         resemblance, "", "", "", "41", "R31.1", linkage, "n", "N", clusters, "1", "N", "*"};
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

TEST_F(ClusterEngine, MulvaWritesPrinda) {
    put(folder_ / "MULVA.DAT", kMulvaData);  // found whatever the letter case
    const auto r = run({"mulva"}, answers("21", "2", "3"));
    ASSERT_EQ(r.status, 0) << r.err;
    // The two rows are read column by column: relevés 3 and 4 fall in class 1, relevé 5 in class
    // 2, relevés 1 and 2 in class 3.
    EXPECT_EQ(file("prinda"),
              "SEQUENCE RESULTS:\r\n"
              "       3      4      5      1      2\r\n"
              "CLASSIFICATION:\r\n"
              "       1      1      2      3      3\r\n"
              "\r\n"
              "STORAGE LOCATION FOR THE NEW ORDER\r\n");
}

TEST_F(ClusterEngine, RefusesBadArgumentsAndInput) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;          // standard input
        std::string cornell;        // temp.cc!, when not empty
        const char* told;           // part of the message
    };
    // The cut falls at the first "0000", so the species names and sample labels after the end line
    // go as well.
    const std::string bad = kCornell.substr(0, kCornell.find("0000"));  // no end line
    std::string named = kCornell;
    // Three characters replace three, here and for the repeated label, so the label columns keep
    // their width and only the label itself is wrong.
    named.replace(named.find("103 "), 3, "abc");
    std::string twice = kCornell;
    twice.replace(twice.find("103 "), 3, "101");
    const std::vector<std::string> pcord{"pcord", "temp.cc!", "out.csv"};
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = pcord;
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    const std::vector<Case> cases{
        {"no mode", {}, "", "", "usage"},
        {"no groups", with({"--distance", "3", "--linkage", "5"}), "", kCornell, "--groups"},
        {"distance 7", with({"--distance", "7", "--linkage", "5", "--groups", "2"}), "", kCornell, "--distance 7"},
        {"beta 1", with({"--distance", "3", "--linkage", "6", "--beta", "1", "--groups", "2"}), "", kCornell, "--beta 1"},
        {"more groups than samples", with({"--distance", "3", "--linkage", "5", "--groups", "6"}), "", kCornell, "more clusters"},
        // Numbers past any whole type are refused before they are cast.
        {"groups 1e308", with({"--distance", "3", "--linkage", "5", "--groups", "1e308"}), "", kCornell, "--groups 1e308: not"},
        {"groups -1e308", with({"--distance", "3", "--linkage", "5", "--groups", "-1e308"}), "", kCornell, "--groups -1e308: not"},
        {"groups 1e19", with({"--distance", "3", "--linkage", "5", "--groups", "1e19"}), "", kCornell, "--groups 1e19: not"},
        {"groups inf", with({"--distance", "3", "--linkage", "5", "--groups", "inf"}), "", kCornell, "--groups inf: not"},
        {"distance 1e308", with({"--distance", "1e308", "--linkage", "5", "--groups", "2"}), "", kCornell, "--distance 1e308: not"},
        {"linkage -1e99", with({"--distance", "3", "--linkage", "-1e99", "--groups", "2"}), "", kCornell, "--linkage -1e99: not"},
        {"linkage 2.5", with({"--distance", "3", "--linkage", "2.5", "--groups", "2"}), "", kCornell, "--linkage 2.5: not"},
        {"no input file", with({"--distance", "3", "--linkage", "5", "--groups", "2"}), "", "", "cannot be read"},
        {"no end line", with({"--distance", "3", "--linkage", "5", "--groups", "2"}), "", bad, "end line"},
        {"a label no number", with({"--distance", "3", "--linkage", "5", "--groups", "2"}), "", named, "not a relev"},
        {"a label twice", with({"--distance", "3", "--linkage", "5", "--groups", "2"}), "", twice, "both named"},
        {"FSPA", {"mulva"}, answers("24", "2", "3"), "", "FSPA-Distance"},
        {"unknown resemblance", {"mulva"}, answers("18", "2", "3"), "", "no resemblance code"},
        {"short answers", {"mulva"}, "11\r\nmulva.dat\r\n", "", "line 23"},
        {"no data file", {"mulva"}, answers("21", "2", "3", "other.dat"), "", "other.dat"},
        {"too many clusters", {"mulva"}, answers("21", "2", "6"), "", "more than the 5"},
    };
    put(folder_ / "mulva.dat", kMulvaData);
    for (const auto& c : cases) {
        // Removed before each case, so that one without Cornell text finds no file from the case
        // before; "no input file" depends on this.
        fs::remove(folder_ / "temp.cc!");
        if (!c.cornell.empty()) put(folder_ / "temp.cc!", c.cornell);
        const auto r = run(c.arguments, c.input);
        EXPECT_NE(r.status, 0) << c.name;
        // A nonzero status alone would also come from a crash or an engine that never started; the
        // expected words on standard error show that it was this refusal.
        EXPECT_NE(r.err.find(c.told), std::string::npos) << c.name << ": " << r.err;
        // The cases share one folder and outputs are not cleared between them, so after a failure
        // here the first case named is the one that wrote the file.
        EXPECT_FALSE(fs::exists(folder_ / "out.csv")) << c.name;
        EXPECT_FALSE(fs::exists(folder_ / "prinda")) << c.name;
    }
    // A data file whose relevés are out of step.
    std::string shifted = kMulvaData;
    shifted.replace(shifted.find("     3\r\n"), 8, "     7\r\n");
    put(folder_ / "mulva.dat", shifted);
    const auto r = run({"mulva"}, answers("21", "2", "3"));
    EXPECT_NE(r.status, 0);
    // The message is compared as single bytes, with é as E9. The space after the escape matters,
    // since a hex digit there would be taken into it.
    EXPECT_NE(r.err.find("mulva.dat line 11: relev\xE9 3 does not begin here"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kavro

#endif

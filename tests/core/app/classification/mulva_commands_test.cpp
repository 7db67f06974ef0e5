/*
 * These tests cover the MULVA clustering feature in three layers: parsing the engine's result
 * text, building the answers fed to its standard input, and whole runs or menu commands on a small
 * table. No real engine is started: a scripted platform plays the process, and its fake work drops
 * a made-up result file into the run's working directory. The helpers at the top build such result
 * texts, good and damaged, and the same damaged texts go through the parser, the full run and the
 * sort by file. Run tests share one fixture, whose table, queued processes and recorded messages
 * carry over from step to step within a test, so loops reset what the next case depends on.
 */
#include "core/app/classification/mulva_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/app/command_table.h"
#include "core/app/settings.h"
#include "core/export/exchange_fixture.h"
#include "core/util/files.h"
#include "core/util/numtext.h"
#include "support/scripted_platform.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;
using test::ExchangeFolder;
using test::ExchangeTable;

// A prinda as the engine writes it: the fields right-aligned in 7 behind one blank.
std::string prindaOf(const std::vector<std::string>& sequence, const std::vector<std::string>& clusters) {
    // Texts instead of numbers are taken so that a test can plant a field like "1e99" or "inf"
    // that no int could produce.
    const auto fields = [](const std::vector<std::string>& texts) {
        std::string line = " ";
        for (const std::string& t : texts) line += rightAlign(t, 7);
        return line + "\r\n";
    };
    return " DENDROGRAM\r\n SEQUENCE RESULTS:\r\n" + fields(sequence) + " CLASSIFICATION:\r\n" + fields(clusters) +
           "\r\n STORAGE LOCATION FOR THE NEW ORDER\r\n";
}

// The two lists go together by position, not by record number: {4, 2, 1, 3} with {1, 1, 2, 2} puts
// records 4 and 2 into cluster 1 and records 1 and 3 into cluster 2.
std::string prinda(const std::vector<int>& sequence, const std::vector<int>& clusters) {
    const auto texts = [](const std::vector<int>& numbers) {
        std::vector<std::string> out;
        for (const int n : numbers) out.push_back(std::to_string(n));
        return out;
    };
    return prindaOf(texts(sequence), texts(clusters));
}

// Fields that are no whole number of 32 bits, in the sequence (line 3) or the
// classification (line 5) of a prinda of three or four records.
struct BadField {
    const char* name;
    std::string text;
    const char* says;
};
// Gives otherwise valid results with one field spoilt, so that a refusal can come from that field
// alone. The record count is chosen to suit the caller: three for the parser and the sort by file,
// four for a full run over the fixture's four relevés.
std::vector<BadField> badFields(bool fourRecords) {
    const std::vector<std::string> sequence = fourRecords ? std::vector<std::string>{"1", "2", "3", "4"}
                                                          : std::vector<std::string>{"3", "1", "2"};
    const std::vector<std::string> clusters = fourRecords ? std::vector<std::string>{"1", "1", "2", "2"}
                                                          : std::vector<std::string>{"1", "1", "2"};
    // The index k counts from 0 while the messages count fields from 1, so inSequence(1, ...) is
    // reported as field 2. A copy is changed, which leaves the base list intact for the next
    // entry.
    const auto inSequence = [&](std::size_t k, const char* field) {
        auto s = sequence;
        s[k] = field;
        return prindaOf(s, clusters);
    };
    const auto inClusters = [&](std::size_t k, const char* field) {
        auto c = clusters;
        c[k] = field;
        return prindaOf(sequence, c);
    };
    return {
        {"1e99 in the sequence", inSequence(1, "1e99"), "holds \"1e99\" in field 2, not a whole number of -2147483648 to 2147483647 (line 3)"},
        {"1e308 in the sequence", inSequence(0, "1e308"), "\"1e308\" in field 1"},
        {"inf in the sequence", inSequence(2, "inf"), "\"inf\" in field 3"},
        {"3e9 in the sequence", inSequence(0, "3e9"), "\"3e9\" in field 1"},
        {"1e308 as a cluster", inClusters(0, "1e308"), "\"1e308\" in field 1, not a whole number of -2147483648 to 2147483647 (line 5)"},
        {"-1e308 as a cluster", inClusters(1, "-1e308"), "(line 5)"},
        {"a fraction as a cluster", inClusters(2, "2.5"), "\"2.5\" in field 3"},
    };
}

// Accepted layouts come first, then texts lacking a marker or the lines after it, then damaged
// fields, then the check of record numbers, which is a step apart from parsing.
TEST(MulvaResultFile, BlocksAndFields) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::int32_t> sequence;
        std::vector<std::int32_t> clusters;
    } cases[] = {
        {"one line each", prinda({3, 1, 2}, {1, 1, 2}), {3, 1, 2}, {1, 1, 2}},
        {"over lines, a short last field",
         "SEQUENCE RESULTS:\n      3      1\n      2     4\n CLASSIFICATION:\n      1      1\n      2  2\n", {3, 1, 2, 4},
         {1, 1, 2, 2}},
        {"the block ends at a blank line", "SEQUENCE RESULTS:\n      2      1\nCLASSIFICATION:\n      1\n   \n      2\n",
         {2, 1}, {1}},
        {"markers anywhere in a line", "xx SEQUENCE RESULTS: yy\r      1\rzz CLASSIFICATION:\r      1\r", {1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readMulvaResult(c.text);
        ASSERT_TRUE(read.ok()) << read.error->problem;
        EXPECT_EQ(read.staged->sequence, c.sequence);
        EXPECT_EQ(read.staged->clusters, c.clusters);
    }
    // The last text has both blocks in good order but lower-case markers, which shows that markers
    // are matched by case.
    for (const char* bad : {"no markers\n", "SEQUENCE RESULTS:", "SEQUENCE RESULTS:\n      1\n",
                            "SEQUENCE RESULTS:\n      1\nCLASSIFICATION:", "sequence results:\n 1\nCLASSIFICATION:\n 1\n"}) {
        const auto read = readMulvaResult(bad);
        ASSERT_FALSE(read.ok()) << bad;
        EXPECT_EQ(read.error->problem, kMulvaNoExpectedData);
    }
    for (const BadField& c : badFields(false)) {
        const auto read = readMulvaResult(c.text);
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_NE((read.error->problem + read.error->where()).find(c.says), std::string::npos)
            << c.name << ": " << read.error->problem << read.error->where();
    }
    // Record numbers must fit the data file and name each record once.
    EXPECT_EQ(mulvaSequenceProblem({{3, 1, 2}, {}}, 3), "");
    // An empty answer means no problem. Positions in the message count from 1, and so do record
    // numbers, which is why 0 is refused below. The cluster list is left empty here, and that
    // raises no complaint.
    EXPECT_NE(mulvaSequenceProblem({{3, 1, 4}, {}}, 3).find("names record 4 at position 3"), std::string::npos);
    EXPECT_NE(mulvaSequenceProblem({{1, 3, 1}, {}}, 3).find("names record 1 twice"), std::string::npos);
    EXPECT_NE(mulvaSequenceProblem({{0}, {}}, 3).find("names record 0"), std::string::npos);
}

// 2147483648 does not fit 32 bits, nor one field: its line is read as the
// fields 2147483 and 648, which name no record of a small data file. In
// seven characters the largest numbers near the bounds are read or refused
// by their value.
TEST(MulvaResultFile, FieldsNearTheBoundsOf32Bits) {
    // After the leading blank the line is cut every 7 characters, so the ten digits fall apart
    // into "2147483" and "648". Reading succeeds; the nonsense is caught later, when record
    // 2147483 is checked against a data file of 3 records.
    const auto read = readMulvaResult("SEQUENCE RESULTS:\n 2147483648\nCLASSIFICATION:\n 2147483648\n");
    ASSERT_TRUE(read.ok()) << read.error->problem;
    EXPECT_EQ(read.staged->sequence, (std::vector<std::int32_t>{2147483, 648}));
    EXPECT_EQ(read.staged->clusters, (std::vector<std::int32_t>{2147483, 648}));
    EXPECT_NE(mulvaSequenceProblem(*read.staged, 3).find("names record 2147483 at position 1"), std::string::npos);

    // Exponent notation is accepted as long as the value is whole and fits: 2.147e9 is 2147000000,
    // below the upper bound 2147483647, and -2.14e9 is -2140000000, above the lower bound
    // -2147483648.
    const std::pair<const char*, std::int32_t> within[] = {{"2.147e9", 2147000000}, {"-2.14e9", -2140000000}};
    for (const auto& [field, value] : within) {
        const auto near = readMulvaResult(prindaOf({"1"}, {field}));
        ASSERT_TRUE(near.ok()) << field << ": " << near.error->problem;
        EXPECT_EQ(near.staged->clusters, (std::vector<std::int32_t>{value}));
    }
    // The next steps that still fit a field fall outside: 2148000000 is above the upper bound and
    // -2150000000 below the lower one.
    for (const char* field : {"2.148e9", "-2.15e9"}) {
        const auto beyond = readMulvaResult(prindaOf({"1"}, {field}));
        ASSERT_FALSE(beyond.ok()) << field;
        EXPECT_EQ(beyond.error->line, 5) << field;
    }
}

TEST(MulvaAnswers, TheTwentySixLines) {
    MulvaParams p;
    p.scalar = 2;
    p.vector = 3;
    p.resemblance = mulvaResemblanceCode(7);  // Gower Index
    p.linkage = 2;
    // The parameters are captured by reference, so the change of scale further down shows in the
    // next call. The argument n is the number of clusters and comes back as answer 22, counted
    // from 0.
    const auto lines = [&](std::int32_t n) { return splitTextLines(mulvaAnswerText(p, n)); };
    std::vector<std::string> l = lines(5);
    ASSERT_EQ(l.size(), 26u);
    EXPECT_EQ(l[0], "11");
    EXPECT_EQ(l[1], "mulva.dat");
    // Presence/absence: no transformation whatever is chosen.
    EXPECT_EQ(l[3], "0");
    EXPECT_EQ(l[4], "0");
    EXPECT_EQ(l[13], "17");
    EXPECT_EQ(l[19], "3");
    EXPECT_EQ(l[22], "5");
    EXPECT_EQ(l[25], "*");
    // With percentage data the chosen transformations count: answers 3 and 4 now carry the scalar
    // 2 and the vector 3 that were replaced by 0 before.
    p.scale = MulvaScale::Percentage;
    l = lines(2);
    EXPECT_EQ(l[3], "2");
    EXPECT_EQ(l[4], "3");
    EXPECT_EQ(l[22], "2");
    // The codes are not one continuous run: in these pairs an index up to 7 gives 10 plus the
    // index, and from 8 on 13 plus the index, so 7 becomes 17 but 8 becomes 21.
    const std::pair<int, int> codes[] = {{1, 11}, {4, 14}, {7, 17}, {8, 21}, {10, 23}, {11, 24}};
    for (const auto& [index, code] : codes) EXPECT_EQ(mulvaResemblanceCode(index), code) << index;
}

// The fixture with the white relevé 3 made red: records 1..4 are relevés
// 1, 2, 3, 4 (source numbers 101, 102, 815, 999); the columns show 2, 1, 3, 4.
struct MulvaRunTest : ::testing::Test {
    ExchangeFolder folder;
    ExchangeTable f;
    ScriptedPlatform platform;
    MulvaParams params;
    // What each fake process was given on standard input, in the order the processes ran.
    std::vector<std::string> answers;

    // With no MULVA path set, a run looks for kavro-cluster in the folder of the program file, so
    // a stub with execute permission is put there. Its content is never run, since the platform
    // fakes the process. The colour change brings the selection to four relevés, which makes 2 and
    // 3 the permitted cluster counts.
    void SetUp() override {
        f.state.runFolder = folder.file("run");
        f.state.programFolder = folder.file("data");
        fs::create_directories(f.state.runFolder);
        fs::create_directories(f.state.programFolder);
        f.state.shell.programFile = folder.file("kavro");
        const std::string engine = folder.file("kavro-cluster");
        std::ofstream(engine) << "#!/bin/sh\n";
        fs::permissions(engine, fs::perms::owner_all);
        f.state.table.releveColours[3].index = 1;
        params.colourIndex = 1;
        params.clusters = "2";
    }

    // Queues one fake process and must be called before the run, once per process the run will
    // start. An empty result stands for an engine that ends without writing prinda. The cancel
    // test passes -1 as runningPolls, so that the process has not ended by itself when the cancel
    // arrives.
    void engineWrites(std::string result, int runningPolls = 0, int exitCode = 0) {
        ScriptedPlatform::FakeProcess fake;
        fake.runningPolls = runningPolls;
        fake.exitCode = exitCode;
        // The result is captured by value because the work runs later, inside runMulva, when the
        // parameter of this function is gone. The answers are read at that moment too, since the
        // working directory is removed after the run.
        fake.work = [this, result](const ProcessRequest& r) {
            answers.push_back(test::readText(r.stdinFile));
            EXPECT_TRUE(fs::exists(fs::path(r.workingDirectory) / "mulva.dat"));
            // Binary mode keeps the "\r\n" line ends as they were built on platforms that would
            // translate them.
            if (!result.empty()) std::ofstream(fs::path(r.workingDirectory) / "prinda", std::ios::binary) << result;
        };
        platform.fakeProcesses.push_back(fake);
    }

    // Relevé ids from left to right, so a test sees the column order; the table's columns count
    // from 1.
    std::vector<std::int32_t> columnIds() const {
        std::vector<std::int32_t> ids;
        for (std::int32_t c = 1; c <= f.state.table.releveCount; ++c) ids.push_back(f.state.table.releveNumbers[c].id);
        return ids;
    }
    // Levels of the separators after columns 1 to 4; element 0 is skipped because columns count
    // from 1. The range is fixed to the four columns of the fixture.
    std::vector<std::int16_t> separators() const {
        const auto& l = f.state.table.releveSeparatorLevels;
        return {l.begin() + 1, l.begin() + 5};
    }
};

TEST_F(MulvaRunTest, OneRunSortsTheTableIntoMulvasClusters) {
    // Positions 1 and 2 hold cluster 1, positions 3 and 4 cluster 2, so the border falls after
    // column 2: the separators become 0, 1, 0, 0, replacing the level 2 that the fixture has
    // there.
    engineWrites(prinda({4, 2, 1, 3}, {1, 1, 2, 2}));
    const MulvaRunResult result = runMulva(f.state, platform, params);
    EXPECT_TRUE(result.closeDialog);
    EXPECT_EQ(result.request.dialog, "");
    ASSERT_EQ(platform.processesStarted.size(), 1u);
    EXPECT_EQ(platform.processesStarted[0].program, folder.file("kavro-cluster"));
    EXPECT_EQ(platform.processesStarted[0].arguments, (std::vector<std::string>{"mulva"}));
    // The working directory must be gone once the run has ended, even after success.
    EXPECT_FALSE(fs::exists(platform.processesStarted[0].workingDirectory));
    EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{4, 2, 1, 3}));
    EXPECT_EQ(separators(), (std::vector<std::int16_t>{0, 1, 0, 0}));
    EXPECT_TRUE(f.state.menus.undoEnabled);
    EXPECT_FALSE(f.state.clusters.viewer.loaded);
    // The list follows the record order of the data file, not the columns, which showed 2, 1, 3, 4
    // when the run began. A later sort by result file needs it to turn record numbers back into
    // relevés.
    EXPECT_EQ(f.state.clusters.mulvaReleves.ids, (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_FALSE(f.state.outsideProgramRunning);
}

TEST_F(MulvaRunTest, AnIntervalGathersTheMembershipsByReleveForTheViewer) {
    params.clusters = "3";
    params.interval = true;
    // The two runs order the relevés differently: memberships follow the relevés, not the columns.
    engineWrites(prinda({4, 2, 1, 3}, {1, 2, 3, 3}));
    engineWrites(prinda({1, 3, 2, 4}, {1, 1, 2, 2}));
    const MulvaRunResult result = runMulva(f.state, platform, params);
    EXPECT_TRUE(result.closeDialog);
    EXPECT_EQ(result.request.dialog, "ClusterPartitionViewer");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(splitTextLines(answers[0]).at(22), "3");
    EXPECT_EQ(splitTextLines(answers[1]).at(22), "2");
    // The table ends sorted by the last run; the viewer then sorts it by the hierarchy.
    EXPECT_EQ(test::readText(folder.file("data/clusters/mulva.csv")),
              " 4,samples\r\n 2,groups\r\n,C,C\r\n,Group_3,Group_2\r\n"
              " 101 ,3,1,\r\n 815 ,3,1,\r\n 102 ,2,2,\r\n 999 ,1,2,\r\n");
    EXPECT_TRUE(f.state.clusters.viewer.loaded);
    EXPECT_EQ(f.state.clusters.viewer.levels, (std::vector<std::string>{"Group_3", "Group_2"}));
    // Undo goes back to before the MULVA run.
    EXPECT_TRUE(f.state.menus.undoEnabled);
}

TEST_F(MulvaRunTest, RefusalsRunNothing) {
    struct Case {
        const char* name;
        // Takes the fixture as an argument, so the table of cases needs no captures; it is called
        // after the reset and spoils just what its case is about.
        std::function<void(MulvaRunTest&)> set;
        const char* message;
    } cases[] = {
        {"one cluster", [](MulvaRunTest& t) { t.params.clusters = "1"; }, "from 2 to 3"},
        {"as many clusters as relevés", [](MulvaRunTest& t) { t.params.clusters = "4"; }, "from 2 to 3"},
        {"no number", [](MulvaRunTest& t) { t.params.clusters = "many"; }, "Number of clusters: \"many\" is not accepted"},
        {"not a number", [](MulvaRunTest& t) { t.params.clusters = "nan"; }, "Number of clusters: \"nan\""},
        {"negative", [](MulvaRunTest& t) { t.params.clusters = "-2"; }, "Number of clusters: \"-2\""},
        {"too many", [](MulvaRunTest& t) { t.params.clusters = "1e9"; }, "Number of clusters: \"1e9\""},
        {"a leading number", [](MulvaRunTest& t) { t.params.clusters = "2abc"; }, "Number of clusters: \"2abc\""},
        {"not whole", [](MulvaRunTest& t) { t.params.clusters = "2.4"; }, "Type a whole number from 2 to 3."},
        {"two relevés", [](MulvaRunTest& t) { t.params.colourIndex = 0, t.f.state.table.releveColours[3].index = 0; },
         "Please select more relev\xE9s"},
        {"busy", [](MulvaRunTest& t) { t.f.state.outsideProgramRunning = true; }, "running already"},
        {"no program", [](MulvaRunTest& t) { setSettingText(t.f.state, Setting::mulvaPath, t.folder.file("m51")); },
         "Correct MULVA path was not defined!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything a case may have changed is put back first, otherwise one refusal would hide
        // the next: a busy flag left set, for example, could answer for a later case.
        ExchangeTable fresh;
        f.state.table = fresh.state.table;
        f.state.table.releveColours[3].index = 1;
        f.state.outsideProgramRunning = false;
        setSettingText(f.state, Setting::mulvaPath, "");
        params.colourIndex = 1;
        params.clusters = "2";
        c.set(*this);
        const MulvaRunResult result = runMulva(f.state, platform, params);
        EXPECT_FALSE(result.closeDialog);
        EXPECT_NE(platform.lastMessage().find(c.message), std::string::npos) << platform.lastMessage();
        // No process has been queued in this test, and the list of started ones is never cleared,
        // so this holds over the cases so far, not just the current one.
        EXPECT_TRUE(platform.processesStarted.empty());
        EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));
        if (std::string(c.name) == "no program") {
            // A wrong program path also asks for the options dialog at the tab given here, so that
            // the user can correct it.
            EXPECT_EQ(result.request.optionsTab, 6);
        }
    }
}

TEST_F(MulvaRunTest, AProgramOfOnesOwnIsStartedAlike) {
    const std::string own = folder.file("m51");
    std::ofstream(own) << "#!/bin/sh\n";
    fs::permissions(own, fs::perms::owner_all);
    setSettingText(f.state, Setting::mulvaPath, own);
    engineWrites(prinda({1, 2, 3, 4}, {1, 1, 2, 2}));
    EXPECT_TRUE(runMulva(f.state, platform, params).closeDialog);
    ASSERT_EQ(platform.processesStarted.size(), 1u);
    EXPECT_EQ(platform.processesStarted[0].program, own);
    // Unlike the program's own engine, which gets the argument "mulva", a program set by path gets
    // no arguments and is driven by standard input alone.
    EXPECT_TRUE(platform.processesStarted[0].arguments.empty());
    EXPECT_EQ(fs::path(platform.processesStarted[0].stdinFile).filename(), "mulva.ope");
}

TEST_F(MulvaRunTest, RunsWithoutAGoodResultLeaveTheTableAsItWas) {
    struct Case {
        const char* name;
        std::string result;
        int cancelAfterPolls;
        int exitCode;
        const char* message;
    } cases[] = {
        {"cancel", prinda({1, 2, 3, 4}, {1, 1, 2, 2}), 1, 0, "cancelled"},
        {"failure", prinda({1, 2, 3, 4}, {1, 1, 2, 2}), -1, 2, "exit status 2"},
        {"no prinda", "", -1, 0, "without writing its result file prinda"},
        {"no classification", " SEQUENCE RESULTS:\r\n      1      2      3      4\r\n", -1, 0, "no expected data"},
        {"a record twice", prinda({1, 2, 2, 4}, {1, 1, 2, 2}), -1, 0, "names record 2 twice"},
        {"a record past the file", prinda({1, 2, 3, 5}, {1, 1, 2, 2}), -1, 0, "names record 5 at position 4"},
        {"a relevé left out", prinda({1, 2, 3}, {1, 1, 2}), -1, 0, "places 3 of the 4 relev\xE9s"},
        {"a third cluster", prinda({1, 2, 3, 4}, {1, 2, 3, 3}), -1, 0, "into cluster 3 of 2"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The entries keep the name and message pointers after the temporary list is gone; this works
    // because both point to string literals, while the text is copied.
    for (const BadField& b : badFields(true)) all.push_back({b.name, b.text, -1, 0, b.says});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        platform.cancelLongWorkAfterPolls = c.cancelAfterPolls;
        // The platform counts polls across runs, so without this reset the cancel would not be
        // measured from the start of the current case.
        platform.longWorkPolls = 0;
        engineWrites(c.result, c.cancelAfterPolls >= 0 ? -1 : 0, c.exitCode);
        EXPECT_FALSE(runMulva(f.state, platform, params).closeDialog);
        EXPECT_NE(platform.lastMessage().find(c.message), std::string::npos) << platform.lastMessage();
        EXPECT_EQ(platform.terminated.size(), c.cancelAfterPolls >= 0 ? 1u : 0u);
        platform.terminated.clear();
        EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));
        // The separator of level 2 that the table began with must survive: a result has to be
        // checked in full before the table is touched.
        EXPECT_EQ(separators(), (std::vector<std::int16_t>{0, 2, 0, 0}));
        EXPECT_FALSE(f.state.menus.undoEnabled);
        EXPECT_FALSE(f.state.shell.clockPaused);
        // Failed and cancelled runs must also remove their working directory from the run folder.
        EXPECT_TRUE(fs::is_empty(f.state.runFolder));
    }
}

TEST_F(MulvaRunTest, FspaDistanceWritesBothFilesForOnesOwnMulva) {
    // For this measure no engine is started. The user picks a name for the data file, and the
    // answers are written beside it under the fixed name mulva.ope. The dialog closes as after a
    // success, but the table stays unsorted because there is no result yet.
    params.resemblance = kFspaDistance;
    params.clusters = "3";
    fs::create_directories(folder.file("mine"));
    platform.fileAnswers.push_back(folder.file("mine/data.dat"));
    EXPECT_TRUE(runMulva(f.state, platform, params).closeDialog);
    EXPECT_TRUE(platform.processesStarted.empty());
    // The first line begins with fields of 6 characters, so four of them make up the 24 compared.
    EXPECT_EQ(test::readText(folder.file("mine/data.dat")).substr(0, 24), "  7501     1     4     4");
    const std::vector<std::string> ope = splitTextLines(test::readText(folder.file("mine/mulva.ope")));
    ASSERT_EQ(ope.size(), 26u);
    EXPECT_EQ(ope[13], "24");
    EXPECT_EQ(ope[22], "3");
    EXPECT_NE(platform.lastMessage().find("FSPA-Distance"), std::string::npos);
    EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));
}

// Sorting > Sort Relevés by Clusters > MULVA.
TEST_F(MulvaRunTest, SortingByAResultFileOfTheLastMulvaFileWritten) {
    // Each call saves the text as a file, queues it as the answer to the open dialog and runs the
    // menu entry, so it goes the way a user would.
    const auto sortBy = [&](const std::string& text) {
        platform.fileAnswers.push_back(test::saved(folder, "prinda", text));
        runMenuEntry("clussort(2)", f.state, platform);
    };
    // No MULVA file written yet.
    sortBy(prinda({3, 1, 2}, {1, 1, 2}));
    EXPECT_NE(platform.lastMessage().find("No MULVA data file was written"), std::string::npos);
    EXPECT_EQ(platform.fileDialogs.at(0).title, "OPEN MULVA RESULTING FILE (prinda)");

    // The red relevés 1, 2, 4 as records 1..3 (the export's list), relevé 3 white again.
    f.state.table.releveColours[3].index = 0;
    keepMulvaReleveList(f.state, {1, 2, 4});
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } refused[] = {
        {"a record twice", prinda({3, 3, 1}, {1, 1, 2}), "names record 3 twice"},
        {"a record past the file", prinda({4, 1, 2}, {1, 1, 2}), "names record 4"},
        {"no classification", " SEQUENCE RESULTS:\r\n      3      1      2\r\n", "The file contains no expected data!"},
    };
    std::vector<Case> all(std::begin(refused), std::end(refused));
    for (const BadField& b : badFields(false)) all.push_back({b.name, b.text, b.says});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        sortBy(c.text);
        EXPECT_NE(platform.lastMessage().find(c.message), std::string::npos) << platform.lastMessage();
        EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{2, 1, 3, 4}));
        EXPECT_FALSE(f.state.menus.undoEnabled);
    }

    // Records 3, 1, 2 (relevés 4, 1, 2) in columns 1..3; a separator after
    // column 2 between the clusters, and one after column 3 before the white relevé.
    sortBy(prinda({3, 1, 2}, {1, 1, 2}));
    EXPECT_EQ(columnIds(), (std::vector<std::int32_t>{4, 1, 2, 3}));
    EXPECT_EQ(separators(), (std::vector<std::int16_t>{0, 1, 1, 0}));
    EXPECT_TRUE(f.state.menus.undoEnabled);

    // A relevé of the list renumbered: the list no longer fits the table.
    f.state.table.releveNumbers[1].sourceNumber = 5;
    sortBy(prinda({3, 1, 2}, {1, 1, 2}));
    EXPECT_NE(platform.lastMessage().find("no longer all in the table"), std::string::npos);
}

TEST_F(MulvaRunTest, TheExportKeepsItsReleveList) {
    platform.fileAnswers.push_back(folder.file("export.dat"));
    // The export takes its colour from the selectors of the state, not from the parameters of a
    // MULVA run, yet it must leave the same list behind, in record order.
    f.state.selectors.releveColourIndex = 1;
    runMenuEntry("expodata(13)", f.state, platform);
    ASSERT_TRUE(fs::exists(folder.file("export.dat")));
    EXPECT_EQ(f.state.clusters.mulvaReleves.ids, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace kavro

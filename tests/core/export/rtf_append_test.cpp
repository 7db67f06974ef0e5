/*
 * Checks how fragments are added to an RTF export on disk, how text is escaped for it, and how a
 * new export file is dated. An append works on the file's bytes: it finds the final brace, puts
 * the fragment there and closes the document again, so the result can take the next append. The
 * tests therefore compare whole files, including those that must stay untouched.
 */
#include "core/export/rtf_append.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "core/app/shell/shell_test_support.h"
#include "core/export/rtf_export_file.h"
#include "support/unrtf.h"

namespace kavro {
namespace {

using testing::readBytes;
using testing::writeBytes;

std::string freshDocument() { return rtfExportHeader() + "\r\n" + std::string(kRtfClosingText) + "\r\n"; }

TEST(RtfEscape, EscapesBracesBackslashesAndEightBitText) {
    struct Case {
        std::string in, out;
    };
    // Without the escapes, braces in a name would open or close RTF groups and "\par" would be
    // read as a control word. Bytes from 0x80 up become \' and two lower-case hex digits; a tab
    // turns into a blank.
    const Case cases[] = {
        {"Poa annua", "Poa annua"},
        {"Carex {nigra}", "Carex \\{nigra\\}"},
        {"a\\par b", "a\\\\par b"},
        {"B\xECl\xE1", "B\\'ecl\\'e1"},
        {"\x80 5", "\\'80 5"},
        {"tab\there", "tab here"},
    };
    for (const auto& c : cases) EXPECT_EQ(rtfEscape(c.in), c.out) << c.in;
}

TEST(RtfAppend, FragmentsGoBeforeTheFinalBraceAsTextOnly) {
    testing::TempFolder folder;
    const std::string path = folder.file("export.rtf");
    writeBytes(path, freshDocument());
    ASSERT_EQ(appendRtfFragment(path, "{\\b first \\par}"), RtfAppendResult::Appended);
    // The fragment stands where the final brace was, and a new "\par" and brace follow it. The
    // line end behind the old brace stays last in the file.
    EXPECT_EQ(readBytes(path), rtfExportHeader() + "\r\n     \\par{\\b first \\par}     \\par}\r\n");
    ASSERT_EQ(appendRtfFragment(path, "{\\b second \\par}"), RtfAppendResult::Appended);
    EXPECT_EQ(readBytes(path),
              rtfExportHeader() + "\r\n     \\par{\\b first \\par}     \\par{\\b second \\par}     \\par}\r\n");
}

TEST(RtfAppend, TenAppendsLeaveADocumentUnrtfReads) {
    if (!testing::hasUnrtf()) GTEST_SKIP() << "unrtf is not installed";
    testing::TempFolder folder;
    const std::string path = folder.file("export.rtf");
    writeBytes(path, freshDocument());
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(appendRtfFragment(path, "{\\fs16\\f4 line " + std::to_string(i) + " \\par}"),
                  RtfAppendResult::Appended);
    const std::string bytes = readBytes(path);
    EXPECT_EQ(bytes.find('\x08'), std::string::npos);
    const auto text = testing::unrtfText(path);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("line 1 "), std::string::npos);
    EXPECT_NE(text->find("line 10 "), std::string::npos);
}

TEST(RtfAppend, AFileOfTheOlderShapeStillTakesAppends) {
    testing::TempFolder folder;
    const std::string path = folder.file("old.rtf");
    // Left by typed-value appends: "\p" and 08 00 01 00 20 before each fragment.
    const std::string old = rtfExportHeader() + "\r\n     \\par" + std::string("\x08\x00\x01\x00 ", 5) +
                            "{\\b old \\par}     \\p" + std::string("\x08\x00\x01\x00 ", 5) + "{\\b older \\par}     \\par}";
    writeBytes(path, old);
    ASSERT_EQ(appendRtfFragment(path, "{\\b new \\par}"), RtfAppendResult::Appended);
    // The control bytes from earlier appends are kept as they are; only the end of the file
    // changes. This file has no line end behind its brace, and none is added.
    EXPECT_EQ(readBytes(path), old.substr(0, old.size() - 1) + "{\\b new \\par}     \\par}");
}

TEST(RtfAppend, OnlyAnRtfDocumentIsChanged) {
    testing::TempFolder folder;
    const std::string notes = folder.file("notes.txt");
    writeBytes(notes, "my notes } keep them\r\n");
    EXPECT_EQ(appendRtfFragment(notes, "{x}"), RtfAppendResult::NotRtf);
    EXPECT_EQ(readBytes(notes), "my notes } keep them\r\n");
    // The right beginning is not enough: without a closing brace there is no place for the
    // fragment.
    const std::string braceless = folder.file("braceless.rtf");
    writeBytes(braceless, "{\\rtf1 no end");
    EXPECT_EQ(appendRtfFragment(braceless, "{x}"), RtfAppendResult::NotRtf);
    EXPECT_EQ(readBytes(braceless), "{\\rtf1 no end");
    EXPECT_EQ(appendRtfFragment(folder.file("missing.rtf"), "{x}"), RtfAppendResult::Unreadable);
    // A failed append must not leave a new file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing.rtf")));
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

// The document's creation and revision times are those it was made at, not
// a fixed date: noon UTC falls on the same day in every time zone near it.
TEST(RtfExportFile, CreationTimeIsWhenTheFileWasMade) {
    constexpr std::int64_t kNoon15June2026 = 1781524800;
    const std::string header = rtfExportHeader(kNoon15June2026);
    // The search text stops at \hr, so the hour, which depends on the time zone, is left open.
    EXPECT_NE(header.find("{\\creatim\\yr2026\\mo6\\dy15\\hr"), std::string::npos) << header;
    EXPECT_NE(header.find("{\\revtim\\yr2026\\mo6\\dy15\\hr"), std::string::npos);
    EXPECT_EQ(header.find("yr1999"), std::string::npos);

    // The leading :: is needed because plain testing means kavro::testing here. The process ID
    // keeps test processes running side by side off each other's file.
    const std::string path = ::testing::TempDir() + "/kavro_created_" + std::to_string(::getpid()) + ".rtf";
    ASSERT_TRUE(createRtfExportFile(path, kNoon15June2026));
    EXPECT_EQ(readBytes(path), header + "\r\n");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kavro

/*
 * Builds the fixed opening of an RTF document as one string and writes it to a fresh file. The
 * colour table, the numbering levels and the two time groups are made by helpers and spliced
 * between literal control words, in the order an RTF reader needs: tables first, then document and
 * section settings, then the first paragraph. Apart from the creation time and the local time
 * zone, the text is the same on every call.
 */
#include "core/export/rtf_export_file.h"

#include <array>
#include <ctime>
#include <fstream>

namespace kavro {

namespace {

std::string colourTable() {
    static constexpr std::array<std::array<int, 3>, 16> kColours = {{
        {0, 0, 0}, {0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 0, 255}, {255, 0, 0},
        {255, 255, 0}, {255, 255, 255}, {0, 0, 128}, {0, 128, 128}, {0, 128, 0}, {128, 0, 128},
        {128, 0, 0}, {128, 128, 0}, {128, 128, 128}, {192, 192, 192},
    }};
    // The ";" right after \colortbl is entry 0, the automatic colour, so kColours[i] is colour i +
    // 1: red, at index 5, is \cf6. Reordering the array would recolour text that refers to these
    // numbers.
    std::string table = "{\\colortbl;";
    for (const auto& c : kColours)
        table += "\\red" + std::to_string(c[0]) + "\\green" + std::to_string(c[1]) + "\\blue" +
                 std::to_string(c[2]) + ";";
    return table + "}";
}

std::string numberingLevels() {
    struct Level {
        const char* style;
        const char* before;
        const char* after;
    };
    // Position gives the level: the fifth entry becomes \pnseclvl5 and prints as "(1)".
    static constexpr std::array<Level, 9> kLevels = {{
        {"\\pnucrm", "", "{\\pntxta .}"},
        {"\\pnucltr", "", "{\\pntxta .}"},
        {"\\pndec", "", "{\\pntxta .}"},
        {"\\pnlcltr", "", "{\\pntxta )}"},
        {"\\pndec", "{\\pntxtb (}", "{\\pntxta )}"},
        {"\\pnlcltr", "{\\pntxtb (}", "{\\pntxta )}"},
        {"\\pnlcrm", "{\\pntxtb (}", "{\\pntxta )}"},
        {"\\pnlcltr", "{\\pntxtb (}", "{\\pntxta )}"},
        {"\\pnlcrm", "{\\pntxtb (}", "{\\pntxta )}"},
    }};
    std::string text;
    for (std::size_t i = 0; i < kLevels.size(); ++i)
        text += "{\\*\\pnseclvl" + std::to_string(i + 1) + kLevels[i].style + "\\pnstart1\\pnindent720\\pnhang" +
                kLevels[i].before + kLevels[i].after + "}";
    return text;
}

// An RTF time group, such as {\creatim\yr2026\mo12\dy18\hr9\min5}.
std::string rtfTime(const char* name, std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give \yr2026\mo12.
    return std::string("{\\") + name + "\\yr" + std::to_string(local.tm_year + 1900) + "\\mo" +
           std::to_string(local.tm_mon + 1) + "\\dy" + std::to_string(local.tm_mday) + "\\hr" +
           std::to_string(local.tm_hour) + "\\min" + std::to_string(local.tm_min) + "}";
}

}  // namespace

// \deff4 and the styles name font \f4, so the font table must keep that number. Page sizes are in
// twips: 11906 by 16838 is A4.
std::string rtfExportHeader(std::int64_t createdAt) {
    const std::string author = "KAVRO";
    return "{\\rtf1\\ansi \\deff4\\deflang1033"
           "{\\fonttbl{\\f4\\froman\\fcharset238\\fprq2 Courier New;}}" +
           colourTable() +
           "{\\stylesheet{\\f4\\fs20\\lang1029 \\snext0 Normal;}{\\*\\cs10 \\additive Default Paragraph Font;}}"
           "{\\info{\\author " + author + "}{\\operator " + author + "}" + rtfTime("creatim", createdAt) + rtfTime("revtim", createdAt) + "{\\version1}"
           "{\\edmins5}{\\nofpages0}{\\nofwords0}{\\nofchars0}{\\vern49205}}"
           "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1417 \\deftab708"
           "\\widowctrl"
           "\\ftnbj\\aenddoc\\hyphhotz425\\makebackup\\hyphcaps0\\formshade \\fet0\\sectd "
           "\\linex0\\headery709\\footery709\\colsx709\\endnhere " +
           numberingLevels() +
           "\\pard\\plain \\f4\\fs20\\lang1029    "
           "\\par \\pard \\tqdec\\tx4678\\tqdec\\tx6521 {\\fs24 \\par} ";
}

bool createRtfExportFile(const std::string& path, std::int64_t createdAt) {
    // Binary mode keeps CR LF as written on every platform; trunc drops any former content at
    // once.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string text = rtfExportHeader(createdAt) + "\r\n";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk may show only here; the state is therefore tested
    // afterwards.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace kavro

#include "core/synoptic/synoptic_rtf.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/export/rtf_append.h"
#include "core/model/table.h"
#include "core/util/numtext.h"
#include "core/util/parallel.h"

namespace kavro {

namespace {

constexpr std::string_view kEmpty14 = "{\\b\\fs14  \\par}";

// Our own texts (titles) keep their braces as groups; only 8-bit bytes change.
std::string eightBitEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) out += static_cast<unsigned char>(c) >= 0x80 ? rtfEscape(std::string(1, c)) : std::string(1, c);
    return out;
}

std::string fitted(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

std::string field6(std::string_view text) {
    return text.size() >= 6 ? std::string(text.substr(0, 6)) : rightAlign(text, 6);
}

std::string colourWord(const Table& table, std::int32_t row, bool on) {
    if (!on) return "";
    switch (table.speciesColours[static_cast<std::size_t>(row)].index) {
    case 1: return "\\cf6";
    case 2: return "\\cf9";
    case 3: return "\\cf10";
    case 4: return "\\cf11";
    case 5: return "\\cf14";
    case 6: return "\\cf12";
    case 7: return "\\cf15";
    default: return "";
    }
}

// Name cut to W and filled to W + 1, species data cut or filled to D, one blank.
std::string rowLabel(const Table& table, std::int32_t row, std::int32_t W, std::int32_t D) {
    const std::string& name = table.speciesRecords[static_cast<std::size_t>(row)].name;
    const std::string& data = table.speciesDataTexts[static_cast<std::size_t>(row)];
    return fitted(std::string_view(name).substr(0, static_cast<std::size_t>(std::max(0, W))),
                  static_cast<std::size_t>(std::max(0, W) + 1)) +
           fitted(data, static_cast<std::size_t>(std::max(0, D))) + " ";
}

std::string titleBlock(const std::string& title) {
    std::string f;
    f.append(kEmpty14).append(kEmpty14);
    f += "{\\b\\fs14\\ul " + eightBitEscaped(title) + " \\par}";
    f.append(kEmpty14);
    return f;
}

// Appends text, escaped only where it holds something to escape.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text)
        if (c == '\\' || c == '{' || c == '}' || static_cast<unsigned char>(c) >= 0x80 ||
            static_cast<unsigned char>(c) < 0x20) {
            out += rtfEscape(text);
            return;
        }
    out.append(text);
}

// The rows first..last formatted side by side in parts, joined in order.
void appendRows(std::string& f, std::int32_t first, std::int32_t last,
                const std::function<void(std::int32_t, std::string&)>& row) {
    const std::int32_t rows = last - first + 1;
    if (rows <= 0) return;
    const std::size_t parts = std::min<std::size_t>(workerCount(), static_cast<std::size_t>(rows + 63) / 64);
    std::vector<std::string> pieces(parts);
    runParts(parts, [&](std::size_t part) {
        const std::int32_t from = first + static_cast<std::int32_t>(static_cast<std::int64_t>(rows) * part / parts);
        const std::int32_t to = first + static_cast<std::int32_t>(static_cast<std::int64_t>(rows) * (part + 1) / parts);
        for (std::int32_t r = from; r < to; ++r) row(r, pieces[part]);
    });
    for (const std::string& piece : pieces) f += piece;
}

}  // namespace

std::string simpleSynopticRtf(const Table& table, const SynopticModel& model, const SynopticOptions& options,
                              const SynopticRtfOptions& rtf) {
    const std::int32_t G = model.lastGroup;
    std::string title = synopticTitle(options, G);
    if (title.empty() && options.type == kBarkmanCover) title = "Average cover (Barkman's TCV)";
    std::string f = titleBlock(title);

    // The head label fills the width of the species labels, so every number
    // stands over its column whatever the widths.
    const std::size_t labelWidth =
        static_cast<std::size_t>(std::max(0, rtf.nameWidth) + 1 + std::max(0, rtf.dataWidth) + 1) + 2;
    std::string numbers, sizes;
    for (std::int32_t g = 1; g <= G; ++g) {
        numbers += rightAlign(std::to_string(g), 6);
        sizes += rightAlign(std::to_string(model.setup.groupSizes[static_cast<std::size_t>(g)]), 6);
    }
    f += "{\\fs12\\f4 " + fitted("Group No.", labelWidth) + numbers + "  \\par}";
    f += "{\\fs12\\f4 " + eightBitEscaped(fitted("No. of relev\xE9s", labelWidth)) + sizes + "  \\par}";
    f.append(kEmpty14);

    const bool marked = ((options.type >= kPercentageConstancy && options.type <= kAbsoluteConstancy) &&
                         rtf.markConstancy) ||
                        (options.type == kFidelityTable && rtf.markFidelity);
    appendRows(f, model.firstRow, model.lastRow, [&](std::int32_t row, std::string& out) {
        const std::string colour = colourWord(table, row, rtf.originalColours);
        out += "{\\i\\fs12";
        out += colour;
        out += ' ';
        appendEscaped(out, rowLabel(table, row, rtf.nameWidth, rtf.dataWidth));
        out += "  }";
        for (std::int32_t g = 1; g <= G; ++g) {
            const int level = model.at(row, g).level;
            out += "{\\fs12";
            out += colour;
            if (rtf.boldValues && marked && level > 0) out += "\\b";
            if (rtf.highlightValues && marked) out += level == 1 ? "\\highlight16" : level == 3 ? "\\highlight15" : "";
            out += ' ';
            appendEscaped(out, field6(cellText(model, options, row, g)));
            out += '}';
        }
        out += "{\\fs12 \\par}";
    });
    f.append(kEmpty14);
    return f;
}

std::string combinedSynopticRtf(const Table& table, const SynopticModel& model, const SynopticOptions& options,
                                const SynopticRtfOptions& rtf) {
    const std::int32_t G = model.lastGroup;
    std::string f = titleBlock(combinedTitle(options, G));
    const std::size_t labelWidth =
        static_cast<std::size_t>(std::max(0, rtf.nameWidth) + 1 + std::max(0, rtf.dataWidth) + 1) + 2;
    auto headRow = [&](const std::string& label, auto value) {
        std::string s = "{\\fs12\\f4 " + eightBitEscaped(fitted(label, labelWidth)) + "}";
        for (std::int32_t g = 1; g <= G; ++g)
            s += "{\\fs12\\f4 " + rightAlign(std::to_string(value(g)), 6) + "}{\\fs12\\f4\\super       }";
        return s;
    };
    f += headRow("Group No.", [](std::int32_t g) { return g; });
    f.append(kEmpty14);
    f += headRow("No. of relev\xE9s", [&](std::int32_t g) { return model.setup.groupSizes[static_cast<std::size_t>(g)]; });
    f.append(kEmpty14).append(kEmpty14);
    appendRows(f, model.firstRow, model.lastRow, [&](std::int32_t row, std::string& out) {
        out += "{\\i\\fs12 ";
        appendEscaped(out, rowLabel(table, row, rtf.nameWidth, rtf.dataWidth));
        out += "  }";
        for (std::int32_t g = 1; g <= G; ++g) {
            const CombinedFields cells = combinedFields(model.at(row, g), options);
            out += "{\\fs12 ";
            appendEscaped(out, fitted(cells.first, 6));
            out += "}{\\fs12\\super ";
            appendEscaped(out, fitted(cells.second, 6));
            out += '}';
        }
        out += "{\\fs12 \\par}";
    });
    f.append(kEmpty14);
    return f;
}

}  // namespace kavro

#include "core/synoptic/synoptic_rtf.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "core/export/rtf_append.h"
#include "core/model/table.h"
#include "core/synoptic/cells.h"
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
    return leftAlign(std::string_view(name).substr(0, static_cast<std::size_t>(std::max(0, W))),
                  static_cast<std::size_t>(std::max(0, W) + 1)) +
           leftAlign(data, static_cast<std::size_t>(std::max(0, D))) + " ";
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

// The rows first..last formatted side by side in parts, joined in order;
// rowBytes, about what a row takes, spares the pieces their regrowing.
void appendRows(std::string& f, std::int32_t first, std::int32_t last, std::size_t rowBytes,
                const std::function<void(std::int32_t, std::string&)>& row) {
    const std::int32_t rows = last - first + 1;
    if (rows <= 0) return;
    const std::size_t parts = std::min<std::size_t>(workerCount(), static_cast<std::size_t>(rows + 63) / 64);
    std::vector<std::string> pieces(parts);
    runParts(parts, [&](std::size_t part) {
        const std::int32_t from = first + static_cast<std::int32_t>(static_cast<std::int64_t>(rows) * part / parts);
        const std::int32_t to = first + static_cast<std::int32_t>(static_cast<std::int64_t>(rows) * (part + 1) / parts);
        pieces[part].reserve(static_cast<std::size_t>(to - from) * rowBytes);
        for (std::int32_t r = from; r < to; ++r) row(r, pieces[part]);
    });
    std::size_t total = f.size();
    for (const std::string& piece : pieces) total += piece.size();
    f.reserve(total);
    for (const std::string& piece : pieces) f += piece;
}

// Copies the short pieces of a row (control words, fields) without a call
// of memcpy each: two overlapping loads of a fixed size.
[[gnu::always_inline]] inline void copy(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else if (n < 4) {
        for (std::size_t k = 0; k < n; ++k) to[k] = from[k];
    } else {
        std::memcpy(to, from, n);
    }
}

// Writes a row's cells into room made at the end of out, without an append
// call per piece; the room left over is given back by finish().
class RowWriter {
public:
    RowWriter(std::string& out, std::size_t room) : out_(out) {
        const std::size_t at = out.size();
        out.resize(at + room);
        p_ = out.data() + at;
        end_ = out.data() + out.size();
    }
    [[gnu::always_inline]] void put(std::string_view text) {
        ensure(text.size());
        copy(p_, text.data(), text.size());
        p_ += text.size();
    }
    [[gnu::always_inline]] void put(char c) {
        ensure(1);
        *p_++ = c;
    }
    // text in a field of six: cut, or blanks in front.
    [[gnu::always_inline]] void field6(std::string_view text) {
        ensure(6);
        if (text.size() < 6) {
            std::memset(p_, ' ', 6 - text.size());
            p_ += 6 - text.size();
        }
        put(text.substr(0, 6));
    }
    // text escaped only where it holds something to escape.
    void escaped(std::string_view text) {
        for (const char c : text)
            if (c == '\\' || c == '{' || c == '}' || static_cast<unsigned char>(c) >= 0x80 ||
                static_cast<unsigned char>(c) < 0x20) {
                put(rtfEscape(text));
                return;
            }
        put(text);
    }
    void finish() { out_.resize(static_cast<std::size_t>(p_ - out_.data())); }

private:
    void ensure(std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n) [[unlikely]]
            grow(n);
    }
    // Out of line: the room made up front is nearly always enough.
    [[gnu::noinline]] void grow(std::size_t n) {
        const std::size_t at = static_cast<std::size_t>(p_ - out_.data());
        out_.resize(out_.size() + n + 1024);
        p_ = out_.data() + at;
        end_ = out_.data() + out_.size();
    }

    std::string& out_;
    char* p_ = nullptr;
    char* end_ = nullptr;
};

// text in a field of six: cut, or blanks in front.
void appendField6(std::string& out, std::string_view text) {
    if (text.size() < 6) out.append(6 - text.size(), ' ');
    out.append(text.substr(0, 6));
}

// The cell's text as cellText gives it; the common whole-number and class
// texts without a string of their own. They need no escaping.
std::string_view cellTextOf(const SynopticModel& m, const SynopticOptions& o, std::int32_t row, std::int32_t g,
                            char (&digits)[24], std::string& other, bool& plain) {
    const SynopticCell& cell = m.at(row, g);
    plain = true;
    auto whole = [&](std::int32_t n) {
        return std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
    };
    switch (m.type) {
    case kPercentageConstancy: return cell.percent == 0 ? std::string_view(".") : whole(cell.percent);
    case kCategoricalConstancy: return constancyClass(cell.percent);
    case kAbsoluteConstancy: return cell.empty ? std::string_view(".") : whole(cell.count);
    case kFidelityTable: {
        // fidelityText without a string of its own where the value takes the common way.
        if (!(cell.value > 0)) return "  ---";
        const std::size_t n = formatOneDecimal(cell.value, digits);
        if (n > 0 && n <= 6) return std::string_view(digits, n);
        break;
    }
    default: break;
    }
    plain = false;
    other = cellText(m, o, row, g);
    return other;
}

constexpr std::string_view kCombinedOpen = "{\\fs12 ";
constexpr std::string_view kCombinedSuper = "}{\\fs12\\super ";
constexpr std::string_view kRowEnd = "{\\fs12 \\par}";

// The combined rows of fields that need no escaping: every cell takes the
// same bytes, so each row's place in the text is known before it is formed
// and the parts write straight into it, with no pieces to join.
void appendFixedCellRows(const Table& table, const SynopticModel& model, const SynopticOptions& options,
                         const SynopticRtfOptions& rtf, std::string& f) {
    const std::int32_t first = model.firstRow;
    const std::int32_t rows = model.lastRow - first + 1;
    if (rows <= 0) return;
    const auto G = static_cast<std::size_t>(std::max(0, model.lastGroup));
    const std::size_t cellBytes = kCombinedOpen.size() + 6 + kCombinedSuper.size() + 6 + 1;
    std::vector<std::string> heads(static_cast<std::size_t>(rows));
    std::vector<std::size_t> at(static_cast<std::size_t>(rows) + 1);
    at[0] = f.size();
    for (std::size_t k = 0; k < heads.size(); ++k) {
        std::string& head = heads[k];
        head = "{\\i\\fs12 ";
        appendEscaped(head, rowLabel(table, first + static_cast<std::int32_t>(k), rtf.nameWidth, rtf.dataWidth));
        head += "  }";
        at[k + 1] = at[k] + head.size() + G * cellBytes + kRowEnd.size();
    }
    f.resize(at.back());
    const std::size_t parts = std::min<std::size_t>(workerCount(), static_cast<std::size_t>(rows + 63) / 64);
    runParts(parts, [&](std::size_t part) {
        const std::size_t from = heads.size() * part / parts, to = heads.size() * (part + 1) / parts;
        for (std::size_t k = from; k < to; ++k) {
            char* p = f.data() + at[k];
            auto put = [&p](std::string_view text) {
                copy(p, text.data(), text.size());
                p += text.size();
            };
            put(heads[k]);
            const std::int32_t row = first + static_cast<std::int32_t>(k);
            for (std::size_t g = 1; g <= G; ++g) {
                char fields[12];
                combinedFieldChars(model.at(row, static_cast<std::int32_t>(g)), options, fields, fields + 6);
                put(kCombinedOpen);
                put(std::string_view(fields, 6));
                put(kCombinedSuper);
                put(std::string_view(fields + 6, 6));
                *p++ = '}';
            }
            put(kRowEnd);
        }
    });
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
    f += "{\\fs12\\f4 " + leftAlign("Group No.", labelWidth) + numbers + "  \\par}";
    f += "{\\fs12\\f4 " + eightBitEscaped(leftAlign("No. of relev\xE9s", labelWidth)) + sizes + "  \\par}";
    f.append(kEmpty14);

    const bool marked = ((options.type >= kPercentageConstancy && options.type <= kAbsoluteConstancy) &&
                         rtf.markConstancy) ||
                        (options.type == kFidelityTable && rtf.markFidelity);
    const std::size_t cellBytes = 18 + (rtf.originalColours ? 5 : 0) + (rtf.boldValues ? 2 : 0) + (rtf.highlightValues ? 12 : 0);
    appendRows(f, model.firstRow, model.lastRow, labelWidth + 30 + static_cast<std::size_t>(G) * cellBytes,
               [&](std::int32_t row, std::string& out) {
        const std::string colour = colourWord(table, row, rtf.originalColours);
        out += "{\\i\\fs12";
        out += colour;
        out += ' ';
        appendEscaped(out, rowLabel(table, row, rtf.nameWidth, rtf.dataWidth));
        out += "  }";
        // The group of control words before a cell's text depends on its level only.
        std::string openings[4];
        auto opening = [&](int level) {
            std::string o = "{\\fs12" + colour;
            if (rtf.boldValues && marked && level > 0) o += "\\b";
            if (rtf.highlightValues && marked) o += level == 1 ? "\\highlight16" : level == 3 ? "\\highlight15" : "";
            o += ' ';
            return o;
        };
        char digits[24];
        std::string other;
        bool plain = true;
        RowWriter w(out, static_cast<std::size_t>(G) * cellBytes + 16);
        for (std::int32_t g = 1; g <= G; ++g) {
            const int level = model.at(row, g).level;
            if (level >= 0 && level < 4) {
                std::string& o = openings[level];
                if (o.empty()) o = opening(level);
                w.put(o);
            } else {
                w.put(opening(level));
            }
            const std::string_view text = cellTextOf(model, options, row, g, digits, other, plain);
            if (plain) {
                w.field6(text);
            } else {
                std::string field;
                appendField6(field, text);
                w.escaped(field);
            }
            w.put('}');
        }
        w.put("{\\fs12 \\par}");
        w.finish();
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
        std::string s = "{\\fs12\\f4 " + eightBitEscaped(leftAlign(label, labelWidth)) + "}";
        for (std::int32_t g = 1; g <= G; ++g)
            s += "{\\fs12\\f4 " + rightAlign(std::to_string(value(g)), 6) + "}{\\fs12\\f4\\super       }";
        return s;
    };
    f += headRow("Group No.", [](std::int32_t g) { return g; });
    f.append(kEmpty14);
    f += headRow("No. of relev\xE9s", [&](std::int32_t g) { return model.setup.groupSizes[static_cast<std::size_t>(g)]; });
    f.append(kEmpty14).append(kEmpty14);
    // Only the symbols of layout 6 can hold what needs escaping: the other
    // fields are digits, marks and classes, six characters each.
    if (options.combinedLayout != 6) {
        appendFixedCellRows(table, model, options, rtf, f);
        f.append(kEmpty14);
        return f;
    }
    auto putField = [&](RowWriter& w, const std::string& text) {
        w.escaped(text.size() == 6 ? text : leftAlign(text, 6));
    };
    appendRows(f, model.firstRow, model.lastRow, labelWidth + 30 + static_cast<std::size_t>(G) * 35,
               [&](std::int32_t row, std::string& out) {
        out += "{\\i\\fs12 ";
        appendEscaped(out, rowLabel(table, row, rtf.nameWidth, rtf.dataWidth));
        out += "  }";
        RowWriter w(out, static_cast<std::size_t>(G) * 36 + 16);
        for (std::int32_t g = 1; g <= G; ++g) {
            const CombinedFields cells = combinedFields(model.at(row, g), options);
            w.put("{\\fs12 ");
            putField(w, cells.first);
            w.put("}{\\fs12\\super ");
            putField(w, cells.second);
            w.put('}');
        }
        w.put("{\\fs12 \\par}");
        w.finish();
    });
    f.append(kEmpty14);
    return f;
}

}  // namespace kavro

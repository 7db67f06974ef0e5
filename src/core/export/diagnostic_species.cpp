/*
 * Turns the three species lists of a constancy column into an RTF fragment or a preview drawing.
 * Both outputs take the same path: listsOf pairs each list with its field widths and bold limit,
 * speciesItems makes, sorts and separates the item texts, and layoutItem cuts each text into
 * characters and fills. They differ in how they render the pieces and break lines. No state is
 * kept between calls.
 */
#include "core/export/diagnostic_species.h"

#include <algorithm>
#include <cctype>

#include "core/export/rtf_append.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

// Bytes from 128 up stay as they are, so the result does not depend on the locale for them and
// they sort after the ASCII letters.
std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 128) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// N(x): the number a typed text holds, in general number form.
std::string numberOf(std::string_view typed) { return generalNumber(readLeadingNumber(typed)); }

}  // namespace

// A line holds its value in the first w characters, then the name up to '[', then a
// three-character layer tag. With w = 6, "  45.2Poa annua[1]" gives the value 45.2, the name "Poa
// annua" and the tag "[1]".
std::vector<SpeciesItem> speciesItems(const std::vector<SpeciesLine>& lines, int w, int f, double bold,
                                      const SpeciesListOptions& o) {
    std::vector<std::string> added;
    for (const SpeciesLine& line : lines) {
        const std::string& e = line.text;
        const std::size_t p = e.find('[');
        // A line without '[' gives no item, nor does one with '[' inside the value field, where p
        // - w would wrap round.
        if (p == std::string::npos || p < static_cast<std::size_t>(w)) continue;
        const std::string v = trim(std::string_view(e).substr(0, static_cast<std::size_t>(w)));
        std::string name = e.substr(static_cast<std::size_t>(w), p - static_cast<std::size_t>(w));
        const std::string tag = e.substr(p, 3);
        if (o.showLayers) name = trim(name) + " " + tag;
        // The tag goes in front as a sort key, so the alphabetical order groups by layer first.
        if (o.sortWithinLayers) name = tag + name;
        if (o.showValues) name = trim(name) + " <" + (o.compact ? v : padLeft(v, static_cast<std::size_t>(f))) + ">";
        // The star carries the bold decision through the sort as part of the text; it is taken off
        // again below. A value equal to the limit stays plain.
        added.push_back(name + (readLeadingNumber(v) > bold ? "*" : ""));
    }
    std::vector<std::string> sorted = added;
    // Stable, so texts that differ only in ASCII case keep the order of the analysis.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b) { return lowerAscii(a) < lowerAscii(b); });
    std::vector<SpeciesItem> items;
    const std::size_t n = added.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::string t = o.alphabetical ? trim(sorted[i]) : trim(added[i]);
        // Both the preview and the fragment take the item without its leading blanks.
        if (o.alphabetical && o.sortWithinLayers) t = t.size() > 3 ? trim(std::string_view(t).substr(3)) : std::string();
        SpeciesItem item;
        if (!t.empty() && t.back() == '*') {
            item.bold = true;
            t = trim(std::string_view(t).substr(0, t.size() - 1));
        }
        item.text = t;
        if (o.compact && i + 1 < n) {
            // In the alphabetical list the sort key puts the layer at index 1, so "[1]..."
            // followed by "[4]..." is parted by "; ".
            const bool newLayer = o.sortWithinLayers && sorted[i].size() > 1 && sorted[i + 1].size() > 1 &&
                                  sorted[i][1] != sorted[i + 1][1];
            item.separator = newLayer ? "; " : ", ";
        }
        items.push_back(std::move(item));
    }
    return items;
}

// c is the column reached, fills included, while j is the position in the text itself. In "Poa
// annua [1] <45.2>" the '[' comes at column 11, so 39 blanks move it to column 50; '<' then comes
// at 54 and one blank moves it to 55.
std::vector<LayoutPiece> layoutItem(std::string_view t, bool compact) {
    std::vector<LayoutPiece> pieces;
    int c = 0, b = 0;
    auto fill = [&](int k, char before) {
        if (k > 0) pieces.push_back({std::string(static_cast<std::size_t>(k), ' '), true, before});
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char ch = t[i];
        const auto j = static_cast<int>(i) + 1;
        ++c;
        if (!compact) {
            // A '(' within the first ten columns is left in place.
            if (ch == '(' && j < 40 && c > 10) {
                fill(40 - c, '(');
                c = 40;
            }
            if (ch == '[' && j < 50) {
                fill(50 - c, '[');
                c = 50;
            }
            if (ch == '<' && j < 55) {
                fill(55 - c, '<');
                c = 55;
            }
        }
        // In compact form a run of blanks shrinks to its first one; otherwise b stays 0 and blanks
        // are kept.
        b = compact && ch == ' ' ? b + 1 : 0;
        // The angle brackets only mark where the value stands and are not put out, so the value's
        // first character takes the column of '<'.
        if (b < 2 && ch != '<' && ch != '>') pieces.push_back({std::string(1, ch), false, 0});
    }
    return pieces;
}

namespace {

// lines points into the analysis, which must outlive the spec.
struct ListSpec {
    const char* heading;
    const std::vector<SpeciesLine>* lines;
    int w, f;
    double bold;
};

// Shared by fragment and preview, so that both show the same lists in the same order with the same
// limits.
std::vector<ListSpec> listsOf(const ConstancyColumn& a, const SpeciesListOptions& o) {
    return {{"Diagnostic species", &a.diagnostic, 6, 5, o.boldDiagnostic},
            {"Constant species", &a.constant, 5, 3, o.boldConstant},
            {"Dominant species", &a.dominant, 5, 3, o.boldDominant}};
}

// In compact form the items run on in the heading's paragraph, parted by their separators.
// Otherwise the first \par ends the heading line and each item is a paragraph of its own.
void writeList(std::string& out, const std::vector<SpeciesItem>& items, bool compact) {
    if (!compact) out += "{\\b\\fs20  \\par}";
    for (const SpeciesItem& item : items) {
        // The first blank ends the control word; the others indent the item.
        if (!compact) out += "{\\b\\fs20     }";
        const std::string bold = item.bold ? "\\b" : "";
        // Every character in a group of its own, escaped as data text.
        for (const LayoutPiece& p : layoutItem(item.text + item.separator, compact)) {
            if (!p.fill) out += "{\\fs20\\i" + bold + " " + rtfEscape(p.text) + "}";
            else if (p.before == '<') out += "{\\b\\fs20 " + p.text + "}";
            else out += "{\\fs20 " + p.text + "}";
        }
        if (!compact) out += "{\\b\\fs20  \\par}";
    }
}

}  // namespace

// The limits in the headings come from the typed texts of h, but bold is decided by the numbers in
// o, so the caller has to keep the two in step.
std::string speciesListsFragment(const ConstancyColumn& a, const SpeciesExportHeading& h, const SpeciesListOptions& o) {
    std::string out = "{\\b\\fs24  \\par}{\\b\\fs24 Analysis of synoptic table \\par}{\\b\\fs24  \\par}";
    out += "{\\b\\fs20 Cluster  " + std::to_string(h.column) + " \\par}";
    out += "{\\b\\fs16 Number of relev\\'e9s: " + std::to_string(h.releves) + " \\par}";
    out += "{\\b\\fs16 Threshold fidelity value for diagnostic species: " + numberOf(h.fidelityThreshold) + " (" +
           numberOf(h.boldDiagnostic) + ") \\par}";
    out += "{\\b\\fs16 Threshold frequency value for constant species: " + numberOf(h.frequencyThreshold) + " (" +
           numberOf(h.boldConstant) + ") \\par}";
    // Dominant species are those whose cover lies above the cover threshold.
    out += "{\\b\\fs16 Threshold frequency value for dominant species with abundance above " +
           numberOf(h.coverThreshold) + ": " + numberOf(h.minimumShare) + " (" + numberOf(h.boldDominant) + ") \\par}";
    for (const ListSpec& list : listsOf(a, o)) {
        out += "{\\b\\fs20  \\par}{\\fs20 " + std::string(list.heading) + ": }";
        writeList(out, speciesItems(*list.lines, list.w, list.f, list.bold, o), o.compact);
    }
    out += "{\\b\\fs20  \\par}{\\b\\fs20  \\par}";
    return out;
}

DisplayList speciesListsPreview(const ConstancyColumn& a, std::int32_t column, const SpeciesListOptions& o, int width,
                                int cw, int lh, int scroll) {
    DisplayList d;
    d.width = width;
    d.background = rgb(0, 0, 0);
    const std::int32_t white = rgb(255, 255, 255), grey = rgb(215, 215, 215);
    // Starting above the top edge shifts the whole drawing up; lines scrolled out are still added
    // to the list.
    int x = 0, y = -scroll;
    auto draw = [&](const std::string& text, std::int32_t colour, bool bold) {
        TextRun run;
        run.x = x;
        run.y = y;
        run.text = text;
        run.colour = colour;
        run.bold = bold;
        run.opaque = false;
        run.pitch = cw;
        d.items.emplace_back(run);
        x += static_cast<int>(text.size()) * cw;
    };
    auto newLine = [&] {
        x = 0;
        y += lh;
    };
    draw("Cluster  " + std::to_string(column), white, true);
    newLine();
    newLine();
    const auto lists = listsOf(a, o);
    for (std::size_t k = 0; k < lists.size(); ++k) {
        const int start = x;
        draw(lists[k].heading, white, false);
        // Drawn before the colon, while x still marks the end of the heading, so the underline
        // covers the heading alone.
        d.items.emplace_back(LineItem{start, y + lh - 2, x, y + lh - 2, white});
        draw(": ", white, false);
        if (!o.compact) newLine();
        for (const SpeciesItem& item : speciesItems(*lists[k].lines, lists[k].w, lists[k].f, lists[k].bold, o)) {
            const std::string t = trim(item.text + item.separator);
            // An item moves to the next line whole: with 80 pixels left and cw = 8, ten characters
            // fit and eleven wrap. The count includes angle brackets that are not drawn. An item
            // wider than the drawing is not split.
            if (o.compact && width - x < static_cast<int>(t.size()) * cw) newLine();
            if (!o.compact) draw("   ", white, false);
            for (const LayoutPiece& p : layoutItem(t, o.compact)) draw(p.text, item.bold ? white : grey, item.bold);
            // Stands in for the separator's trailing blank, which trim took off.
            draw(" ", white, false);
            if (!o.compact) newLine();
        }
        if (k + 1 < lists.size()) newLine();
    }
    // Adding scroll back cancels the start at -scroll, so the height is the same at each scroll
    // position; lh counts the last line.
    d.height = y + scroll + lh;
    return d;
}

}  // namespace kavro

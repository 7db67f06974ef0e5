/*
 * Shortens a species name and its layer number to one label for programs that take no full names.
 * Each label joins the start of the name, a piece from after its first blank and the layer's
 * digits. A leading "(" marks a tagged name, whose tag character goes in front with a slash. The
 * synoptic code is the SYN-TAX label in fixed width.
 */
#include "core/export/species_labels.h"

#include <charconv>

#include "core/util/numtext.h"
#include "core/util/text_case.h"

namespace kavro {

namespace {

// A start past the end gives an empty piece, where substr alone would throw.
std::string_view cut(std::string_view s, std::size_t from, std::size_t n) {
    return from >= s.size() ? std::string_view{} : s.substr(from, n);
}

// n characters after the first blank of s, or from its start without one.
std::string_view afterFirstBlank(std::string_view s, std::size_t n) {
    const std::size_t blank = s.find(' ');
    return cut(s, blank == std::string_view::npos ? 0 : blank + 1, n);
}

std::string layerDigit(std::int32_t layer) { return std::to_string(layer); }

}  // namespace

std::string cornellShortName(std::string_view name, std::int32_t layer) {
    // Put together in a few characters of room: the export names every species.
    std::size_t b = 0, e = name.size();
    while (b < e && name[b] == ' ') ++b;
    while (e > b && name[e - 1] == ' ') --e;
    std::string_view n = name.substr(b, e - b);
    // Holds the rewritten tagged name; n then points into it, so it must outlive n.
    std::string joined;
    if (!n.empty() && n[0] == '(') {
        joined = std::string(cut(n, 1, 1)) + "/" + std::string(cut(n, 4, std::string::npos));
        n = joined;
    }
    // At most 4 + 3 characters of name and 11 of a 32-bit number, so to_chars has room.
    char text[32];
    const std::string_view first = cut(n, 0, 4), after = afterFirstBlank(n, 3);
    first.copy(text, first.size());
    after.copy(text + first.size(), after.size());
    char* const end = std::to_chars(text + first.size() + after.size(), text + sizeof text, layer).ptr;
    return rightAlign(std::string_view(text, static_cast<std::size_t>(end - text)), 8);
}

std::string syntaxSpeciesLabel(std::string_view name, std::int32_t layer) {
    const std::string n = trim(name);
    std::string label;
    if (!n.empty() && n[0] == '(') {
        const std::string r = trim(cut(n, 3, std::string::npos));
        label = std::string(cut(n, 1, 1)) + "/" + toUpperCp1250(cut(r, 0, 3)) + toUpperCp1250(afterFirstBlank(r, 2));
    } else {
        // Without a blank the start serves twice: Carex in layer 6 gives CARECAR6.
        label = toUpperCp1250(cut(n, 0, 4)) + toUpperCp1250(afterFirstBlank(n, 3));
    }
    return label + layerDigit(layer);
}

std::string synopticSpeciesCode(std::string_view name, std::int32_t layer) {
    return leftAlign(syntaxSpeciesLabel(name, layer), 8);
}

}  // namespace kavro

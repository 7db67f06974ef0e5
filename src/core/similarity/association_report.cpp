/*
 * Turns an association result into one RTF string: a heading, the summary numbers, then a numbered
 * paragraph for each positive line that passes the filters. Lines keep the order of the positive
 * list and reach their data through the row index. The list order must therefore be final before
 * the call, since nothing is sorted here.
 */
#include "core/similarity/association_report.h"

#include <algorithm>

#include "core/export/rtf_append.h"
#include "core/similarity/association_engine.h"
#include "core/util/numtext.h"
#include "core/util/text_case.h"

namespace kavro {

namespace {

const std::string kSpacer24 = "{\\b\\fs24  \\par}";
const std::string kSpacer14 = "{\\b\\fs14  \\par}";
// Already RTF (\'e9 is the hex escape of é), so it is joined in as it stands; escaping it again
// would print the backslash.
const std::string kReleves = "relev\\'e9s";

}  // namespace

std::string associationReportFragment(const AssociationResult& r, bool onlySelected,
                                      const std::vector<std::size_t>& selectedLines) {
    const std::string T = rtfEscape(r.title);
    const std::string M = rtfEscape(r.measureName);
    const std::string L5 = rtfEscape(r.presenceText);
    const std::string L6 = rtfEscape(r.totalText);
    const std::string L7 = rtfEscape(r.maximumText);
    // The species count, not the source, picks the group form; with a count of 0 the source only
    // chooses between the two species headings.
    const bool groupForm = r.listedSpeciesCount > 0;

    std::string f = kSpacer24 + kSpacer24;
    if (!groupForm) {
        if (r.source == AssociationSource::CoOccurrence)
            f += "{\\b\\fs24\\ul Co-occuring species with }{\\b\\fs24\\i\\ul " + T + " \\par}\r\n";
        else
            f += "{\\b\\fs24\\ul Statistic (" + M + ") for species }{\\b\\fs24\\i\\ul " + T + " \\par}";
        f += "{\\fs20    }{\\b\\fs20 " + L6 + "}{\\fs20  " + kReleves + " analysed \\par}";
    } else {
        // Upper case comes before escaping, since it would otherwise change the letters of the
        // escapes too.
        f += "{\\b\\fs20\\ul Statistic (" + M + ") for group }{\\b\\fs20\\i\\ul " +
             rtfEscape(toUpperCp1250(r.title)) + " \\par}";
        f += "{\\fs20    Totally analysed }{\\b\\fs20 " + L6 + "}{\\fs20  " + kReleves + " \\par}";
    }
    f += "{\\fs20    Species presention in }{\\b\\fs20 " + L5 + "}{\\fs20  " + kReleves + " \\par}";
    f += "{\\fs20    Maximum value - }{\\b\\fs20 " + L7 + " \\par}";
    if (groupForm)
        f += "{\\fs20    Minimum number of species in group - }{\\b\\fs20 " + std::to_string(r.groupMinSpecies) +
             " \\par}";
    f += kSpacer14;

    // Flags by line position: duplicate selections count once, indexes past the end are ignored,
    // and the order of selection has no effect.
    std::vector<char> selected(r.positive.size(), 0);
    for (const std::size_t k : selectedLines)
        if (k < selected.size()) selected[k] = 1;
    std::int32_t number = 0;
    std::int32_t marks = 0;
    for (std::size_t k = 0; k < r.positive.size(); ++k) {
        if (onlySelected && !selected[k]) continue;
        if (r.positive[k].row >= r.rows.size()) continue;
        const AssociationRow& row = r.rows[r.positive[k].row];
        if (isSpeciesGroupName(row.name)) continue;
        ++number;
        // Padded before escaping, so the widths count the name's characters and not those of its
        // escapes.
        const std::string P = padLeft(std::to_string(number), 6) + ". " + rtfEscape(padRight(trim(row.name), 38)) +
                              rtfEscape(row.layerText) + "  ";
        const std::string V = padLeft(formatNumber(row.value, "0.00"), 8);
        const std::string F = rtfEscape(row.countText);
        // Only a group report sets its own species in bold; a species report
        // writes every line plainly.
        if (groupForm && row.mark == 1) {
            ++marks;
            if (marks < r.listedSpeciesCount)
                f += "{\\b\\fs20\\i " + P + " }{\\b\\fs20 " + V + "     " + F + " \\par}";
            else
                f += "{\\b\\fs20\\i\\ul " + P + " }{\\b\\fs20\\ul " + V + "     " + F + " \\par}";
            continue;
        }
        f += "{\\fs20\\i " + P + " }{\\fs20 " + V + "     " + F + " \\par}";
    }
    f += kSpacer24;
    return f;
}

}  // namespace kavro

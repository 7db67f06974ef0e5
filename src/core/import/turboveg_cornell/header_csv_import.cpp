/*
 * Turns comma-separated header data into fixed-width records in two passes: readHeaderCsv first
 * splits and cleans the lines while it measures the columns, then pads the fields to the final
 * widths. The widths therefore stay bare value lengths until the last line is read.
 * headerCsvStructure derives start columns from the same widths, so its text fits the records.
 * HeaderCsvMatcher indexes the relevé numbers by value and hands out record indices, remembering
 * the last match between calls.
 */
#include "core/import/turboveg_cornell/header_csv_import.h"

#include <algorithm>
#include <cmath>

#include "core/formats/header_structure.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

bool releveNumberName(const std::string& name) {
    const std::string t = trim(name);
    return t == "Relev\xE9 number" || t == "Releve number" || t == "Releve Number";
}

}  // namespace

ImportResult<HeaderCsv> readHeaderCsv(std::string_view bytes, const std::string& file,
                                      const ImportProgress& progress, std::int32_t maxRecordLength) {
    ImportResult<HeaderCsv> result;
    HeaderCsv& csv = result.value;
    // On a refusal the names and widths gathered so far stay in result.value, so error has to be
    // checked first.
    auto refuse = [&](std::string what, std::int64_t line) {
        result.error = ImportError{std::move(what), file, line};
        return result;
    };
    const std::vector<TextLine> lines = textLines(bytes);
    if (lines.empty()) return refuse("the file is empty", 0);
    csv.names = splitCsvFields(lines[0].text);
    for (std::string& name : csv.names) name = headerFieldName(name);
    const std::size_t n = csv.names.size();
    if (n > static_cast<std::size_t>(kMaxHeaderFields))
        return refuse("the first line names more than " + std::to_string(kMaxHeaderFields) + " fields", 1);
    const auto numberField = std::find_if(csv.names.begin(), csv.names.end(), releveNumberName);
    if (numberField == csv.names.end())
        return refuse("The first line of the file must contain the 'Releve number' field name!", 1);
    const auto numberAt = static_cast<std::size_t>(numberField - csv.names.begin());
    // The header readers need a name on every structure line; R leaves the row-name column unnamed.
    for (std::size_t f = 0; f < n; ++f)
        if (csv.names[f].empty()) csv.names[f] = "Field " + std::to_string(f + 1);

    std::vector<std::vector<std::string>> rows;
    csv.widths.assign(n, 0);
    // Each column is its longest value plus one wide; the first line that
    // makes the record too long is named at once.
    const std::int64_t limit = std::min<std::int64_t>(kMaxHeaderCsvRecordLength, std::max(maxRecordLength, 0));
    // Starts at n for the one blank that ends each column. With longest values of 4, 10 and 0
    // characters the length is 3 + 14 = 17 and the final widths are 5, 11 and 1.
    auto length = static_cast<std::int64_t>(n);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (readStopped(progress, lines[i], bytes.size())) {
            csv = HeaderCsv{};
            result.error = ImportError{"cancelled", file, lines[i].number, true};
            return result;
        }
        if (lines[i].text.empty()) continue;
        std::vector<std::string> fields = splitCsvFields(lines[i].text);
        if (fields.size() < n)
            return refuse("the line has " + std::to_string(fields.size()) + " fields, the first line names " +
                              std::to_string(n),
                          lines[i].number);
        // Fields beyond the named ones are dropped; they have no column.
        fields.resize(n);
        for (std::string& field : fields) field = headerFileText(field);
        for (std::size_t f = 0; f < n; ++f) {
            // The cap keeps the cast within 32 bits, and a field that long is refused below
            // anyway, as the limit is 9999 at most.
            const auto width = static_cast<std::int32_t>(std::min<std::size_t>(fields[f].size(), 100000));
            if (width > csv.widths[f]) {
                length += width - csv.widths[f];
                csv.widths[f] = width;
            }
        }
        if (length > limit)
            return refuse("the records would be longer than " + std::to_string(limit) + " characters", lines[i].number);
        // Pushed together with the row, so that releveNumbers and records share one index.
        csv.releveNumbers.push_back(readLeadingNumber(fields[numberAt]));
        rows.push_back(std::move(fields));
    }
    // The blank is added only now, because the loop compares widths with bare value lengths.
    for (auto& w : csv.widths) ++w;
    csv.recordLength = static_cast<std::int32_t>(length);
    csv.records.reserve(rows.size());
    for (const auto& fields : rows) {
        std::string record;
        record.reserve(static_cast<std::size_t>(length));
        for (std::size_t f = 0; f < n; ++f) record += leftAlign(fields[f], static_cast<std::size_t>(csv.widths[f]));
        csv.records.push_back(std::move(record));
    }
    return result;
}

// Start columns count from 1: widths 5 and 11 put the fields at 1, 6 and 17.
std::string headerCsvStructure(const HeaderCsv& csv) {
    std::string text;
    std::int32_t start = 1;
    for (std::size_t f = 0; f < csv.names.size(); ++f) {
        text += rightAlign(std::to_string(start), 4) + "  " + csv.names[f] + "\r\n";
        start += csv.widths[f];
    }
    return text;
}

HeaderCsvMatcher::HeaderCsvMatcher(const HeaderCsv& csv) {
    // Lines are added in ascending order, which the binary search in next() relies on. A number
    // that is not whole gets no entry.
    for (std::size_t m = 0; m < csv.releveNumbers.size(); ++m) {
        const auto number = wholeInt32(csv.releveNumbers[m]);
        if (!number) continue;
        linesByNumber_[*number].push_back(static_cast<std::int64_t>(m));
    }
}

std::int64_t HeaderCsvMatcher::next(std::int32_t sourceNumber) {
    const auto found = linesByNumber_.find(sourceNumber);
    if (found == linesByNumber_.end()) return -1;
    const auto& lines = found->second;
    // The first line after the last match, going round to the top.
    const auto after = std::upper_bound(lines.begin(), lines.end(), last_);
    last_ = after != lines.end() ? *after : lines.front();
    return last_;
}

}  // namespace kavro

/*
 * Imports a TURBOVEG XML file into a staged Table and, in a separate call, reads header values for
 * chosen fields. XmlDoc parses the bytes and converts texts, locate gathers the needed nodes in
 * one walk, and Importer builds the table from them. The lookups for scales and species must be
 * filled before the plots are read, and the species side of the table is derived after the last
 * plot. Below the located nodes, elements and attributes are largely taken by position, so their
 * order in the file matters. Problems travel up as an optional ImportProblem, and a failed import
 * hands back an empty result.
 */
#include "core/import/turboveg_cornell/turboveg_xml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <pugixml.hpp>

#include "core/model/packed.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace kavro {

std::string describeProblem(const ImportProblem& problem) {
    std::string text = problem.what;
    if (problem.file.empty() && problem.line <= 0) return text;
    text += "\r(";
    if (!problem.file.empty()) text += "file: " + problem.file;
    if (problem.line > 0) text += std::string(problem.file.empty() ? "" : ", ") + "line " + std::to_string(problem.line);
    return text + ")";
}

bool isXmlReleveNumberName(std::string_view name) {
    return name == "Relev\xE9 number" || name == "Releve number" || name == "Releve Number" || name == "abcde";
}

// Codes run from 161 to 255, so 0 and 1 percent both give 161 and everything from 95 percent up
// gives 255. A half goes to the even code: 12.5 becomes 172.5 and then 172. NaN is not greater
// than 0 and ends at 161.
unsigned char xmlCoverCode(double percentage) {
    if (!std::isfinite(percentage)) return percentage > 0 ? 255 : 161;
    const double code = std::nearbyint(percentage + 160.0);  // halves to even
    if (code > 255.0) return 255;
    if (code < 161.0) return 161;
    return static_cast<unsigned char>(code);
}

namespace {

// One-pass view of the parsed document: texts converted to Windows-1250
// bytes when the file is UTF-8, taken as they are when it declares a
// single-byte code page.
class XmlDoc {
public:
    // Only a view of the bytes is kept, so the caller's buffer must outlive this object; lineOf
    // still reads it after the parse.
    XmlDoc(std::string_view bytes, std::string path) : bytes_(bytes), path_(std::move(path)) {}

    std::optional<ImportProblem> load() {
        // Must be settled before the first call of text(), which chooses the conversion by it.
        utf8_ = declaresUtf8();
        // A first byte of FF or FE is how a UTF-16 byte order mark begins.
        if (bytes_.size() >= 2 && (static_cast<unsigned char>(bytes_[0]) == 0xFF || static_cast<unsigned char>(bytes_[0]) == 0xFE))
            return problem("XML file is not correct. Only UTF-8 and single-byte encodings are read.", 1);
        // No doctype node, no entity expansion beyond the five predefined ones: nothing outside the file is read.
        const unsigned options = pugi::parse_default & ~pugi::parse_doctype;
        // Naming UTF-8 to the parser switches off its own detection and conversion. Texts in a
        // single-byte code page so come through byte for byte, and error offsets count in the
        // original bytes.
        const pugi::xml_parse_result result =
            doc_.load_buffer(bytes_.data(), bytes_.size(), options, pugi::encoding_utf8);
        if (!result)
            return problem(std::string("XML file is not correct. ") + result.description() + ".", lineOf(result.offset));
        return std::nullopt;
    }

    const pugi::xml_document& doc() const { return doc_; }

    std::string text(const char* raw) const { return utf8_ ? utf8ToCp1250(raw) : std::string(raw); }

    // CR LF counts once, at its line feed, and a lone carriage return counts as a line end too. A
    // negative offset gives 0, meaning no known line. Each call scans from the start of the file,
    // so it suits problem messages and not a loop over nodes.
    std::int64_t lineOf(std::ptrdiff_t offset) const {
        if (offset < 0) return 0;
        const auto end = std::min<std::size_t>(static_cast<std::size_t>(offset), bytes_.size());
        std::int64_t line = 1;
        for (std::size_t i = 0; i < end; ++i) {
            if (bytes_[i] == '\n') ++line;
            else if (bytes_[i] == '\r' && (i + 1 >= bytes_.size() || bytes_[i + 1] != '\n')) ++line;
        }
        return line;
    }
    std::int64_t lineOf(const pugi::xml_node& node) const { return lineOf(node.offset_debug()); }

    ImportProblem problem(std::string what, std::int64_t line) const { return ImportProblem{std::move(what), path_, line}; }
    ImportProblem problem(std::string what, const pugi::xml_node& node) const { return problem(std::move(what), lineOf(node)); }

private:
    // UTF-8 is assumed unless an XML declaration at the very start names another encoding. A byte
    // order mark settles it before the declaration is looked at.
    bool declaresUtf8() const {
        const std::string_view head = bytes_.substr(0, std::min<std::size_t>(bytes_.size(), 300));
        if (head.substr(0, 3) == "\xEF\xBB\xBF") return true;
        if (head.substr(0, 5) != "<?xml") return true;
        const auto close = head.find("?>");
        const std::string decl = toUpperAscii(head.substr(0, close));
        const auto at = decl.find("ENCODING");
        if (at == std::string::npos) return true;
        const auto quote = decl.find_first_of("\"'", at);
        if (quote == std::string::npos) return true;
        // Six characters are enough to tell both spellings, and the text was upper-cased above, so
        // "utf-8" is recognised as well.
        const auto value = decl.substr(quote + 1, 6);
        return value.rfind("UTF-8", 0) == 0 || value.rfind("UTF8", 0) == 0;
    }

    std::string_view bytes_;
    std::string path_;
    pugi::xml_document doc_;
    bool utf8_ = true;
};

// Element children only, by position.
pugi::xml_node elementChild(const pugi::xml_node& node, int position) {
    // Positions count from 0, and texts and comments between elements do not shift them. A missing
    // child gives a null node, which pugixml lets callers search further without a check, so calls
    // can be nested.
    int k = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (k++ == position) return c;
    }
    return {};
}

int attributeCount(const pugi::xml_node& node) {
    int n = 0;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) ++n;
    return n;
}

// Attributes of an element by position; refuses the element when it has fewer
// than needed, so that a missing one does not shift the rest.
class Attrs {
public:
    // Keeps at most kHeld attributes. The accessors do not check their position: it must be below
    // kHeld, and an attribute the element lacks reads as an empty text.
    Attrs(const XmlDoc& doc, const pugi::xml_node& node) : doc_(doc), node_(node) {
        for (pugi::xml_attribute a = node.first_attribute(); a && count_ < kHeld; a = a.next_attribute())
            attrs_[count_++] = a;
    }
    std::optional<ImportProblem> need(int count, std::string_view what) const {
        // count_ stops at kHeld, so the message takes its number from a full count.
        if (count_ >= count && attributeCount(node_) >= count) return std::nullopt;
        return doc_.problem("A " + std::string(what) + " has " + std::to_string(attributeCount(node_)) +
                                " attributes where " + std::to_string(count) + " are needed.",
                            node_);
    }
    std::string text(int position) const { return doc_.text(attrs_[position].value()); }
    // The unconverted bytes, enough for comparing with plain ASCII words.
    const char* raw(int position) const { return attrs_[position].value(); }
    double number(int position) const { return numberOf(attrs_[position].value()); }

    // The numeric value of a text: blanks anywhere left out, the leading number, 0 without one.
    static double numberOf(const char* text) { return readLeadingNumber(text); }

private:
    // Must stay above the highest position read, which is 11 in the template field definitions.
    static constexpr int kHeld = 16;
    const XmlDoc& doc_;
    pugi::xml_node node_;
    pugi::xml_attribute attrs_[kHeld];
    int count_ = 0;
};

bool named(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && std::string_view(node.name()) == name;
}

// The nodes are handles into the parsed document and hold only as long as the XmlDoc exists.
struct Located {
    std::vector<pugi::xml_node> plots;
    pugi::xml_node templ;
    pugi::xml_node lookup;
    std::vector<pugi::xml_node> speciesRecords;
    std::vector<pugi::xml_node> coverScales;
};

// One walk over the document, in document order.
Located locate(const pugi::xml_document& doc) {
    struct Walker : pugi::xml_tree_walker {
        // Of Template and Lookup_tables the first one in the document counts, while plots, species
        // records and scales are all collected in document order.
        Located found;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() != pugi::node_element) return true;
            const std::string_view name = node.name();
            if (name == "Plot" && named(node.parent(), "Plots")) found.plots.push_back(node);
            else if (name == "Template" && !found.templ) found.templ = node;
            else if (name == "Lookup_tables" && !found.lookup) found.lookup = node;
            else if (name == "species_record") found.speciesRecords.push_back(node);
            else if (name == "coverscale_record") found.coverScales.push_back(node);
            // Returning false would end the whole walk, not just this branch.
            return true;
        }
    } walker;
    // pugixml's traverse is not a const member; the walker itself only reads.
    const_cast<pugi::xml_document&>(doc).traverse(walker);
    if (!walker.found.lookup) {
        // The species list and the scales are searched from the lookup tables.
        walker.found.speciesRecords.clear();
        walker.found.coverScales.clear();
    }
    return walker.found;
}

struct SpeciesListRecord {
    std::int32_t number = 0;
    std::int32_t valid = 0;
    bool synonym = false;
    std::string name;
    std::string nativeName;
};

struct CoverScale {
    std::string code;
    std::unordered_map<std::string, std::string> percentBySymbol;  // first entry of a symbol wins
};

// A whole number from a number text, refused when outside the 32-bit range.
std::optional<std::int32_t> wholeNumber(double value) {
    // The range is tested first, because the cast of a value beyond 32 bits would be undefined.
    if (!inInt32Range(value)) return std::nullopt;
    return static_cast<std::int32_t>(roundToInt(value));
}

// Holds the state of one import: the lookups read from the file, the rows created so far and the
// progress count. The document and the progress callback are kept by reference and must outlive
// it. run() is meant for one call, as it moves the additional fields out and the row state is not
// reset.
class Importer {
public:
    Importer(const XmlDoc& doc, const TurbovegXmlLimits& limits, const ImportProgress& progress)
        : doc_(doc), limits_(limits), progress_(progress) {}

    std::optional<ImportProblem> run(TurbovegXmlImport& out) {
        const Located found = locate(doc_.doc());
        const auto plotCount = static_cast<std::int64_t>(found.plots.size());
        if (plotCount == 0) return doc_.problem("The file holds no plots (Plots/Plot).", 0);
        // The problem points at the first plot too many: with a limit of 500 that is index 500,
        // the 501st plot.
        if (plotCount > limits_.maxReleves) {
            auto p = doc_.problem("The number of relev\xE9s is  " + std::to_string(plotCount) + ".\rIt exceeds the limit (" +
                                      std::to_string(limits_.maxReleves) +
                                      "). Please change limits and try to import data once more.",
                                  found.plots[static_cast<std::size_t>(limits_.maxReleves)]);
            p.limits = true;
            return p;
        }
        // Each plot is stepped twice, once for its additional fields and once for its species.
        total_ = 2 * plotCount;
        Table& t = out.table;
        // The limits go in before recreateArrays, which takes no sizes as arguments.
        t.maxReleves = limits_.maxReleves;
        t.maxSpecies = limits_.maxSpecies;
        t.recreateArrays();
        t.releveCount = t.fileReleveCount = static_cast<std::int32_t>(plotCount);

        // readPlot looks up scales and species, so these three reads come first. finish needs the
        // cells of all plots, and offerFields puts the additional fields behind those of the
        // template.
        if (auto p = readAdditionalFields(found.plots)) return p;
        if (auto p = readCoverScales(found.coverScales)) return p;
        if (auto p = readSpeciesList(found.speciesRecords)) return p;
        // Relevés count from 1 and index 0 of the table's arrays stays unused here.
        for (std::size_t k = 0; k < found.plots.size(); ++k)
            if (auto p = readPlot(found.plots[k], static_cast<std::int32_t>(k + 1), out)) return p;
        finish(out);
        if (auto p = offerFields(found.templ, out)) return p;
        return std::nullopt;
    }

private:
    // Counts before reporting, so the first report is 1 and the last one equals total_.
    bool step() { return stepProgress(progress_, ++done_, total_); }
    ImportProblem cancelled() const {
        ImportProblem p;
        p.cancelled = true;
        return p;
    }

    // Collects the distinct field names over all plots. The first field of a name fixes its width;
    // later ones are checked only for their number of attributes.
    std::optional<ImportProblem> readAdditionalFields(const std::vector<pugi::xml_node>& plots) {
        for (const pugi::xml_node& plot : plots) {
            if (!step()) return cancelled();
            const pugi::xml_node headerData = elementChild(plot, 0);
            int position = 0;
            for (pugi::xml_node field = headerData.first_child(); field; field = field.next_sibling()) {
                // The first element of the header data is the plot's header record, not an
                // additional field. position counts elements only, so the type test has to stand
                // before the increment.
                if (field.type() != pugi::node_element || position++ == 0) continue;
                const Attrs a(doc_, field);
                if (auto p = a.need(4, "header field")) return p;
                std::string name = a.text(1);
                if (fieldIndex_.contains(name)) continue;
                // Stands after the lookup of known names, so repeated fields do not use up the
                // limit.
                if (static_cast<int>(additional_.size()) == kMaxXmlAdditionalFields)
                    return doc_.problem("The file has more than " + std::to_string(kMaxXmlAdditionalFields) +
                                            " additional header fields (\"" + name + "\").",
                                        field);
                const auto width = wholeNumber(a.number(3));
                if (!width || *width < 0 || *width > 999)
                    return doc_.problem("The header field \"" + name + "\" has the length " + a.text(3) +
                                            " (allowed 0 to 999).",
                                        field);
                fieldIndex_.emplace(name, additional_.size());
                additional_.push_back(XmlHeaderField{name, *width, name});
            }
        }
        return std::nullopt;
    }

    std::optional<ImportProblem> readCoverScales(const std::vector<pugi::xml_node>& records) {
        if (static_cast<int>(records.size()) > kMaxXmlCoverScales)
            return doc_.problem("The file has " + std::to_string(records.size()) + " cover scales (at most " +
                                    std::to_string(kMaxXmlCoverScales) + ").",
                                records[kMaxXmlCoverScales]);
        for (const pugi::xml_node& record : records) {
            CoverScale scale;
            scale.code = doc_.text(elementChild(record, 0).child_value());
            int position = 0, entries = 0;
            for (pugi::xml_node entry = record.first_child(); entry; entry = entry.next_sibling()) {
                // The symbols begin at the third element; the first one holds the scale's code.
                if (entry.type() != pugi::node_element || position++ < 2) continue;
                if (++entries > kMaxXmlScaleEntries)
                    return doc_.problem("The cover scale \"" + scale.code + "\" has more than " +
                                            std::to_string(kMaxXmlScaleEntries) + " symbols.",
                                        entry);
                const Attrs a(doc_, entry);
                if (auto p = a.need(2, "cover scale symbol")) return p;
                scale.percentBySymbol.try_emplace(a.text(0), a.text(1));
            }
            scales_.push_back(std::move(scale));
        }
        return std::nullopt;
    }

    std::optional<ImportProblem> readSpeciesList(const std::vector<pugi::xml_node>& records) {
        list_.reserve(records.size());
        for (const pugi::xml_node& record : records) {
            const Attrs a(doc_, record);
            if (auto p = a.need(9, "species record")) return p;
            const auto number = wholeNumber(a.number(0));
            const auto valid = wholeNumber(a.number(4));
            if (!number || !valid)
                return doc_.problem("The species record has the species number " + a.text(0) + " and valid number " +
                                        a.text(4) + ", outside the range of numbers.",
                                    record);
            SpeciesListRecord r{*number, *valid, std::string_view(a.raw(7)) == "yes", a.text(2), a.text(8)};
            const auto index = static_cast<std::int32_t>(list_.size());
            // The first record of a number wins in both maps. They hold indices into list_, which
            // stay valid while the vector grows.
            byNumber_.try_emplace(r.number, index);
            byValid_.try_emplace(r.valid, index);
            list_.push_back(std::move(r));
        }
        return std::nullopt;
    }

    // The record that an entry's number stands for, synonyms followed to
    // their valid species; -1 when the number is not in the list. A record
    // with the number itself is preferred to one that only names it as its
    // valid species.
    std::int32_t resolve(std::int32_t number) const {
        // If record 12 is a synonym with valid number 40, an entry for 12 gives the record of 40,
        // or stays with 12 when 40 has no record of its own. If only 12 names 40 as valid, an
        // entry for 40 gives record 12.
        std::int32_t record = -1;
        for (int hop = 0; hop < 16; ++hop) {  // a synonym chain that loops stops at its last record
            auto it = byNumber_.find(number);
            if (it == byNumber_.end()) {
                // After the first hop a record is already in hand, so a dead end falls back on it
                // rather than counting as unknown.
                if (hop > 0) return record;
                it = byValid_.find(number);
                if (it == byValid_.end()) return -1;
                return it->second;
            }
            record = it->second;
            const SpeciesListRecord& r = list_[static_cast<std::size_t>(record)];
            if (!r.synonym || r.valid == number) return record;
            number = r.valid;
        }
        return record;
    }

    // A missing or unknown code falls back to the file's first scale; null comes back only when
    // there are no scales. The pointer stays good because scales_ no longer changes once the plots
    // are read.
    const CoverScale* scaleOf(const pugi::xml_node& headerRecord) const {
        if (scales_.empty()) return nullptr;
        const std::string code = doc_.text(headerRecord.attribute("coverscale").value());
        for (const CoverScale& s : scales_)
            if (s.code == code) return &s;
        return &scales_.front();
    }

    // The first element of a plot holds the header data, the second the species entries. The
    // relevé side of the table is written directly, and the species side follows in finish().
    std::optional<ImportProblem> readPlot(const pugi::xml_node& plot, std::int32_t releve, TurbovegXmlImport& out) {
        if (!step()) return cancelled();
        Table& t = out.table;
        const pugi::xml_node headerRecord = elementChild(elementChild(plot, 0), 0);
        if (headerRecord) {
            const Attrs a(doc_, headerRecord);
            if (auto p = a.need(1, "plot header record")) return p;
            const auto number = wholeNumber(a.number(0));
            if (!number) return doc_.problem("The relev\xE9 number " + a.text(0) + " is out of range.", headerRecord);
            t.releveNumbers[static_cast<std::size_t>(releve)] = ReleveNumber{releve, *number};
        } else {
            // A plot without a header record is kept, with the source number 0.
            t.releveNumbers[static_cast<std::size_t>(releve)] = ReleveNumber{releve, 0};
        }
        const CoverScale* scale = headerRecord ? scaleOf(headerRecord) : (scales_.empty() ? nullptr : &scales_.front());
        // Collects this plot's cells in the order its species first appear.
        std::string& cells = t.releveOccurrences[static_cast<std::size_t>(releve)];

        const pugi::xml_node speciesData = elementChild(plot, 1);
        for (pugi::xml_node entry = speciesData.first_child(); entry; entry = entry.next_sibling()) {
            if (entry.type() != pugi::node_element) continue;
            const pugi::xml_node first = elementChild(entry, 0);
            if (!first) return doc_.problem("A species entry has no species record.", entry);
            const Attrs a(doc_, first);
            if (auto p = a.need(3, "species entry")) return p;
            const auto number = wholeNumber(a.number(0));
            const double layerValue = a.number(2);
            if (!number) return doc_.problem("The species number " + a.text(0) + " is out of range.", first);
            // Refuses fractions such as 2.5. The range 0 to 9 is also what keeps the row keys in
            // rowFor distinct.
            if (layerValue < 0 || layerValue > 9 || layerValue != std::floor(layerValue))
                return doc_.problem("The layer " + a.text(2) + " is not one of 0 to 9.", first);
            const auto layer = static_cast<std::int16_t>(layerValue);

            const std::int32_t record = resolve(*number);
            if (record < 0) {
                // An entry whose species is not in the list is counted and skipped; it creates no
                // row and no cell.
                noteUnknown(*number, out);
                continue;
            }
            auto suffix = micrositeSuffix(entry);
            if (!suffix) return doc_.problem("A species field has fewer than 6 attributes.", entry);

            const std::string coverText = a.text(1);
            // If the scale lists "+" with "2", the cover becomes 2 percent and code 162. A text
            // that is no symbol is read as a number, and without a leading number it counts as 0
            // and gives 161.
            const unsigned char code = xmlCoverCode(readLeadingNumber(percentageText(scale, coverText)));

            auto row = rowFor(record, layer, *suffix, t);
            if (!row) return doc_.problem("The number of species rows exceeds the limit (" +
                                              std::to_string(limits_.maxSpecies) +
                                              "). Please change limits and try to import data once more.",
                                          first);
            placeCell(*row, releve, code, cells, out);
        }
        return std::nullopt;
    }

    // A symbol of the plot's scale stands for its percentage; any other text is one.
    static const std::string& percentageText(const CoverScale* scale, const std::string& cover) {
        // Returns a reference to the argument or to the map's entry, so the cover text passed in
        // must outlive the use of the result.
        if (!scale) return cover;
        const auto symbol = scale->percentBySymbol.find(cover);
        return symbol == scale->percentBySymbol.end() ? cover : symbol->second;
    }

    // The value of the entry's MICROSITE field, with one blank in front; nothing
    // when a field lacks its attributes.
    std::optional<std::string> micrositeSuffix(const pugi::xml_node& entry) const {
        // An empty string means no microsite, while nothing means a malformed field that refuses
        // the file. The search ends at the first MICROSITE field, so fields after it are not
        // checked. The name is at position 1, the value at position 5.
        int position = 0;
        for (pugi::xml_node field = entry.first_child(); field; field = field.next_sibling()) {
            if (field.type() != pugi::node_element || position++ == 0) continue;
            const Attrs a(doc_, field);
            if (attributeCount(field) < 2) return std::nullopt;
            if (toUpperAscii(a.text(1)) != "MICROSITE") continue;
            if (attributeCount(field) < 6) return std::nullopt;
            const std::string value = a.text(5);
            return value.empty() ? value : " " + value;
        }
        return std::string();
    }

    // Each entry is counted, but only the first ten different numbers are kept.
    void noteUnknown(std::int32_t number, TurbovegXmlImport& out) {
        ++out.unknownEntries;
        if (out.unknownNumbers.size() < 10 &&
            std::find(out.unknownNumbers.begin(), out.unknownNumbers.end(), number) == out.unknownNumbers.end())
            out.unknownNumbers.push_back(number);
    }

    // The row of a species-list record in a layer, created at its first entry.
    std::optional<std::int32_t> rowFor(std::int32_t record, std::int16_t layer, const std::string& suffix, Table& t) {
        // Layers take one decimal digit, so record 12 in layer 3 has the key 123 and no other pair
        // shares it. The product is 64-bit because ten times a record index can pass the 32-bit
        // range.
        const std::int64_t key = static_cast<std::int64_t>(record) * 10 + layer;
        if (auto it = rows_.find(key); it != rows_.end()) return it->second;
        // Tested only for a new row, so entries of existing rows still go in when the table is
        // full.
        if (t.speciesRowCount >= limits_.maxSpecies) return std::nullopt;
        const SpeciesListRecord& r = list_[static_cast<std::size_t>(record)];
        const std::int32_t m = ++t.speciesRowCount;
        t.shownSpeciesCount = m;
        const auto row = static_cast<std::size_t>(m);
        // The microsite is not part of the key: for numbers above 100000, the entry that creates
        // the row gives it its suffix.
        t.speciesRecords[row] = SpeciesRecord{r.number, r.number > 100000 ? r.name + suffix : r.name, m};
        t.speciesRowById[row] = m;
        t.speciesLayers[row] = layer;
        t.speciesNativeNames[row] = r.nativeName;
        rows_.emplace(key, m);
        // Both vectors grow with the rows, so that a row number is also their index.
        plotOfRow_.push_back(0);
        cellOfRow_.push_back(0);
        return m;
    }

    // One cell per species row and plot: a second entry keeps the higher cover.
    void placeCell(std::int32_t row, std::int32_t releve, unsigned char code, std::string& cells,
                   TurbovegXmlImport& out) {
        // plotOfRow_ names the last plot that wrote to a row. As relevé numbers only rise and
        // start at 1, nothing has to be cleared between plots, and 0 means not yet met.
        const auto r = static_cast<std::size_t>(row);
        if (plotOfRow_.size() <= r) {
            plotOfRow_.resize(r + 1, 0);
            cellOfRow_.resize(r + 1, 0);
        }
        if (plotOfRow_[r] == releve) {
            ++out.mergedEntries;
            // The cover byte stands at offset 3 of a cell, behind the packed number.
            char& cover = cells[cellOfRow_[r] + 3];
            // Where char is signed, codes from 161 up would be negative; without the cast the test
            // would always hold and a lower cover could replace a higher one.
            if (static_cast<unsigned char>(cover) < code) cover = static_cast<char>(code);
            return;
        }
        plotOfRow_[r] = releve;
        // An offset and not a pointer, because the string may move as it grows.
        cellOfRow_[r] = cells.size();
        cells += cell(row, code);
    }

    // Builds the species side from the relevé side. The first pass adds up the bytes each species
    // will need, the second fills the reserved strings. A cell for row 5 with code 172 in relevé 2
    // becomes a cell for relevé 2 with code 172 in row 5. Going through the relevés in order
    // leaves each species' cells in ascending relevé order.
    void finish(TurbovegXmlImport& out) {
        Table& t = out.table;
        std::vector<std::size_t> lengths(static_cast<std::size_t>(t.speciesRowCount) + 1, 0);
        for (std::int32_t i = 1; i <= t.releveCount; ++i) {
            const std::string& s = t.releveOccurrences[static_cast<std::size_t>(i)];
            for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) lengths[static_cast<std::size_t>(packedCellAt(s, p).number)] += kCellSize;
        }
        for (std::int32_t m = 1; m <= t.speciesRowCount; ++m)
            t.speciesOccurrences[static_cast<std::size_t>(m)].reserve(lengths[static_cast<std::size_t>(m)]);
        for (std::int32_t i = 1; i <= t.releveCount; ++i) {
            const auto col = static_cast<std::size_t>(i);
            const std::string& s = t.releveOccurrences[col];
            const std::string packed = packNumber(i);
            for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) {
                std::string& target = t.speciesOccurrences[static_cast<std::size_t>(packedCellAt(s, p).number)];
                target += packed;
                target.push_back(s[p + 3]);
            }
            t.releveColumnById[col] = i;
            // placeCell leaves one cell per row and plot, so the cell count is the number of
            // different species rows. The frequencies below rest on the same rule.
            t.releveSpeciesCounts[col] = static_cast<std::int32_t>(s.size() / kCellSize);
            t.shortHeaderValues[col] = std::to_string(i);
        }
        for (std::int32_t m = 1; m <= t.speciesRowCount; ++m) {
            const auto row = static_cast<std::size_t>(m);
            t.speciesFrequencies[row] = static_cast<std::int32_t>(t.speciesOccurrences[row].size() / kCellSize);
        }
    }

    // Offers the first unbroken run of definitions whose first attribute is 2. With first
    // attributes 1, 2, 2, 1, 2 only the second and third definitions are offered. A file without a
    // template still offers its additional fields.
    std::optional<ImportProblem> offerFields(const pugi::xml_node& templ, TurbovegXmlImport& out) {
        const pugi::xml_node list = elementChild(templ, 1);
        bool inRun = false;
        for (pugi::xml_node def = list.first_child(); def; def = def.next_sibling()) {
            if (def.type() != pugi::node_element) continue;
            const Attrs a(doc_, def);
            if (attributeCount(def) < 1) {
                // A definition without attributes counts as one outside the run: it is passed over
                // before the run and ends it afterwards.
                if (inRun) break;
                continue;
            }
            const bool isTemplateField = a.number(0) == 2;
            if (!isTemplateField) {
                if (inRun) break;
                continue;
            }
            inRun = true;
            // Checked only inside the run, since position 11 is read below; definitions outside it
            // may be shorter.
            if (auto p = a.need(12, "template field definition")) return p;
            const auto width = wholeNumber(a.number(3));
            if (!width || *width < 0 || *width > 999)
                return doc_.problem("The template field \"" + a.text(11) + "\" has the length " + a.text(3) +
                                        " (allowed 0 to 999).",
                                    def);
            const std::string name = a.text(11);
            // Takes the index the field is about to get, so this must stand before the push_back.
            if (isXmlReleveNumberName(name)) out.preselected.push_back(static_cast<int>(out.offered.size()));
            out.offered.push_back(XmlHeaderField{name, *width, a.text(1)});
        }
        for (XmlHeaderField& field : additional_) out.offered.push_back(std::move(field));
        // The limit covers template and additional fields together, so it can be tested only after
        // both are in.
        if (static_cast<int>(out.offered.size()) > kMaxXmlOfferedFields)
            return doc_.problem("The file offers " + std::to_string(out.offered.size()) + " header fields (at most " +
                                    std::to_string(kMaxXmlOfferedFields) + ").",
                                templ);
        return std::nullopt;
    }

    const XmlDoc& doc_;
    TurbovegXmlLimits limits_;
    const ImportProgress& progress_;
    std::int64_t done_ = 0;
    std::int64_t total_ = 0;

    std::vector<XmlHeaderField> additional_;
    std::unordered_map<std::string, std::size_t> fieldIndex_;
    std::vector<CoverScale> scales_;
    std::vector<SpeciesListRecord> list_;
    // Both maps lead from a species number to an index in list_.
    std::unordered_map<std::int32_t, std::int32_t> byNumber_;
    std::unordered_map<std::int32_t, std::int32_t> byValid_;
    // From record and layer, packed as in rowFor, to the table's row number.
    std::unordered_map<std::int64_t, std::int32_t> rows_;
    // The entry for index 0 stands for no row, as rows count from 1.
    std::vector<std::int32_t> plotOfRow_{0};
    std::vector<std::size_t> cellOfRow_{0};
};

}  // namespace

TurbovegXmlRead readTurbovegXml(std::string_view bytes, const std::string& path, const TurbovegXmlLimits& limits,
                                const ImportProgress& progress) {
    TurbovegXmlRead read;
    XmlDoc doc(bytes, path);
    if (auto p = doc.load()) {
        read.problem = std::move(p);
        // Tells a file that could not be parsed from one that was parsed but refused by the
        // import.
        read.notParsed = true;
        return read;
    }
    Importer importer(doc, limits, progress);
    read.problem = importer.run(read.import);
    // A refusal or a cancel can come halfway through the plots, so the partly filled table and its
    // counts are thrown away.
    if (read.problem) read.import = TurbovegXmlImport{};
    return read;
}

// Parses the file again on its own and returns one row per plot, in the order of the import's
// relevés, with one value per key in the order of the keys. Apart from a failed parse and a cancel
// it refuses nothing: a value that is not found becomes an empty text.
XmlHeaderValues readXmlHeaderValues(std::string_view bytes, const std::string& path,
                                    const std::vector<std::string>& keys, const ImportProgress& progress) {
    XmlHeaderValues out;
    XmlDoc doc(bytes, path);
    if (auto p = doc.load()) {
        out.problem = std::move(p);
        return out;
    }
    std::vector<std::string> lowerKeys;
    lowerKeys.reserve(keys.size());
    for (const std::string& key : keys) {
        std::string k = key;
        for (char& c : k)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // The header record's attributes are looked up in lower case. Only A to Z are changed, so
        // accented bytes stay as they are.
        lowerKeys.push_back(std::move(k));
    }
    const std::vector<pugi::xml_node> plots = locate(doc.doc()).plots;
    const auto total = static_cast<std::int64_t>(plots.size());
    for (const pugi::xml_node& plot : plots) {
        // One row is pushed per plot, so the number of finished rows serves as the progress count.
        if (!stepProgress(progress, static_cast<std::int64_t>(out.plots.size()) + 1, total)) {
            out.plots.clear();
            out.problem = ImportProblem{};
            out.problem->cancelled = true;
            return out;
        }
        const pugi::xml_node headerData = elementChild(plot, 0);
        const pugi::xml_node record = elementChild(headerData, 0);
        // Additional fields by name; the last of a name wins.
        std::unordered_map<std::string, std::string> additional;
        int position = 0;
        for (pugi::xml_node field = headerData.first_child(); field; field = field.next_sibling()) {
            if (field.type() != pugi::node_element || position++ == 0) continue;
            const Attrs a(doc, field);
            // The value is at position 5, so a shorter field has none and is passed over.
            if (attributeCount(field) < 6) continue;
            additional[a.text(1)] = a.text(5);
        }
        std::vector<std::string> values;
        values.reserve(keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            std::string value = record ? doc.text(record.attribute(lowerKeys[k].c_str()).value()) : std::string();
            // An attribute that is present but empty counts as missing, and an additional field of
            // that name may fill in.
            if (value.empty()) {
                // Additional fields are matched by their name as the file gives it.
                auto it = additional.find(keys[k]);
                // The key as given comes first; its lower-case form is tried only when that name
                // is absent.
                if (it == additional.end()) it = additional.find(lowerKeys[k]);
                if (it != additional.end()) value = it->second;
            }
            values.push_back(trim(value));
        }
        out.plots.push_back(std::move(values));
    }
    return out;
}

}  // namespace kavro

// Imports of a generated TURBOVEG XML export of 20,000 plots x 30 species
// (species list of 30,000 records, a tenth of them synonyms) and of the same
// table as a Cornell condensed file, each next to a plain parse of the same
// bytes: the XML document alone, and the lines split into fields.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <random>
#include <string>

#include "core/import/turboveg_cornell/cornell_condensed.h"
#include "core/import/turboveg_cornell/turboveg_xml.h"
#include "core/util/files.h"

namespace {

using namespace kavro;

constexpr int kPlots = 20000;
// Must not exceed kUsedSpecies: plotSpecies draws until it has this many different species and
// would otherwise never finish.
constexpr int kPerPlot = 30;
// Three records for each used species. xmlFile maps species s to record 3 * s, so this must stay
// at least three times kUsedSpecies.
constexpr int kListRecords = 30000;
constexpr int kUsedSpecies = 10000;  // every third record of the list occurs in plots

// Species numbers of the plots, the same for both files.
const std::vector<std::vector<int>>& plotSpecies() {
    static const std::vector<std::vector<int>> plots = [] {
        // A fixed seed gives the same plots on each run with the same standard library, so timings
        // can be compared.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pick(1, kUsedSpecies);
        std::vector<std::vector<int>> all(kPlots);
        for (auto& plot : all) {
            std::vector<char> taken(kUsedSpecies + 1, 0);
            while (static_cast<int>(plot.size()) < kPerPlot) {
                const int s = pick(random);
                // Draws again when the species is already in the plot, so no plot lists a species
                // twice.
                if (taken[static_cast<std::size_t>(s)]) continue;
                taken[static_cast<std::size_t>(s)] = 1;
                plot.push_back(s);
            }
        }
        return all;
    }();
    return plots;
}

const std::string& xmlFile() {
    static const std::string xml = [] {
        std::string x = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<Turboveg_export>\n<Template><Info/><Fields>\n";
        x += "<field kind=\"2\" key=\"releve_nr\" t=\"N\" length=\"6\" a4=\"\" a5=\"\" a6=\"\" a7=\"\" a8=\"\" a9=\"\" "
             "a10=\"\" display=\"Releve number\"/>\n</Fields></Template>\n<Plots>\n";
        const char* covers[] = {"r", "+", "1", "2m", "2a", "2b", "3", "4", "5"};
        int k = 0;
        for (const auto& plot : plotSpecies()) {
            // Plots count from 1 and are written as relevés 1001 to 21000, the same numbers
            // cornellFile gives them.
            ++k;
            x += "<Plot><header_data><standard_record releve_nr=\"" + std::to_string(1000 + k) +
                 "\" coverscale=\"02\"/><udf_record c=\"\" name=\"AREA\" t=\"C\" length=\"4\" d=\"0\" value=\"16\"/>"
                 "</header_data><species_data>\n";
            // Species 7 becomes record 21 with cover code "4". Species 20 is written as record 59,
            // a synonym whose valid_nr is 60, so the import has synonyms to resolve.
            for (const int s : plot) {
                // Every tenth entry names the synonym record that stands for the species.
                const int number = s % 10 == 0 ? 3 * s - 1 : 3 * s;
                x += "<species><standard_record nr=\"" + std::to_string(number) + "\" cover=\"" + covers[s % 9] +
                     "\" layer=\"6\"/></species>\n";
            }
            x += "</species_data></Plot>\n";
        }
        x += "</Plots>\n<Lookup_tables><Species_list>\n";
        for (int r = 1; r <= kListRecords; ++r) {
            // Records 2, 5, 8 and so on are synonyms, each pointing to the next record. The last
            // one, 29999, points to 30000, so valid_nr never leaves the list.
            const bool synonym = r % 3 == 2;
            x += "<species_record nr=\"" + std::to_string(r) + "\" l=\"\" name=\"Species " + std::to_string(r) +
                 "\" a=\"\" valid_nr=\"" + std::to_string(synonym ? r + 1 : r) + "\" v=\"\" g=\"\" synonym=\"" +
                 (synonym ? "yes" : "no") + "\" nativename=\"\"/>\n";
        }
        x += "</Species_list><Coverscale_list><coverscale_record><code>02</code><d/>";
        // Runs parallel to covers, so both arrays must keep the same order and length: "2m" stands
        // for 4 percent and "5" for 88.
        const char* percent[] = {"1", "2", "3", "4", "8", "18", "38", "63", "88"};
        for (int i = 0; i < 9; ++i)
            x += std::string("<entry code=\"") + covers[i] + "\" percentage=\"" + percent[i] + "\"/>";
        x += "</coverscale_record></Coverscale_list></Lookup_tables>\n</Turboveg_export>\n";
        return x;
    }();
    return xml;
}

// Right-aligns text with blanks. Text that is already wide enough is returned uncut, so a longer
// number would shift the rest of its line.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

const std::string& cornellFile() {
    static const std::string cc = [] {
        std::string c = "Generated table\r\n(I5,10(I5,F8.3))\r\n";
        int k = 0;
        for (const auto& plot : plotSpecies()) {
            ++k;
            // Ten species to a line, each line repeating the plot number, so a plot of 30 takes
            // three lines. The inner loop also stops at the end of the plot, which allows a
            // shorter last line.
            for (std::size_t i = 0; i < plot.size(); i += 10) {
                c += padded(std::to_string(k), 5);
                for (std::size_t j = i; j < i + 10 && j < plot.size(); ++j)
                    c += padded(std::to_string(plot[j]), 6) + padded(std::to_string(plot[j] % 9 + 1) + ".000", 8);
                c += "\r\n";
            }
        }
        // The zero plot number closes the plot lines; the species names and then the plot names
        // follow.
        c += "0000\r\n";
        for (int s = 1; s <= kUsedSpecies; ++s) {
            const std::string digits = std::to_string(s);
            // Names are eight characters, seven for the species and one for the layer: species 42
            // gives "S0000426". The SevenPlusLayer option in BM_CornellImport relies on this
            // split.
            c += "S" + std::string(6 - digits.size(), '0') + digits + "6";
            if (s % 10 == 0 || s == kUsedSpecies) c += "\r\n";
        }
        for (int r = 1; r <= kPlots; ++r) {
            c += padded(std::to_string(1000 + r), 8);
            if (r % 10 == 0 || r == kPlots) c += "\r\n";
        }
        return c;
    }();
    return cc;
}

void BM_XmlParseOnly(benchmark::State& state) {
    const std::string& xml = xmlFile();
    for (auto _ : state) {
        // Created inside the loop, so freeing the parsed tree is timed too. load_buffer parses a
        // copy, which leaves the shared text intact for the next iteration.
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}

void BM_XmlImport(benchmark::State& state) {
    const std::string& xml = xmlFile();
    for (auto _ : state) {
        const TurbovegXmlRead read = readTurbovegXml(xml, "bench.xml", TurbovegXmlLimits{30000, 15000});
        if (read.problem) state.SkipWithError(read.problem->what.c_str());
        benchmark::DoNotOptimize(read.import.table.releveCount);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}

void BM_CornellSplitOnly(benchmark::State& state) {
    const std::string& cc = cornellFile();
    for (auto _ : state) {
        std::size_t fields = 0;
        // Splitting into lines is repeated in each iteration and belongs to the measured work.
        for (const std::string& line : splitTextLines(cc)) {
            bool inField = false;
            for (const char c : line) {
                const bool blank = c == ' ';
                // Counts a field at its first non-blank character. The flag starts false on every
                // line, so a field at the very start of a line counts too.
                if (!blank && !inField) ++fields;
                inField = !blank;
            }
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cc.size()));
}

void BM_CornellImport(benchmark::State& state) {
    const std::string& cc = cornellFile();
    CcLimits limits{30000, 15000};
    // Run once outside the timer, because the import options need the covers it finds.
    // BM_CornellFileTest measures this step by itself.
    const CcTestRead test = testCornellFile(cc, "bench.cc!", limits);
    CcImportOptions options{CcScale::Percentage, CcAbbreviations::SevenPlusLayer, test.test.covers};
    for (auto _ : state) {
        const CcImportRead read = importCornellFile(cc, "bench.cc!", options, limits);
        // Turns a failed import into a reported error, so its time is not taken for a valid
        // result.
        if (read.problem) state.SkipWithError(read.problem->what.c_str());
        benchmark::DoNotOptimize(read.table.releveCount);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cc.size()));
}

void BM_CornellFileTest(benchmark::State& state) {
    const std::string& cc = cornellFile();
    for (auto _ : state) {
        const CcTestRead test = testCornellFile(cc, "bench.cc!", CcLimits{30000, 15000});
        benchmark::DoNotOptimize(test.test.pairs);
    }
}

}  // namespace

BENCHMARK(BM_XmlParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CornellSplitOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CornellFileTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CornellImport)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

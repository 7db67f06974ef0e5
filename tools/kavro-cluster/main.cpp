// kavro-cluster: hierarchical cluster analysis of relevés.
//
//   kavro-cluster pcord IN OUT --distance d --linkage m [--beta b] --groups K
//     IN a Cornell condensed file whose samples are named by relevé numbers;
//     distance 0..6 (Sorensen, relative Sorensen, Jaccard, Euclidean,
//     relative Euclidean, correlation, chi-squared), linkage 0..7 (nearest
//     neighbour, farthest neighbour, median, group average, centroid, Ward's,
//     flexible beta, McQuitty's), beta -1 <= b < 1 (default -0.25);
//     OUT the cluster table of the levels K down to 2.
//   kavro-cluster mulva
//     the answers of mulva.ope on standard input; reads the data file they
//     name from the working folder (in any letter case) and writes prinda there.
//
// Prints "PROGRESS k n" lines while it works; bad arguments or input are told
// on standard error with a non-zero status. Results are written to a
// temporary file renamed over the target.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <variant>

#include "core/classification/cluster_table.h"
#include "core/classification/clustering/exchange_files.h"
#include "core/classification/clustering/hierarchy.h"
#include "core/util/files.h"
#include "core/util/int32_number.h"
#include "core/util/numtext.h"

namespace {

using namespace kavro;

constexpr int kBadInput = 2;
constexpr int kCannotWrite = 3;

int fail(const std::string& message, int status = kBadInput) {
    std::cerr << "kavro-cluster: " << message << std::endl;
    return status;
}

int usage() {
    return fail(
        "usage: kavro-cluster pcord IN OUT --distance 0..6 --linkage 0..7 [--beta b] --groups K\n"
        "       kavro-cluster mulva < mulva.ope");
}

// The folder's file of that name in any letter case; an exact match first.
std::string findCaseBlind(const std::string& name) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec)) return name;
    const auto wanted = toUpperAscii(name);
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
        const auto candidate = entry.path().filename().string();
        if (toUpperAscii(candidate) == wanted && (found.empty() || candidate < found)) found = candidate;
    }
    return found;
}

bool writeFile(const std::string& name, const std::string& text, std::string& error) {
    SafeFileWriter writer(name, true);
    if (!writer.ok() || !writer.write(text) || !writer.finish() || !writer.commit()) {
        error = name + ": " + (writer.error().empty() ? std::string("cannot be written") : writer.error());
        return false;
    }
    return true;
}

// "PROGRESS k 1000" each time another thousandth is done.
ClusteringProgress printedProgress() {
    return [shown = std::int64_t{-1}](std::int64_t done, std::int64_t total) mutable {
        const std::int64_t k = total > 0 ? done * 1000 / total : 1000;
        if (k != shown) {
            shown = k;
            std::printf("PROGRESS %lld 1000\n", static_cast<long long>(k));
            std::fflush(stdout);
        }
        return true;
    };
}

// A whole number of 32 bits; nothing for any other text (1e308 and inf among them).
std::optional<std::int64_t> wholeArgument(const std::string& text) {
    const auto v = parseNumber(text);
    if (!v) return std::nullopt;
    return wholeInt32(*v);
}

std::string where(const std::string& file, const ExchangeError& e) {
    return file + (e.line > 0 ? " line " + std::to_string(e.line) : std::string()) + ": " + e.problem;
}

int runPcOrd(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string in = argv[2], out = argv[3];
    std::optional<std::int64_t> distance, linkage, groups;
    double beta = -0.25;
    for (int k = 4; k < argc; k += 2) {
        const std::string option = argv[k];
        if (k + 1 >= argc) return fail(option + " needs a value");
        const std::string value = argv[k + 1];
        if (option == "--distance") {
            distance = wholeArgument(value);
            if (!distance || *distance < 0 || *distance > 6) return fail("--distance " + value + ": not one of 0 to 6");
        } else if (option == "--linkage") {
            linkage = wholeArgument(value);
            if (!linkage || *linkage < 0 || *linkage > 7) return fail("--linkage " + value + ": not one of 0 to 7");
        } else if (option == "--beta") {
            const auto b = parseNumber(value);
            if (!b || *b < -1 || *b >= 1) return fail("--beta " + value + ": not a number from -1 to below 1");
            beta = *b;
        } else if (option == "--groups") {
            groups = wholeArgument(value);
            if (!groups || *groups < 2) return fail("--groups " + value + ": not a whole number of 2 or more");
        } else {
            return fail("unknown option " + option);
        }
    }
    if (!distance || !linkage || !groups) return fail("--distance, --linkage and --groups are all needed");

    const auto bytes = readWholeFile(in);
    if (!bytes) return fail(in + ": cannot be read");
    auto read = readCornellSamples(*bytes);
    if (const auto* e = std::get_if<ExchangeError>(&read)) return fail(where(in, *e));
    auto& samples = std::get<CornellSamples>(read);
    const std::int32_t n = samples.data.releves;
    if (n < 3) return fail(in + ": " + std::to_string(n) + " samples; a cluster analysis needs 3 at least");
    if (*groups > n) return fail("--groups " + std::to_string(*groups) + ": more clusters than the " + std::to_string(n) + " samples");
    const auto link = static_cast<Linkage>(*linkage);
    if (const std::string refusal = clusteringRefusal(n, link); !refusal.empty()) return fail(refusal);

    const PairMeasure measure = PairMeasure::pcOrd(std::move(samples.data), static_cast<PcOrdDistance>(*distance));
    const Dendrogram tree = clusterReleves(measure, link, beta, printedProgress());
    const auto most = static_cast<std::int32_t>(*groups);
    ClusterTableRows rows;
    for (std::int32_t k = most; k >= 2; --k) rows.clusterCounts.push_back(k);
    rows.sourceNumbers = samples.releveNumbers;
    rows.memberships = clusterLevels(tree, most);
    std::string error;
    if (!writeFile(out, clusterTableText(ClusterTableLayout::Engine, rows), error)) return fail(error, kCannotWrite);
    return 0;
}

int runMulva() {
    std::error_code ec;
    // A result of an earlier run must not pass for this one's.
    std::filesystem::remove("prinda", ec);
    const std::string answersText{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const auto parsed = readMulvaAnswers(answersText);
    if (const auto* e = std::get_if<ExchangeError>(&parsed)) return fail(where("the answers", *e));
    const auto& answers = std::get<MulvaAnswers>(parsed);
    if (answers.resemblance == 24)
        return fail("resemblance 24 (FSPA-Distance) has no definition here; nothing was run");
    const auto resemblance = mulvaResemblanceOf(answers.resemblance);
    if (!resemblance) return fail("the answers line 14: " + std::to_string(answers.resemblance) + " is no resemblance code");

    const std::string inputName = findCaseBlind(answers.dataFile);
    if (inputName.empty()) return fail("the data file " + answers.dataFile + " is not in the working folder");
    const auto bytes = readWholeFile(inputName);
    if (!bytes) return fail(inputName + ": cannot be read");
    auto read = readMulvaData(*bytes);
    if (const auto* e = std::get_if<ExchangeError>(&read)) return fail(where(inputName, *e));
    auto& data = std::get<SparseReleves>(read);
    const std::int32_t n = data.releves;
    if (n < 3) return fail(inputName + ": " + std::to_string(n) + " relev\xE9s; a cluster analysis needs 3 at least");
    if (answers.clusters > n)
        return fail("the answers line 23: " + std::to_string(answers.clusters) + " clusters, more than the " +
                    std::to_string(n) + " relev\xE9s");
    static constexpr Linkage kLinkages[] = {Linkage::Single, Linkage::Complete, Linkage::WardD2};
    const Linkage link = kLinkages[answers.linkage - 1];
    if (const std::string refusal = clusteringRefusal(n, link); !refusal.empty()) return fail(refusal);
    applyMulvaTransformations(data, answers.scalar, answers.vector);

    const PairMeasure measure = PairMeasure::mulva(std::move(data), *resemblance);
    const Dendrogram tree = clusterReleves(measure, link, 0, printedProgress());
    std::string error;
    if (!writeFile("prinda", prindaText(tree, answers.clusters), error)) return fail(error, kCannotWrite);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    try {
        if (mode == "pcord") return runPcOrd(argc, argv);
        if (mode == "mulva" && argc == 2) return runMulva();
    } catch (const std::bad_alloc&) {
        return fail("not enough memory for the distances");
    }
    return usage();
}

// kavro-twinspan: two-way indicator species analysis as the classic
// program runs it. Started in its run folder with the sixteen answers on
// standard input; reads the Cornell condensed file the first answer names
// (found in the folder whatever the letter case) and writes twtwtw.pun and
// twtwtw.twi there. Prints "PROGRESS k n" lines while it divides; a bad
// answer or input file is told on standard error with a non-zero status.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <variant>

#include "core/classification/twinspan/cornell_input.h"
#include "core/classification/twinspan/twinspan.h"
#include "core/classification/twinspan/twinspan_files.h"
#include "core/util/files.h"
#include "core/util/numtext.h"

namespace {

constexpr int kBadInput = 2;
constexpr int kCannotWrite = 3;

int fail(const std::string& message, int status = kBadInput) {
    std::cerr << "kavro-twinspan: " << message << std::endl;
    return status;
}

// The folder's file of that name in any letter case; an exact match first.
std::string findCaseBlind(const std::string& name) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec)) return name;
    const auto wanted = kavro::toUpperAscii(name);
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
        const auto candidate = entry.path().filename().string();
        if (kavro::toUpperAscii(candidate) == wanted && (found.empty() || candidate < found)) found = candidate;
    }
    return found;
}

bool writeFile(const std::string& name, const std::string& text, std::string& error) {
    kavro::SafeFileWriter writer(name, false);
    if (!writer.ok() || !writer.write(text) || !writer.finish() || !writer.commit()) {
        error = name + ": " + (writer.error().empty() ? std::string("cannot be written") : writer.error());
        return false;
    }
    return true;
}

}  // namespace

int main() {
    std::error_code ec;
    // Results of an earlier run must not pass for this one's.
    std::filesystem::remove("twtwtw.pun", ec);
    std::filesystem::remove("twtwtw.twi", ec);

    const std::string answersText{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const auto parsed = kavro::parseTwinspanAnswers(answersText);
    if (const auto* e = std::get_if<kavro::TwinspanAnswersError>(&parsed))
        return fail("answer " + std::to_string(e->answer) + ": " + e->problem);
    const auto& answers = std::get<kavro::TwinspanAnswers>(parsed);

    const std::string inputName = findCaseBlind(answers.inputFile);
    if (inputName.empty()) return fail("the input file " + answers.inputFile + " is not in the working folder");
    const auto bytes = kavro::readWholeFile(inputName);
    if (!bytes) return fail("the input file " + inputName + " cannot be read");
    const auto read = kavro::readTwinspanInput(*bytes);
    if (const auto* e = std::get_if<kavro::TwinspanInputError>(&read))
        return fail(inputName + (e->line > 0 ? " line " + std::to_string(e->line) : std::string()) + ": " + e->problem);
    const auto& input = std::get<kavro::TwinspanInput>(read);

    std::int64_t shown = -1;
    const auto result = kavro::runTwinspan(input.data, answers.options, [&](std::int64_t done, std::int64_t total) {
        if (done == shown) return;
        shown = done;
        std::printf("PROGRESS %lld %lld\n", static_cast<long long>(done), static_cast<long long>(total));
        std::fflush(stdout);
    });

    // The report first: the punched file is the sign of a finished run.
    std::string error;
    if (!writeFile("twtwtw.twi", kavro::twinspanTwiText(input, answers, result), error) ||
        !writeFile("twtwtw.pun", kavro::twinspanPunText(input, result), error))
        return fail(error, kCannotWrite);
    return 0;
}

#pragma once
// The files a TWINSPAN run hands to the engine: the relevés of one colour in
// Cornell condensed form (samples numbered in column order, species as they
// are first met, covers as whole percentages, names the species and relevé
// IDs) and the sixteen answers of its question-and-answer dialogue.

#include <cstdint>
#include <string>
#include <vector>

#include "core/export/text_sink.h"
#include "core/platform/progress.h"

namespace kavro {

struct Table;

inline constexpr const char* kTwinspanInputFile = "twtwtw.cc!";
inline constexpr const char* kTwinspanAnswerFile = "tw.dat";
inline constexpr const char* kTwinspanOutputFile = "twtwtw.pun";
inline constexpr const char* kTwinspanTableFile = "twtwtw.twi";
// Beside a kept output: what the program knows of it (TwinspanOrigin).
inline constexpr const char* kTwinspanOriginFile = "twtwtw.origin";

// The run dialog's boxes, as typed.
struct TwinspanRunAnswers {
    std::string cutLevelCount = "3";
    std::string cutLevels = "0 5 25";
    std::string minimumGroupSize = "5";
    std::string maximumLevel = "6";
};

// The answer file's sixteen lines, each ended by CR LF.
std::string twinspanAnswerText(const TwinspanRunAnswers& answers);

enum class TwinspanInputFileStatus {
    Written,
    NoReleves,       // no relevé has the colour
    TooManyReleves,  // more than 99,999 samples
    TooManySpecies,  // more than 99,999 species written
    IdTooLong,       // a relevé ID of more than 8 digits
    Cancelled,
};

struct TwinspanInputFile {
    TwinspanInputFileStatus status = TwinspanInputFileStatus::Written;
    std::vector<std::int32_t> sampleIds;   // relevé ID of sample 1.. (index 0 unused)
    std::vector<std::int32_t> speciesIds;  // species ID of species 1.. (index 0 unused)
};

// Whether the relevés of the colour fit the fixed fields: Written when they
// do, else the first limit they break (NoReleves when none has the colour).
TwinspanInputFileStatus twinspanInputLimits(const Table& table, std::int32_t colourIndex);

// Checks every limit of the fixed fields before anything is written, then
// writes the whole input file. Written are the shown species rows whose
// names do not begin with "#"; a cover below 1 % is written as 1.
TwinspanInputFile writeTwinspanInput(const Table& table, std::int32_t colourIndex, TextSink& out,
                                 const ProgressReport& progress = {});

}  // namespace kavro

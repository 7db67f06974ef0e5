#pragma once
// The synoptic table image: a small text file with the species rows, their
// layers and one value per species and relevé group (the constancy ratio
// for the constancy tables, the fidelity for the fidelity table), written to
// be compared with a later synoptic table.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/synoptic/synoptic_model.h"

namespace kavro {

struct Table;

struct SynopticImage {
    std::int32_t type = 0;
    std::int32_t speciesCount = 0;
    std::int32_t groupCount = 0;
    std::vector<std::string> names;   // as stored, blanks kept
    std::vector<double> layers;
    std::vector<double> values;       // species-major: values[i * groupCount + k]
};

// The file's text (CR LF lines) for the model of every shown species row
// and every group; a negative fidelity is written as 0.
std::string synopticImageText(const Table& table, const SynopticModel& model);

// Writes the text through a temporary file: a failed write leaves no partial
// file. Returns an error text, "" on success.
std::string writeSynopticImage(const std::string& path, const std::string& text);

struct ImageReadError {
    std::string what;
    std::int32_t line = 0;
};

// Reads an image (any line end). Only the table type is read when
// typeOnly; otherwise every count is checked against the file's length
// before anything is kept.
std::variant<SynopticImage, ImageReadError> readSynopticImage(const std::string& bytes, bool typeOnly = false);

}  // namespace kavro

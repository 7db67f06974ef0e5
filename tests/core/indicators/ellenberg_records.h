#pragma once
// Records of an Ellenberg table text file for the tests.

#include <string>

#include "core/util/numtext.h"

namespace kavro::test {

// A 57-character record: the number right-aligned in 5 (blank for a
// negative one), the name in 40, then the 12 value characters.
inline std::string ellenbergRecord(int number, const std::string& name, const std::string& values) {
    return rightAlign(number < 0 ? "" : std::to_string(number), 5) + leftAlign(name, 40) + leftAlign(values, 12);
}

}  // namespace kavro::test

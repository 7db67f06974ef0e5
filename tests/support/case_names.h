#pragma once
// Names of parameterised test cases, so that ctest and a failed test name the
// case instead of a byte dump of its parameters. gtest takes letters, digits
// and underscores only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::test {

// "Shift+Down is Down" -> "Shift_Down_is_Down"; "relevés" -> "releves".
inline std::string caseName(std::string_view text) {
    std::string name;
    bool gap = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // UTF-8 é and É of the case texts.
        if (static_cast<unsigned char>(c) == 0xC3 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[++i]);
            c = next == 0xA9 ? 'e' : next == 0x89 ? 'E' : '\0';
        }
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) name += '_';
        name += c;
        gap = false;
    }
    return name.empty() ? "none" : name;
}

// {3, 1, 4} -> "3_1_4"; negative numbers get an "m": {-1} -> "m1".
inline std::string numbersName(const std::vector<std::int32_t>& numbers) {
    std::string name;
    for (const std::int32_t n : numbers) {
        if (!name.empty()) name += '_';
        name += (n < 0 ? "m" + std::to_string(-static_cast<std::int64_t>(n)) : std::to_string(n));
    }
    return name.empty() ? "none" : name;
}

}  // namespace kavro::test

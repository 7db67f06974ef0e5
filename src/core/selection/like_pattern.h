#pragma once
// The LIKE comparison of a text with a pattern: "*" any run of characters,
// "?" one character, "#" one digit, "[...]" one character of a list (with
// ranges a-z, "!" first for "not in"), anything else itself. The whole
// text must fit the whole pattern; bytes compare by their codes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

class LikePattern {
public:
    // Nothing when a "[" has no closing "]".
    static std::optional<LikePattern> compile(std::string_view pattern);
    bool matches(std::string_view text) const;

private:
    enum class Kind { Any, One, Digit, Set, Literal };
    struct Token {
        Kind kind = Kind::Literal;
        unsigned char literal = 0;
        bool negated = false;
        std::string ranges;  // pairs of bytes: low, high
    };
    static bool fits(const Token& token, unsigned char c);
    std::vector<Token> tokens_;
};

}  // namespace kavro

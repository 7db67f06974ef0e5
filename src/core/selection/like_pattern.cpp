/*
 * Compiles a wildcard pattern into tokens once, then matches texts against them without reading
 * the pattern again. Apart from "*", a token consumes exactly one byte, which lets matching work
 * with a single remembered restart point. An empty pattern has no tokens and fits only the empty
 * text.
 */
#include "core/selection/like_pattern.h"

namespace kavro {

std::optional<LikePattern> LikePattern::compile(std::string_view pattern) {
    LikePattern p;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const auto c = static_cast<unsigned char>(pattern[i]);
        Token t;
        if (c == '*') {
            t.kind = Kind::Any;
        } else if (c == '?') {
            t.kind = Kind::One;
        } else if (c == '#') {
            t.kind = Kind::Digit;
        } else if (c == '[') {
            const std::size_t close = pattern.find(']', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            std::string_view list = pattern.substr(i + 1, close - i - 1);
            // Resumes after the "]", so wildcards inside a list are plain characters: "[*]"
            // matches a star.
            i = close;
            // "[]" stands for no character at all.
            if (list.empty()) continue;
            t.kind = Kind::Set;
            // A lone "!" is a list of that one character, so "[!]" matches "!".
            if (list.size() > 1 && list.front() == '!') {
                t.negated = true;
                list.remove_prefix(1);
            }
            // Ranges and single characters are stored alike as low-high pairs: "a-z-9" gives a to
            // z, then "-" and "9", each paired with itself.
            for (std::size_t k = 0; k < list.size(); ++k) {
                const char low = list[k];
                // A "-" between two characters joins them; at either end it is itself.
                if (k + 2 < list.size() && list[k + 1] == '-') {
                    t.ranges += low;
                    t.ranges += list[k + 2];
                    k += 2;
                } else {
                    t.ranges += low;
                    t.ranges += low;
                }
            }
        } else {
            t.literal = c;
        }
        p.tokens_.push_back(std::move(t));
    }
    return p;
}

bool LikePattern::fits(const Token& token, unsigned char c) {
    switch (token.kind) {
        case Kind::One:
            return true;
        case Kind::Digit:
            return c >= '0' && c <= '9';
        case Kind::Literal:
            return c == token.literal;
        case Kind::Set: {
            bool in = false;
            // Bytes compare as unsigned, so codes above 127 keep their order where char is signed.
            // A reversed range such as "z-a" contains nothing.
            for (std::size_t k = 0; k + 1 < token.ranges.size() && !in; k += 2)
                in = c >= static_cast<unsigned char>(token.ranges[k]) && c <= static_cast<unsigned char>(token.ranges[k + 1]);
            return in != token.negated;
        }
        case Kind::Any:
            break;
    }
    return false;
}

bool LikePattern::matches(std::string_view text) const {
    // Every token but "*" takes one character: the last "*" is enough to
    // back up to, so the walk stays linear in practice.
    std::size_t t = 0, s = 0;
    std::size_t starToken = std::string_view::npos, starText = 0;
    while (s < text.size()) {
        if (t < tokens_.size() && tokens_[t].kind == Kind::Any) {
            starToken = t++;
            starText = s;
        } else if (t < tokens_.size() && fits(tokens_[t], static_cast<unsigned char>(text[s]))) {
            ++t;
            ++s;
        } else if (starToken != std::string_view::npos) {
            // On a mismatch the last "*" takes one more character and the tokens after it start
            // again. With "a*bc" on "abbc", "c" fails at the second "b", so the star takes the
            // first "b" and "bc" then fits.
            t = starToken + 1;
            s = ++starText;
        } else {
            return false;
        }
    }
    while (t < tokens_.size() && tokens_[t].kind == Kind::Any) ++t;
    // Leftover tokens other than "*" would still need a character, so the text is too short for
    // them.
    return t == tokens_.size();
}

}  // namespace kavro

#pragma once
// Reading a display list in the view tests.

#include <string>
#include <variant>
#include <vector>

#include "core/view/display_list.h"

namespace kavro {

template <class T>
std::vector<T> itemsOf(const DisplayList& list) {
    std::vector<T> out;
    for (const auto& item : list.items)
        if (const auto* t = std::get_if<T>(&item)) out.push_back(*t);
    return out;
}

// The text printed last with its top at y, or "" when none is.
inline std::string textAt(const DisplayList& list, int y) {
    std::string found;
    for (const TextRun& t : itemsOf<TextRun>(list))
        if (t.y == y) found = t.text;
    return found;
}

inline bool hasText(const DisplayList& list, int y, const std::string& text) {
    for (const TextRun& t : itemsOf<TextRun>(list))
        if (t.y == y && t.text == text) return true;
    return false;
}

}  // namespace kavro

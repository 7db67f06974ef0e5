#pragma once
// Fields of the ";"-separated export files. A field that holds ";" or '"'
// goes out in quotes with its quotes doubled, as R's read.table(sep = ";")
// and spreadsheets read it; every other field goes out as it is.

#include <string>
#include <string_view>
#include <vector>

namespace kavro {

inline bool fieldNeedsQuotes(std::string_view field) { return field.find_first_of(";\"") != std::string_view::npos; }

inline void appendSeparatedField(std::string& out, std::string_view field) {
    if (!fieldNeedsQuotes(field)) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

inline std::string separatedField(std::string_view field) {
    std::string out;
    appendSeparatedField(out, field);
    return out;
}

// The fields joined by ";", each as above.
inline std::string separatedFields(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ';';
        appendSeparatedField(out, fields[i]);
    }
    return out;
}

// The field as above written at p, giving the end; room for 2 n + 2 characters.
inline char* putSeparatedField(char* p, const char* s, std::size_t n) {
    const std::string_view field(s, n);
    if (!fieldNeedsQuotes(field)) return field.copy(p, n) + p;
    *p++ = '"';
    for (const char c : field) {
        if (c == '"') *p++ = '"';
        *p++ = c;
    }
    *p++ = '"';
    return p;
}

}  // namespace kavro

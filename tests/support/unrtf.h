#pragma once
// Runs Debian's unrtf on a file: the plain text it reads, or nothing when
// it fails (or is not installed: hasUnrtf() tells).

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::testing {

inline bool hasUnrtf() { return std::system("unrtf --version >/dev/null 2>&1") == 0; }

inline std::optional<std::string> unrtfText(const std::string& path) {
    const std::string command = "unrtf --text '" + path + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status != 0 || out.find("Error") != std::string::npos || out.find("error") != std::string::npos)
        return std::nullopt;
    return out;
}

// Whether every brace of an RTF text closes, none before it opens (escaped
// characters skipped).
inline bool rtfBracesBalanced(std::string_view rtf) {
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        if (depth < 0) return false;
    }
    return depth == 0;
}

}  // namespace kavro::testing

#pragma once
// Runs Debian's unrtf on a file: the plain text it reads, or nothing when
// it fails (or is not installed: hasUnrtf() tells).

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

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

}  // namespace kavro::testing

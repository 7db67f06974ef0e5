#pragma once
// Runs a short R script with Rscript, for the round trips through R's own
// readers. Nothing when Rscript is not installed.

#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace kavro::test {

inline bool rscriptInstalled() { return std::system("Rscript --version >/dev/null 2>&1") == 0; }

// What the script prints; the script is written to scriptPath first.
inline std::optional<std::string> runRscript(const std::string& scriptPath, const std::string& script) {
    if (!rscriptInstalled()) return std::nullopt;
    std::ofstream(scriptPath) << script;
    const std::string command = "Rscript --vanilla '" + scriptPath + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    ::pclose(pipe);
    return out;
}

}  // namespace kavro::test

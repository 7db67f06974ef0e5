/*
 * Derives the path of a companion file by swapping the extension of a table's path, and looks for
 * that file on disk. Both searches first rule out that the derived name is the table's own.
 * findSideFile tries the exact path and lists the folder only when that fails.
 */
#include "core/formats/side_files.h"

#include <algorithm>
#include <filesystem>

namespace kavro {

namespace fs = std::filesystem;

namespace {

std::string lowerAscii(std::string_view text) {
    std::string s(text);
    // Only A to Z are folded; other bytes, accented letters among them, must match exactly.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string sideFileName(const std::string& tablePath, std::string_view extension) {
    const std::string name = fs::path(tablePath).filename().string();
    // With extension "str", "plots.old.zmb" gives "plots.old.str" and "plots" gives "plots.str".
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    return stem + "." + std::string(extension);
}

}  // namespace

std::string withTableExtension(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    if (name.find('.') != std::string::npos) return path;
    return path + ".ZMB";
}

std::string sideFilePath(const std::string& tablePath, std::string_view extension) {
    return (fs::path(tablePath).parent_path() / sideFileName(tablePath, extension)).string();
}

bool sideFileIsTheTable(const std::string& tablePath, std::string_view extension) {
    return lowerAscii(sideFileName(tablePath, extension)) == lowerAscii(fs::path(tablePath).filename().string());
}

std::vector<std::string> findSideFileVariants(const std::string& tablePath, std::string_view extension) {
    std::vector<std::string> found;
    if (sideFileIsTheTable(tablePath, extension)) return found;
    const fs::path folder = fs::path(tablePath).parent_path();
    const std::string wanted = lowerAscii(sideFileName(tablePath, extension));
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (lowerAscii(it->path().filename().string()) != wanted) continue;
        // A separate error code lets a failed type test skip one entry; stored in ec it would end
        // the loop.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        // Built from folder and not from the iterator's path, so a table given without a folder
        // yields a bare name with no "./" before it.
        found.push_back((folder / it->path().filename()).string());
    }
    // Directory order is unspecified; sorting makes the front() taken by findSideFile the same on
    // each run.
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::string> findSideFile(const std::string& tablePath, std::string_view extension) {
    if (sideFileIsTheTable(tablePath, extension)) return std::nullopt;
    const std::string exact = sideFilePath(tablePath, extension);
    std::error_code ec;
    if (fs::is_regular_file(exact, ec)) return exact;
    const auto variants = findSideFileVariants(tablePath, extension);
    if (variants.empty()) return std::nullopt;
    return variants.front();
}

}  // namespace kavro

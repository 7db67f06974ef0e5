// Header structure and data files. The input is the structure text, a NUL
// byte, then the data file's bytes; the data file is read the way the
// program reads it, record by record from a file on disk.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/formats/header_data.h"
#include "core/formats/header_structure.h"

using namespace kavro;
namespace fs = std::filesystem;

namespace {
const fs::path& dataPath() {
    static const fs::path path = [] {
        fs::path d = fs::temp_directory_path() / ("kavro-fuzz-header-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d / "data.exp";
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string_view structure = input.substr(0, cut);
    const std::string_view records = cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);

    auto layout = readHeaderStructure(structure);
    if (layout.ok()) {
        const HeaderFieldTable& t = *layout.staged;
        if (t.fieldCount < 0 || t.fieldCount > kMaxHeaderFields) std::abort();
        if (t.fields.size() != static_cast<std::size_t>(t.fieldCount) + 1) std::abort();
        for (std::int32_t j = 1; j <= t.fieldCount; ++j) (void)t.fieldLength(j);
    }
    (void)releveNumberFieldStart(structure);
    (void)headerRecordLength(records);

    {
        std::ofstream out(dataPath(), std::ios::binary | std::ios::trunc);
        out.write(records.data(), static_cast<std::streamsize>(records.size()));
    }
    auto file = HeaderDataFile::open(dataPath().string());
    if (file.ok()) {
        const HeaderDataFile& f = *file.staged;
        const std::int64_t count = f.recordCount();
        if (count < 0 || f.recordLength() < 0) std::abort();
        // The first records, the last one and one past the end.
        for (std::int64_t r = 0; r < std::min<std::int64_t>(count, 4); ++r) {
            if (f.bytesAt(r * f.stride(), f.recordLength()).size() != static_cast<std::size_t>(f.recordLength()))
                std::abort();
        }
        (void)f.bytesAt((count - 1) * f.stride(), f.recordLength());
        (void)f.bytesAt(count * f.stride(), f.recordLength());
    }
    return 0;
}

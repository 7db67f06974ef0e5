#include "core/export/dmap_files.h"

#include "core/model/packed.h"
#include "core/model/table.h"
#include "core/util/numtext.h"

namespace kavro {

namespace {

std::string_view part(std::string_view s, std::size_t from, std::size_t n) {
    return from >= s.size() ? std::string_view{} : s.substr(from, n);
}

// Pieces are at most two or three characters: copied a character at a time.
char* putText(char* out, std::string_view text) {
    for (const char c : text) *out++ = c;
    return out;
}

// Degrees, minutes and seconds of one coordinate text joined by ";", written
// at out (at most the text's length and two characters). A text without
// digits (a relevé without coordinates) keeps its blanks.
char* putCutCoordinate(char* out, std::string_view raw) {
    std::size_t b = 0, e = raw.size();
    while (b < e && raw[b] == ' ') ++b;
    while (e > b && raw[e - 1] == ' ') --e;
    const std::string_view trimmed = raw.substr(b, e - b);
    const std::string_view text = trimmed.empty() ? raw : trimmed;
    const std::size_t before = trimmed.empty() ? raw.size() : trimmed.substr(0, trimmed.find('.')).size();
    const std::size_t d = before <= 6 ? 2 : 3;
    out = putText(out, part(text, 0, d));
    *out++ = ';';
    out = putText(out, part(text, d, 2));
    *out++ = ';';
    return putText(out, part(text, d + 2, 2));
}

// The point line written at out, which has room for pointLineRoom(f) characters.
char* putPointLine(char* out, std::string_view record, const CoordinateFields& f) {
    auto text = [&](std::int32_t start, std::int32_t width) {
        return part(record, static_cast<std::size_t>(std::max(start - 1, 0)), static_cast<std::size_t>(std::max(width, 0)));
    };
    out = putCutCoordinate(out, text(f.latitudeStart, f.latitudeWidth));
    *out++ = '+';
    return putCutCoordinate(out, text(f.longitudeStart, f.longitudeWidth));
}

std::size_t pointLineRoom(const CoordinateFields& f) {
    return static_cast<std::size_t>(std::max(f.latitudeWidth, 0) + std::max(f.longitudeWidth, 0)) + 8;
}

class DmapGroups {
public:
    DmapGroups(TextSink& distribution, TextSink& names) : dis_(distribution), nam_(names) { groupLine(); }
    void name(std::string_view text) { nam_.line(" " + std::to_string(g_) + std::string(text)); }
    void point(std::string_view line) { dis_.line(line); }
    void next() {
        dis_.line("-1");
        ++g_;
        dis_.line("");
        groupLine();
    }
    void end() { dis_.line("-1"); }
    std::int32_t group() const { return g_; }

private:
    void groupLine() { dis_.line(" " + std::to_string(g_) + " "); }
    TextSink& dis_;
    TextSink& nam_;
    std::int32_t g_ = 1;
};

}  // namespace

std::optional<CoordinateFields> findCoordinateFields(const HeaderFieldTable& layout) {
    CoordinateFields f;
    bool latitude = false, longitude = false;
    for (std::int32_t k = 1; k <= layout.fieldCount; ++k) {
        const std::string name = toUpperAscii(trim(layout.fields[static_cast<std::size_t>(k)].name));
        if (name == "LATITUDE") {
            f.latitudeStart = layout.fields[static_cast<std::size_t>(k)].start;
            f.latitudeWidth = layout.fieldLength(k);
            latitude = true;
        } else if (name == "LONGITUDE") {
            f.longitudeStart = layout.fields[static_cast<std::size_t>(k)].start;
            f.longitudeWidth = layout.fieldLength(k);
            longitude = true;
        }
    }
    if (!latitude || !longitude) return std::nullopt;
    return f;
}

std::string dmapPointLine(std::string_view record, const CoordinateFields& f) {
    std::string line(pointLineRoom(f), ' ');
    line.resize(static_cast<std::size_t>(putPointLine(line.data(), record, f) - line.data()));
    return line;
}

bool writeDmapFiles(const Table& t, const CoordinateFields& fields, const HeaderRecordSource& records,
                    const DmapOptions& o, TextSink& distribution, TextSink& names, const ProgressReport& progress) {
    DmapGroups out(distribution, names);
    std::string line(pointLineRoom(fields), ' ');
    auto point = [&](std::int32_t releveId) {
        const char* end = putPointLine(line.data(), records(releveId), fields);
        out.point(std::string_view(line.data(), static_cast<std::size_t>(end - line.data())));
    };
    switch (o.grouping) {
    case DmapGrouping::ByReleves:
        out.name("  " + o.releveColourName + " releve group");
        for (std::int32_t c = 1; c <= t.releveCount; ++c) {
            if ((c & 1023) == 0 && !reportProgress(progress, c, t.releveCount)) return false;
            if (t.releveColours[c].index == o.colourIndex) point(t.releveNumbers[c].id);
        }
        break;
    case DmapGrouping::BySpecies:
        for (std::int32_t r = 1; r <= t.shownSpeciesCount; ++r) {
            if (!reportProgress(progress, r, t.shownSpeciesCount)) return false;
            if (t.speciesColours[r].index != o.colourIndex) continue;
            out.name("  " + t.speciesRecords[r].name);
            const std::int32_t id = t.speciesRecords[r].id;
            if (id >= 1 && id < static_cast<std::int32_t>(t.speciesOccurrences.size())) {
                const std::string& s = t.speciesOccurrences[static_cast<std::size_t>(id)];
                for (std::size_t p = 0; p + kCellSize <= s.size(); p += kCellSize) point(cellNumber(s, p));
            }
            out.next();
        }
        break;
    case DmapGrouping::AllTable:
        out.name(" Releve group No  1");
        for (std::int32_t c = 1; c <= t.releveCount; ++c) {
            if ((c & 1023) == 0 && !reportProgress(progress, c, t.releveCount)) return false;
            point(t.releveNumbers[c].id);
            const bool last = c == t.releveCount;
            const std::int32_t here = c < static_cast<std::int32_t>(o.groups.size()) ? o.groups[static_cast<std::size_t>(c)] : 1;
            const std::int32_t after =
                !last && c + 1 < static_cast<std::int32_t>(o.groups.size()) ? o.groups[static_cast<std::size_t>(c + 1)] : here;
            if (!last && after != here) {
                out.next();
                out.name(" Releve group No  " + std::to_string(out.group()));
            }
        }
        break;
    }
    out.end();
    return true;
}

}  // namespace kavro

/*
 * Decodes species groups from a binary table, finding their section by a search backwards from the
 * end of the bytes. A "0011" counts as the section only when a readable count and "0012" follow
 * it. A format error before that point moves the search on, while one in the records after it
 * fails the whole read.
 */
#include "core/formats/species_group_records.h"

#include <string>

#include "core/formats/native_table.h"
#include "core/util/numtext.h"

namespace kavro {

std::vector<SpeciesGroup> readSpeciesGroupRecords(ByteReader& in, std::int32_t count) {
    // Checked before the vector is sized: a negative count cast to size_t would ask for an
    // enormous allocation.
    if (count < 0 || count > kMaxSpeciesGroups)
        throw FormatError{"it holds " + std::to_string(count) + " species groups (at most " +
                          std::to_string(kMaxSpeciesGroups) + " are possible)"};
    std::vector<SpeciesGroup> groups(static_cast<std::size_t>(count));
    for (SpeciesGroup& group : groups) {
        group.name = in.fixedText(38, "the species groups");
        const std::int32_t members = readTypedWhole(in, "member count of a species group");
        if (members < 0 || members > kMaxGroupMembers)
            throw FormatError{"its species group \"" + trim(group.name) + "\" has " + std::to_string(members) +
                              " members (at most " + std::to_string(kMaxGroupMembers) + " are possible)"};
        group.members.resize(static_cast<std::size_t>(members));
        for (SpeciesGroupMember& member : group.members) {
            member.name = in.fixedText(38, "the species groups");
            member.value = readTypedWhole(in, "member value of a species group");
        }
    }
    return groups;
}

ReadResult<std::vector<SpeciesGroup>> readNativeSpeciesGroups(std::string_view bytes) {
    using Result = ReadResult<std::vector<SpeciesGroup>>;
    Result none;
    // An empty list is staged at once, so a file without groups is a success and not an error.
    none.staged.emplace();
    // For fewer than 11 bytes the subtraction below would wrap.
    if (bytes.size() < 11) return none;
    std::size_t from = bytes.size() - 11;
    for (;;) {
        const std::size_t at = bytes.rfind("0011", from);
        if (at == std::string_view::npos) return none;
        ByteReader in(bytes);
        in.seek(at + 4);
        std::int32_t count = 0;
        bool found = false;
        try {
            count = readTypedWhole(in, "species group count");
            found = in.tag("the species groups") == "0012";
        } catch (const FormatError&) {
            found = false;  // not the group section: search on
        }
        if (found) {
            try {
                Result result;
                result.staged = readSpeciesGroupRecords(in, count);
                return result;
            } catch (const FormatError& e) {
                // The error's own offset is used when it has one, else the place where the reader
                // stopped.
                return Result::failed(ReadError{ReadError::Kind::Malformed, e.problem, 0,
                                                e.offset >= 0 ? e.offset : static_cast<std::int64_t>(in.position())});
            }
        }
        // At 0, at - 1 would wrap to npos and rfind would start again from the end, without end.
        if (at == 0) return none;
        from = at - 1;
    }
}

}  // namespace kavro

#pragma once
// Species marks ("S", "D", "r") and their "(S) " prefixes in species names.

#include <string_view>

namespace kavro {

struct Table;

// The mark of a name that begins with the prefix the program writes: "(",
// one character, ")" and a blank; '\0' for any other name, such as "(Abies) alba".
char markOfName(std::string_view name);
// The name without such a prefix; any other name as it is.
std::string_view withoutMarkPrefix(std::string_view name);

// Clears every mark, then marks each species whose name begins with a mark
// prefix; element 0 says the marks show in the names.
void rebuildSpeciesMarks(Table& table);

// Puts "(" + mark + ") " ("(S) " without a mark) in front of the name of
// every species the program numbered (from kFirstProgramNumber of
// species_numbers.h on); names beginning with "(" or "#" are left as they are.
void applyMarkPrefixes(Table& table);
// Takes every mark prefix off again.
void removeMarkPrefixes(Table& table);

}  // namespace kavro

#pragma once
// Capital letters of Windows-1250 text, as captions that name a colour, a
// species or a file show them.

#include <string>
#include <string_view>

namespace kavro {

std::string toUpperCp1250(std::string_view text);

}  // namespace kavro

// UTF-8 sources to the code page 1251 bytes the disc's texts are stored in.
#pragma once
#include <string>
#include <string_view>

namespace disc {

// Throws on a character that code page 1251 cannot hold: the disc must not
// silently carry question marks.
std::string ToCp1251(std::string_view utf8);
std::string FromCp1251(std::string_view bytes);

}  // namespace disc

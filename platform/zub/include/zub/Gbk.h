// Conversions between the system's GBK text and UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace zub {

// GBK bytes to UTF-8. A byte sequence that is not GBK becomes '?'.
std::string gbk2utf8(const std::string& gbk);
// UTF-8 to GBK. A character that GBK cannot hold becomes '?'.
std::string utf82gbk(const std::string& utf8);
// The longest prefix of `gbk` of at most maxBytes bytes that does not end in
// the first half of a double-byte character.
std::string gbkCut(const std::string& gbk, std::size_t maxBytes);

} // namespace zub

// The one way a value from outside enters an SQL text that does not bind it:
// as an SQL string literal with every single quote doubled, so the value can
// never end the literal and change what the statement does. Callers of
// startQuery, updateByPKex and the like write message values into their
// conditions with it. The bytes are GBK: a quote byte (0x27) never occurs
// inside a double-byte character, so doubling byte by byte is safe.
#pragma once

#include <string>

namespace entity {

// "'" + value with each "'" written "''" + "'".
std::string sqlQuote(const std::string& value);

} // namespace entity

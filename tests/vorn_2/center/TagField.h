// The value of one tag in a message text, for the Opsdesk tests in-process
// and as a process.
#pragma once

#include <string>

namespace opsdesk_test {

// The value of a tag in a tag text (":TAG:value:"), "" when absent.
inline std::string Field(const std::string& text, const char* tag)
{
    const std::string marker = std::string(":") + tag + ":";
    const size_t p = text.find(marker);
    if (p == std::string::npos)
        return "";
    const size_t b = p + marker.size();
    return text.substr(b, text.find(':', b) - b);
}

} // namespace opsdesk_test

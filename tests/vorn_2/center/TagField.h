// Text helpers of the Opsdesk and Pactguard tests: the value of one tag in a
// message text, the occurrences of a text in a trace.
#pragma once

#include <cstddef>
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

// How often `needle` occurs in `hay`.
inline size_t Count(const std::string& hay, const std::string& needle)
{
    size_t n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1))
        ++n;
    return n;
}

} // namespace opsdesk_test

/*
 * Converts between strings and fixed-length name fields, checks names character by character, and
 * builds a queue manager's paths from environment settings read afresh on each call.
 */
#include "Names.h"

#include <cstdlib>
#include <cstring>

namespace mqi {

std::string fieldName(const char* field, size_t len)
{
    if (!field)
        return std::string();
    size_t n = 0;
    while (n < len && field[n] != '\0')
        ++n;
    // Blanks go only after the NUL search, so "QM1  " followed by a NUL and leftover bytes yields
    // "QM1", and an all-blank field yields an empty string.
    while (n > 0 && field[n - 1] == ' ')
        --n;
    return std::string(field, n);
}

void putField(char* field, size_t len, const std::string& name, char pad)
{
    size_t n = name.size() < len ? name.size() : len;
    std::memcpy(field, name.data(), n);
    // A name that fills the field gets no terminator: 48 characters with len 48 pad zero bytes, so
    // readers must pass the length.
    std::memset(field + n, pad, len - n);
}

static bool nameChar(char c, bool slashAllowed)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '%' || (slashAllowed && c == '/');
}

bool validQueueName(const std::string& name)
{
    if (name.empty() || name.size() > 48)
        return false;
    for (char c : name)
        if (!nameChar(c, true))
            return false;
    return true;
}

bool validQmgrName(const std::string& name)
{
    // qmgrFolder appends the name to the root, so "." or ".." would resolve to the root itself or
    // its parent.
    if (name.empty() || name.size() > 48 || name == "." || name == "..")
        return false;
    for (char c : name)
        if (!nameChar(c, false))
            return false;
    return true;
}

std::string mqRoot()
{
    const char* r = std::getenv("MQ_ROOT");
    return (r && *r) ? std::string(r) : std::string("./mq");
}

std::string defaultQmgrName()
{
    const char* d = std::getenv("MQ_DEFAULT_QMGR");
    return d ? fieldName(d, std::strlen(d)) : std::string();
}

std::string qmgrFolder(const std::string& name) { return mqRoot() + "/" + name; }

std::string storePath(const std::string& folder) { return folder + "/" + kDbFile; }

} // namespace mqi

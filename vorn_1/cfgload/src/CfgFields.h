// The loadable fields of the first tree's configuration record: one row per
// field, walked by the loader and by the display alike.
#pragma once

#include <cstddef>

enum class CfgKind { Text, Char, Int };

struct CfgField {
    const char* name;   // the record field's name without m_sz / m_n
    size_t offset;      // byte offset in SysRefData
    size_t width;       // bytes (text), 1 (char) or 4 (int)
    CfgKind kind;
    bool secret;        // masked when shown
};

// The fields in record order.
extern const CfgField kCfgFields[];
extern const size_t kCfgFieldCount;

// The row of a name (exact, case-sensitive), or null.
const CfgField* FindCfgField(const char* name);

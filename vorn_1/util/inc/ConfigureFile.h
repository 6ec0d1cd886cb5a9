// ConfigureFile: reads "key = value" lines from a text file.
//
// There is no comment syntax: a line is used when the text before its first
// '=', trimmed of blanks, equals the key exactly (case-sensitive); its value
// is the text after that '=', trimmed. Only the first such line counts. The
// stream stays open between calls.
#pragma once

#include "cstring.h"

#include <cstdio>

class ConfigureFile {
public:
    ConfigureFile();
    explicit ConfigureFile(const char* pFileName);
    ~ConfigureFile();
    ConfigureFile(const ConfigureFile&) = delete;
    ConfigureFile& operator=(const ConfigureFile&) = delete;

    // fopen "r": -1 and the path kept on success, 0 on failure.
    int Open(const char* pFileName);
    int IsOpened() const { return m_pFile != nullptr ? -1 : 0; }
    // The value of pItemName, or pDefValue (empty when null) when the file is
    // not open or holds no line for the key. Lines are read in pieces of at
    // most 4,094 bytes.
    CString GetConfigure(const char* pItemName, const char* pDefValue);

private:
    FILE* m_pFile;
    CString m_strFileName;
};

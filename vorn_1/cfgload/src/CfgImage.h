// CfgImage: the bytes of the shared configuration memory as a configuration
// file describes them, built and checked completely before anything is
// written to the segment.
//
// File format: one FIELD=VALUE per line (FIELD as in CfgFields), plus
// "MsgProg=TYPE PROGRAM" lines for the message-program table (three-digit
// type, program name of 1 to 10 bytes); blank lines and lines starting with
// '#' are skipped; blanks around names and values are ignored. An unknown
// field, a missing '=', a value longer than its field or a malformed number
// is an error and nothing is loaded.
#pragma once

#include "SysRefData.h"

#include <string>

struct CfgImage {
    unsigned char bytes[SRD_SHM_SIZE] = {};
    bool hasTranCount = false; // the file sets the rotating index
    int progCount = 0;

    SysRefData* record() { return reinterpret_cast<SysRefData*>(bytes); }
};

// Parses the file into image; false with a message (file and line) in err.
bool ParseCfgFile(const std::string& path, CfgImage& image, std::string& err);

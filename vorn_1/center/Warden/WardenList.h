// The watchdog's list and its entries.
//
// Warden.ini holds one program command line per line: the program's file
// name in the bin folder, then its arguments. A line is trimmed of blanks
// at both ends and skipped when empty; there is no comment syntax. An entry
// becomes an argument vector, never a shell text: every "&" is dropped (an
// old list may still end a line with one), and the rest is cut at blanks
// into words, so quotes, ";", "$(...)" and the like reach the program as
// plain characters of its arguments. argv[0] is "./" and the program name,
// as an operator starting it in the bin folder would write it; a process
// counts as the entry's program exactly when its /proc command line is that
// vector.
#pragma once

#include <string>
#include <vector>

struct WardenEntry {
    int nIndex = 0;               // place among the non-empty lines, from 0
    std::string strProcName;      // the line without "&", trimmed
    std::vector<std::string> argv;
    std::string strFileName;      // base of the entry's .pid and .out files
    bool bPlainName = true;       // false: the program word is no file name
                                  // of the bin folder ("/", ".", "..")
};

// Lines longer than this and entries past the last place are skipped (traced).
constexpr int kWardenLineMax = 127;
constexpr int kWardenEntryMax = 20;

// Reads the list at strPath into entries, tracing each line as read and the
// number of entries. false when the file cannot be opened (traced).
bool ReadWardenList(const std::string& strPath, std::vector<WardenEntry>& entries);

// The entry that strLine (already trimmed, not empty) gives at nIndex.
// strFileName is the words joined by "_", with every byte outside
// [A-Za-z0-9._-] made "_", at most 64 bytes; a name another entry already
// has gets "." and the index behind it.
WardenEntry MakeWardenEntry(const std::string& strLine, int nIndex,
                            const std::vector<WardenEntry>& earlier);

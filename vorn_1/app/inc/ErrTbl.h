// ErrTbl: the error table. Every business failure and result the centre
// reports is named by an error index (QORSMSGIDX); the table turns it into
// the four-digit return code that travels in receipts, replies and logs
// ("%04d" of the code) and into the text that describes it.
//
// The table is constant data. getid / getmsg / getall are plain lookups;
// an index outside the entries (0 up to the end marker) reads like the end marker QORSMSG_LASTMSGCODE
// (code 0, no text) instead of reading outside the arrays.
#pragma once

#include "cstring.h"

// The entries come from ErrTbl.def, in its order; QORSMSG_LASTMSGCODE is the
// end marker (217 in the centre's build, 210 in the simulator's).
enum QORSMSGIDX {
#define QOR_ERR_ENTRY(name, code, text) name,
#include "ErrTbl.def"
#undef QOR_ERR_ENTRY
    QORSMSG_LASTMSGCODE,
};

class ErrTbl {
public:
    // Number of entries of each array (the end marker included).
    static const int kCount = QORSMSG_LASTMSGCODE + 1;

    // The return code of an index as a number (0 for "0000").
    static int getid(int index);
    // The text of an index (owned by the table); null for the end marker.
    static const char* getmsg(int index);
    // id := "%04d" of the code, msg := the text ("" for no text); returns the
    // code.
    static int getall(int index, CString& id, CString& msg);
    // Whether an index has an entry of its own (below the end marker).
    static bool isValid(int index) { return index >= 0 && index < QORSMSG_LASTMSGCODE; }

    static const int id_table[kCount];
    static const char* const msg_table[kCount];
};

#include "ErrTbl.h"

// Both arrays are made of ErrTbl.def, so an index's code and text are its
// entry's in either build.
const int ErrTbl::id_table[ErrTbl::kCount] = {
#define QOR_ERR_ENTRY(name, code, text) code,
#include "ErrTbl.def"
#undef QOR_ERR_ENTRY
    0, // QORSMSG_LASTMSGCODE
};

// Texts, indexed by QORSMSGIDX; the end marker has none.
const char* const ErrTbl::msg_table[ErrTbl::kCount] = {
#define QOR_ERR_ENTRY(name, code, text) text,
#include "ErrTbl.def"
#undef QOR_ERR_ENTRY
    nullptr, // QORSMSG_LASTMSGCODE
};

// The indexes travel in logs and are compared across programs: pin the
// places the seven centre-only entries take.
#ifdef QOR_SIMU
static_assert(ERR_BNK_CACELLED == 27 && ERR_CORPACCT_NOT_FOUND == 187 && QORSMSG_LASTMSGCODE == 210,
              "the simulator's error indexes moved");
#else
static_assert(ERR_TCBNK_NOT_EXIST == 27 && ERR_ACCT_STATUS == 193 && QORSMSG_LASTMSGCODE == 217,
              "the centre's error indexes moved");
#endif

namespace {
// Out-of-range indices read the end marker's entry.
int Slot(int index)
{
    return (index >= 0 && index < ErrTbl::kCount) ? index : QORSMSG_LASTMSGCODE;
}
} // namespace

int ErrTbl::getid(int index)
{
    return id_table[Slot(index)];
}

const char* ErrTbl::getmsg(int index)
{
    return msg_table[Slot(index)];
}

int ErrTbl::getall(int index, CString& id, CString& msg)
{
    const int slot = Slot(index);
    id.Format("%04d", id_table[slot]);
    const char* text = msg_table[slot];
    msg.Format("%s", text ? text : "");
    return id_table[slot];
}

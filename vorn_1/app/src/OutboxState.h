// The outbox's process-wide state and the statements both of its parts run
// on it: the unit (Outbox.cpp: stage, publish, the unit's listener) and the
// ownership (OutboxOwner.cpp: the owner's guard, takeover, putting again,
// resume). Internal to the two; Outbox.h is the API.
#pragma once

#include <string>
#include <vector>

#include "Outbox.h"
#include "cstring.h"
#include "zub.h"

class MQAgent;
namespace entity {
class WorkGuard;
}

namespace outbox::detail {

struct Handling {
    CString strText;
    int nHandleNo = 0;     // 0: not open
    bool bDurable = false; // its row committed
    int nSent = 0;         // sends staged
    int nSentDurable = 0;  // ... of them committed
    int nSentBefore = 0;
    std::vector<int> putFailed; // committed sends whose put failed
    int nReplay = 0;            // the next send followed again (0: none)
};

extern CString g_strRecvQueue;
extern Handling g_handling;

// A unit of work of the current handling was lost with the connection (or
// one of its statements met a loss): the handling is cut off. Nothing more
// of it is staged, put or logged as failed; what it committed before the
// loss is owed and finished by a resume (LeftForResume), or, when nothing
// of it was committed, its message goes to the exception queue.
extern bool g_bCut;
// Handlings of this receiver whose rows stay for a resume: cut off after a
// commit, or one of whose messages never left (its MQ commit and its put
// again both failed). They are read back by TakeOverLeft.
extern std::vector<int> g_left;
extern bool g_bLeftOwn;

// A handling begins (BeginHandling, Resume) and is under way until
// EndHandling: every loss the connection counts from then on, but one a
// step rode out (LossRiddenOut), cost it work and cuts it off, whether its
// handling had opened or not (Cut).
void HandlingBegun();

bool IsLeft(int nHandleNo);
void LeaveForResume(int nHandleNo);
// The handling is cut off by a loss (traced once).
void CutOff(const char* szWhere);

// Rows whose messages are out, to be marked so in the next unit of work
// that writes (item 0: every row of an ended handling, deleted; bEnded: the
// row of a message that left after its handling's other rows went, deleted
// too); those marked or deleted in the open unit come back if it is rolled
// back. A send's row stays until its handling's rows go: the rows of a
// handling are what it has committed, and nothing else counts them.
struct Gone {
    int nHandleNo;
    int nItemNo;
    bool bEnded = false;
};
extern std::vector<Gone> g_gone;
extern std::vector<Gone> g_goneInUnit;
// Marks, in the open (or a new) unit of work, the rows whose messages are
// out, and deletes the rows of ended handlings. Throws zub::Exception.
void FlushGone();

// This receiver's owner number (0: not drawn yet) and the guard that tells
// every other receiver it is alive: a session-level lock of its database
// connection, gone with the session when the receiver is killed.
// The guard is never destroyed: it ends with the process's session, and at
// exit the connection it would release it on may be gone already.
extern int g_nOwner;
extern entity::WorkGuard* g_pGuard;

// This receiver's owner number and guard, drawn and taken once and taken
// again when the connection's session changed (the guard went with the
// old one). false when it cannot be had now: no handling opens then.
bool HoldOwner();
// A handling another receiver of the queue has taken over (this one's
// guard was gone with its session meanwhile) is that one's to finish: this
// receiver sends nothing more of it and ends.
void EndIfTakenOver();
// Whether send nItem of the resumed handling was committed and its put
// failed; then it and the sends after it are followed again.
bool ReplayFailed(int nItem);

// A value of msg_outbox_seq: the first of a block of numbers no other
// receiver has.
int DrawBlock(int& nFirst);

std::string Queue();

// A value bound to a statement: a text, or an integer. A statement that
// fails throws zub::Exception: the unit of work goes on, the statement
// alone undone.
struct Bind {
    std::string strText;
    int nValue = 0;
    bool bInt = false;
};
Bind Int(int n);
Bind Text(const std::string& s);

int Run(const std::string& sql, const std::vector<Bind>& binds);
// The rows of a query; with pValues, each row's first column (a NULL as 0).
int Count(const std::string& sql, const std::vector<Bind>& binds, std::vector<int>* pValues = nullptr);

inline constexpr char kTable[] = "MSG_OUTBOX";

// Deletes rows of a handling of this receiver's (items from nFrom up, or
// one item), in the caller's unit of work.
void DeleteItems(int nHandleNo, int nFrom, int nTo);
// What a send's row tells of its put (PUTFAILED), set in the caller's unit
// of work: out (kOut), committed and never out (kPutFailed), or put again
// by a resume and its record not written yet (kOutUnrecorded: the next
// take-over records it, and does not put it). A row with none may not be
// out yet: a resume puts it again.
inline constexpr char kOut = '0';
inline constexpr char kPutFailed = '1';
inline constexpr char kOutUnrecorded = '2';
void MarkPut(int nHandleNo, int nItem, char cMark);
// Commits the connection's unit of work; a failure is traced. Whether it
// committed.
bool CommitOrTrace();

} // namespace outbox::detail

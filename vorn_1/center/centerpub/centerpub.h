// centerpub: the clearing-day procedures that Outflow and Clockwork share --
// the day switch and the session switch with their notices, the netting of
// a session, the day statistics and fee flags, the end-of-day totals and
// the free-disk ratio. All work on the process-wide connection and commit
// at the fixed points each procedure names.
//
// Each switch and each netting holds its guard (WorkRuns.h) from its first
// step to its last; work that another run holds, or whose run lost its
// guard with its connection, raises centerpub::CWorkWaits and is left for
// a later pass, nothing written failed.
//
// Failures of a procedure of its own are CQORSException "9301" with a
// text; exceptions of what it calls (a missing system parameter "S001", a
// serial number that cannot be drawn, a failed day-end database operation)
// pass through. The system-log rows they write name the process
// "CLOCKWORK", log type "9", read flag "0".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cstring.h"

// Accepts a requested date later than the current work date, or the current
// date with a session not below the current one; anything else raises
// "9301" "要切换的场次或日期错误workdate[%s]netno[%d]".
void JudgeSwitchData(const CString& strWorkDate, const CString& strNetNo);

// The day switch to strNewWorkDate, starting with session strNetNo: the
// first 418 ("00" to "01"), the moved date and sessions, the 702, the
// DAYSWITCH row, business reopened, the receipt reserve wait ("016") with
// "019" set "1" and committed after it, the netting reserve wait ("017"
// less "016", a negative rest being no wait), the second 418 and the 704,
// then on the closed date the day-end default, the netting of every
// earlier session whose result row a cut session switch left at "2" (each
// committed), the netting of its last session, the statistics and fee
// flags and the totals. No unit of work is held open across either wait.
//
// Only a real calendar date YYYYMMDD later than the current work date is
// accepted ("9301", nothing sent or changed otherwise), with one exception:
// a switch to the current date whose DAYSWITCH row exists and records a
// day-end step still to come or failed completes that switch from what the
// database records -- the closed date is the row's LDATE, the closed
// session its LNETNO (parameter "006" for a row without it), and the
// switch goes on from the reopening of business (the receipt reserve wait
// only while "019" does not read "1"), skipping each day-end step whose
// flag already reads "0".
//
// One day switch runs at a time (DaySwitchGuardKey, held from the first
// step to the last). Once the switch row records the switch, a failure of
// its own sets its DSWITCH "1" (a completion sets it "0" again as it
// starts); one that a lost connection caused leaves the row for the
// completion.
void DaySwitch(CString& strNewWorkDate, const CString& strNetNo);

// Completes the day switch to strNewWorkDate that an earlier run began and
// a lost connection or a kill cut off: DaySwitch, except that a switch to
// the current date whose day end is through is done (nothing sent or
// changed) instead of refused. A switch that never moved the work date
// runs in full.
void CompleteDaySwitch(CString& strNewWorkDate, const CString& strNetNo);

// The unit of work that moves the date or the session (the day switch's
// first commit, the session switch's) also records when what it makes
// current began to stand: the local clock's minute (YYYYMMDDHHMM) in the
// CLOCKRUN rows "DATE" (a day switch: with the new date) and "SESSION"
// (either switch: with the date and session), read by Clockwork for the
// switch times owed whoever moved the date. It runs, too, the note that
// NoteNextMove gave for the process's next switch, with the date and
// session the switch makes current: a note that raises fails the switch
// before it moved anything. A note is kept for one DaySwitch or
// NetNoSwitch only and given up when it ends, however it ends.
void NoteNextMove(std::function<void(const std::string& date, int netNo)> note);

// The session switch to session strNetNo of the current work date: the
// session parameters, the 704 to the active direct ones of the banks "903"
// and "906", then the netting of the closed session. Only the current date
// and a session above the current one and not above the highest ("005")
// are accepted ("9301", nothing sent or changed otherwise) -- or the
// session already current when the session before it ("006", below the
// current one) is not recorded netted: that completes a switch cut off
// after it moved the sessions, with the 704 again and the netting of
// "006". A closed session recorded netted ("0") is refused as before.
void NetNoSwitch(const CString& strNewWorkDate, const CString& strNetNo);
// Completes a session switch to session strNetNo, the current one, that was
// cut off before the session it closed (nClosed) was netted: only when that
// session has no result row or a "2" (the run that wrote it is gone); a
// closed session netted or failed on its own ("1") is left as it is, and
// nothing is sent. For the session the last switch closed ("006") the 704
// goes out again before its netting; an earlier one that later switches
// went past (its row at "2") is netted with nothing sent.
void CompleteNetNoSwitch(const CString& strWorkDate, const CString& strNetNo, int nClosed);
// The session switch of a task that recorded, before its first run, the
// session its switch closes (nClosed): run again after that switch moved
// the sessions, it completes it (the 704 again and the netting of nClosed),
// or is done with nothing sent when nClosed is netted; otherwise as
// NetNoSwitch.
void NetNoSwitchOfTask(const CString& strNewWorkDate, const CString& strNetNo, int nClosed);

// What a switch cut off by a lost connection or a kill has left, as the
// database records it, given the work date and the current session just
// read: the work date when its DAYSWITCH row (LDATE set) is neither through
// nor recorded failed ("1"); every session of the date below the current
// one whose result row stands at "2" (each session switch writes it with
// the move of the sessions), and the session before the current one
// ("006") when it has no row. Found alike whether or not the run that cut
// off is still alive: the completions leave work another run holds to it
// (CWorkWaits).
struct CutSwitches {
    std::string dayTo;          // "" none
    std::vector<int> sessions;  // the closed sessions to net, in order
};
CutSwitches FindCutSwitches(const CString& workDate, int current);

// Stores the free ratio of the file system of $QORS_HOME_PATH ("%.2f" of
// available over total blocks) as parameter "008" and commits. Without the
// variable, a statvfs that fails or a file system of 0 blocks, "008" stays
// as it is. Always 0.
int getdfinfo();

// Nets session nNetNo of strNetDate: the NETRESULT row ("2", committed), at
// the day's last session (cLastFlag '0') the batch netting command 102, the
// bank netting procedure, the netted-state marking, the row at "0" and (last
// session) DAYSWITCH.NETSTATUS '0', committed. The run holds the session's
// guard (NettingGuardKey) from before its first read to its last commit; a
// session another run holds raises CWorkWaits (Busy, with
// "Netting:第[%d]场轧差正在进行\n"), nothing read or written. A failure of
// its own rolls back, logs, sets the row "1" (and DAYSWITCH '1'), commits
// and raises "9301" with its text (or the code and text of the marking's
// exception). A failure that a lost connection caused is logged and raised
// with its text led by "数据库连接中断:", and leaves the row at "2" (and
// DAYSWITCH as it was) for the completion; a run that lost its guard with
// its connection raises CWorkWaits (Lost) instead, nothing logged. A
// session already netted ("0") is refused with
// "Netting:第[%d]场轧差已经完成\n", its row and DAYSWITCH as they were. A
// "2" found under the guard was left by a run that is gone (killed, or cut
// off by a lost connection) and is netted as a "1" is.
void Netting(CString& strNetDate, int nNetNo, CString& strNetUser, char cLastFlag);
// Netting started by hand: the last-session flag from parameter "005".
void HandleNetting(CString& strNetDate, int nNetNo, CString& strNetUser);

// The statistics and fee steps of the day end: each sets its flag of the
// closed date's DAYSWITCH rows ("0", or "1" when that fails on its own) and
// commits; a step cut off by a lost connection leaves its flag.
void updateStatistic(CString strStatDate, CString strStatUser, char* retstr);
void updateCountFee(CString strFeeDate, CString strFeeUser, char* retstr);

// The end-of-day totals of strDate: the 713 to strbank (an active direct
// bank), the 513 to the bank under test, the commands 106, 116, 126, 105
// and 103, and CHKINFO "0" -- or "1" when a totals message could not be
// delivered (system-logged) or the step failed (rolled back, logged,
// raised again). Each totals message carries the serial number and message
// id reserved for its type and bank under the date (outflow::ReserveIds),
// which end with the commit of the "0" or of the "1" of an undelivered
// message, together with those an earlier date's day end left: a run again
// of a step that raised or was cut off before its flag sends its totals
// under the same identifiers.
void updateSendTotalCheckAcct(CString strDate, const std::string& strbank, int nNetNo);
void SendTotalCheckAcct(CString strDate, const std::string& recvbank, int nNetNo);
// The 513 part; false when a 513 could not be delivered.
bool SendTotalCheckAcct_ZMQ(CString strDate, int nNetNo);

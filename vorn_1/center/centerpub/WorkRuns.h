// Whether a run of a clearing-day work is alive, and whether it may go on:
// the guards of the day switch, the session switch and the netting of a
// session (entity::WorkGuard), held by the run from its first step to its
// last, across every commit.
//
// A run that finds its guard held by another session (a live run, or the
// backend of a killed one that still waits for a lock) does not start, and
// a run whose connection the data-access layer replaced (the guard went
// with the old session) stops before it sends or commits anything more:
// either raises CWorkWaits. That is no failure: nothing is written failed,
// and the work is taken up again by a later pass (Outflow's task, which
// stays waiting, or Clockwork's look at what the database records) once
// the other run is gone.
#pragma once

#include <string>

#include "LossWatch.h"
#include "WorkGuard.h"
#include "cstring.h"

namespace centerpub {

class CWorkWaits {
public:
    enum Why {
        Busy,  // another run holds the guard
        Lost,  // this run lost its guard with its connection, or could not ask for it
    };
    CWorkWaits(Why why, const CString& text) : why_(why), text_(text) {}
    Why why() const { return why_; }
    const CString& GetErrInfo() const { return text_; }

private:
    Why why_;
    CString text_;
};

// The guards of the work: the day switch ("DAYSWITCH", one at a time), the
// session switch ("NETNOSWITCH") and the netting of session netNo of date.
std::string DaySwitchGuardKey();
std::string NetNoSwitchGuardKey();
std::string NettingGuardKey(const CString& date, int netNo);

// A guard taken for as long as the object lives, and counted among the
// guards the process's work holds. Taking it raises CWorkWaits: Busy with
// busyText when another session holds it, Lost when it cannot be asked
// for. Nested works each hold their own.
class GuardedRun {
public:
    GuardedRun(const std::string& key, const CString& busyText);
    ~GuardedRun();
    GuardedRun(const GuardedRun&) = delete;
    GuardedRun& operator=(const GuardedRun&) = delete;

private:
    entity::WorkGuard guard_;
};

// Whether every guard the process's work holds is still held.
bool GuardsHeld();
// Raises CWorkWaits (Lost) when a guard the work holds was lost: called
// before each send and commit of guarded work.
void KeepGuards();
// KeepGuards, then commits the process connection's unit of work; a lost
// guard rolls the unit back first.
void CommitGuarded();
// Commits the report of a failure on its road (its system-log row, and
// with `failed` the "1" that records it failed): a "1" only while the run
// still holds its guards, since the rollback before it or its statements
// may have run on a new session, where another run may hold them by now --
// the unit is then rolled back and CWorkWaits (Lost) raised, the failure
// left for the completion.
void CommitFailure(bool failed);
// Whether a failure the work met is its own, to be written failed: no lost
// connection since the watch began and every guard still held. A failure
// that a loss caused, or one of a run that lost its guard, is left to the
// completion.
bool OwnFailure(const LossWatch& losses);
// On the failure road of a step, after its rollback: whether the failure
// is the run's own (OwnFailure), to be written failed. The failure of a run
// that lost its guard while no loss was counted is no failure of the work:
// that raises CWorkWaits (Lost) with `text` instead, nothing to be written.
bool OwnFailureElseWait(const LossWatch& losses, const CString& text);

} // namespace centerpub

// The guard of one piece of multi-step work (a day switch, a session switch,
// the netting of a session): whether a run of it is alive lives in the
// database, not in a process's memory.
//
// A guard is a session-level advisory lock of the process-wide connection,
// pg_try_advisory_lock(kWorkGuardClass, hashtext(key)). It survives every
// commit and rollback of the run, so one guard is held from the work's
// first step to its last, and the server drops it when the holder's
// session ends: a run that is killed, or whose backend is ended, leaves no
// guard behind once its backend is gone. A killed program's backend that
// still waits for a lock keeps the guard until its statement ends.
//
// The data-access layer opens a new session on its own when a statement
// meets a lost connection between units of work, and the guard is gone
// with the old one: held() tells it (the connection's session number), and
// a run that finds it false stops and leaves its work to a later pass.
//
// Keys name the work ("DAYSWITCH", "NETTING|20240102|1"); two keys that hash
// alike only make one wait for the other.
#pragma once

#include <string>

namespace entity {

// The first key of every guard's advisory lock ("VORN").
constexpr int kWorkGuardClass = 1448038990;

class WorkGuard {
public:
    enum class Take {
        Held,    // taken (or already held by this guard)
        Busy,    // another session holds it: a live run, or a killed one's backend
        Failed,  // the lock could not be asked for (no answer from the database)
    };

    explicit WorkGuard(std::string key);
    // Releases the guard when it is still held.
    ~WorkGuard();
    WorkGuard(const WorkGuard&) = delete;
    WorkGuard& operator=(const WorkGuard&) = delete;

    const std::string& key() const { return key_; }
    // Asks for the guard without waiting. Runs outside or inside a unit of
    // work alike and changes nothing in it.
    Take take();
    // Whether the guard was taken and its session is still the connection's.
    bool held() const;
    // Gives the guard up (nothing when it is not held). One the database
    // refuses to give up now is owed: given up at the next take of any
    // guard, or by giveUpOwed.
    void release();

    // Gives up the guards whose release the database refused (a unit of
    // work ended on a live connection refuses every statement until its
    // rollback), rolling the process connection's unit back first: called
    // at the end of the pass that owed them, so no other program finds the
    // work busy for longer than the run that held it. A guard whose session
    // is gone is dropped from the list. Raises nothing.
    static void giveUpOwed();

private:
    std::string key_;
    bool taken_ = false;
    unsigned long session_ = 0;
};

} // namespace entity

// KeyHolder: who holds a System V key of the centre's, and whether that is
// the centre itself.
//
// The centre's keys are small fixed numbers (the configuration memory and
// its lock at 10, the process pool at 11), and other programs take small
// keys too: PostgreSQL keys its segment by the inode number of its data
// folder, and on a freshly mounted tmpfs inode numbers start from 1. So
// before cfgload writes, each of its keys must be free or hold the centre's
// own object, and a key held by another program is refused with a line that
// names the key and its holder.
//
// The holder is read from /proc/sysvipc/shm and /proc/sysvipc/sem: every
// user may read them, and they show every object of this IPC namespace
// whatever its mode (IPC_STAT of another user's 0600 object is refused to
// all but root). Pids in them are those of the PID namespace of this /proc.
//
// The centre's own object is one of the centre's size (a segment's bytes, a
// set's number of semaphores), owned and made by this user. The mode does
// not count: the centre narrows the mode of its own objects made wider by
// an earlier program. A program of this same user that made an object of
// that very size at the key cannot be told from the centre without
// guessing: the record carries no mark of its own, the segment is made, all
// zero, by whichever centre program first takes a rotating index (cfgload
// need not have run), and its creator and the processes attached to it are
// then centre programs of any name. So size, owner and creator decide, and
// nothing more is guessed.
#pragma once

#include <string>
#include <sys/types.h>

enum class IpcKind { Shm, Sem };

enum class KeyState {
    Free,    // nothing at the key
    Own,     // the centre's own object
    Foreign, // another program's, or the holder could not be read: refused
};

// Judges what stands at key now against the centre's size (bytes of a
// segment, semaphores of a set). For Foreign, refusal is the line that says
// so (without a program prefix, no newline):
//
//   shared memory key 0xa (10) is not the centre's (another size): id 3,
//   56 bytes, the centre's 5120; owner uid 109 (postgres), creator uid 109
//   (postgres), this user uid 0 (root); created by pid 812 (postgres),
//   6 processes attached; left as it is
//
//   semaphore key 0xb (11) is not the centre's (another owner, another
//   creator): id 2, 1 semaphore, the centre's 1; owner uid 65534 (nobody),
//   creator uid 65534 (nobody), this user uid 0 (root); last operated by
//   pid 40 (holder); left as it is
//
// (one line each). A creator that no longer runs reads "created by pid 812,
// no longer running"; one outside this PID namespace "created by a process
// outside this PID namespace". A semaphore set keeps no creator pid, so the
// pid of its last operation stands in for it ("never operated" when none,
// nothing when this user may not read it). A table that cannot be read is
// refused as "cannot read /proc/sysvipc/shm (reason), so shared memory key
// 0xa (10) cannot be judged".
KeyState JudgeKey(IpcKind kind, key_t key, unsigned long size, std::string& refusal);

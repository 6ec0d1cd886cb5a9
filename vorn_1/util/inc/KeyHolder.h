// KeyHolder: who holds a System V key of the centre's, and whether that is
// the centre itself. The one judge of the centre's segments and semaphores,
// in both trees: the configuration segments and their locks (keys 10 and
// 13), the process pool (key 11), and whatever else a program makes or
// attaches at a key.
//
// The centre's keys are small fixed numbers, and other programs take small
// keys too: PostgreSQL keys its segment by the inode number of its data
// folder, and on a freshly mounted tmpfs inode numbers start from 1. Another
// user may also make an object at a key of the centre's before the centre
// does, and give it to this user (IPC_SET of the owner: a creator may)
// while staying its creator, whom the kernel lets use and change the object
// as an owner. So every object at such a key is made with IPC_EXCL or
// judged as it stands before anything is written to it, waited on or
// attached, and one held by another program is refused with a line that
// names the key and its holder and left as it is.
//
// The centre's own object is one of the centre's size (a segment's bytes, a
// set's number of semaphores), owned and made by this user (the effective
// uid). The mode does not count: the centre narrows the mode of its own
// objects made wider by an earlier program. A program of this same user
// that made an object of that very size at the key cannot be told from the
// centre without guessing: the record carries no mark of its own, the
// segment is made, all zero, by whichever centre program first takes a
// rotating index (cfgload need not have run), and its creator and the
// processes attached to it are then centre programs of any name. So size,
// owner and creator decide, and nothing more is guessed.
//
// An object judged the centre's is used by its id from then on, never
// looked up by its key again: no other user may remove or change an object
// that this user owns and made, so the id stays the object judged. The
// judgement is a few system calls (a lookup without IPC_CREAT and IPC_STAT
// of the id), cheap enough for the programs that take a configuration
// reader per message; only a refusal reads /proc/sysvipc for its line.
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
// segment, semaphores of a set). Own gives the object's id in id (-1
// otherwise); an object removed while it is judged is Free. For Foreign,
// refusal is the line that says so (without a program prefix, no newline):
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
// pid of its last operation stands in for it ("last operated by a process
// outside this PID namespace" for one this PID namespace cannot see; "never
// operated, or last set by a process outside this PID namespace" for a set
// never taken nor given back, whose last SETVAL, if any, no process of this
// namespace made; nothing when this user may not read it). An object this
// user may not stat (another user's, owner-only) is described from
// /proc/sysvipc, which every user may read and which shows every object of
// this IPC namespace; pids in it are those of the PID namespace of this
// /proc. A table that
// cannot be read is refused as "cannot read /proc/sysvipc/shm (reason), so
// shared memory key 0xa (10) cannot be judged".
KeyState JudgeKey(IpcKind kind, key_t key, unsigned long size, int& id, std::string& refusal);

enum class KeyClaim {
    Made,    // made now: a zero-filled segment, or a set whose values are 0
    Own,     // the centre's own object stood there
    Foreign, // another program's: refused, nothing made
    Failed,  // nothing stood there and the object could not be made
};

// The centre's object at key: the one that stands there, judged as by
// JudgeKey, or, where nothing stands, one made by a call that fails where
// anything appeared meanwhile (IPC_CREAT | IPC_EXCL | mode). Made and Own
// give the id in id (-1 otherwise). Foreign gives the refusal line; Failed
// the reason the creation failed (strerror). A key at which another
// program makes and removes an object again and again while it is claimed
// is refused in the end as "... is made and removed again and again by
// another program; left as it is".
KeyClaim ClaimKey(IpcKind kind, key_t key, unsigned long size, int mode, int& id, std::string& refusal);

// "shared memory key 0xa (10)", "semaphore key 0xd (13)".
std::string KeyName(IpcKind kind, key_t key);

// Who last operated on (took, gave back, set) the first semaphore of the
// set semId: "last operated by pid 40 (holder)", "last operated by pid 40,
// no longer running", "last operated by a process outside this PID
// namespace", "never operated, or last set by a process outside this PID
// namespace"; empty when this user may not read the set.
std::string SemLastOperator(int semId);

// Another program's System V object at a key of the centre's, for the cases
// that show the centre refuses it and leaves it as it is: made by the test
// itself, by a child that stays (named postgres, attached to its segment) or
// by one that has ended, as root or as another user (nobody, 65534); a
// maker may give its object to root, this user, and stay its creator (the
// kernel then lets it use and change the object as an owner).
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vorn::test {

struct ForeignObject {
    const char* name;
    bool shm;          // a segment, else a semaphore set
    key_t key;
    int size;          // bytes, or semaphores
    int mode;
    uid_t uid;         // the maker's user
    enum { Test, Child, ChildGone } maker;
    bool givesItToRoot;
    std::vector<std::string> says; // what a refusal says; "PID" stands for the maker's pid
    int value = 7;     // a set's first semaphore
};

// What stands at a key: -1 for id when nothing does.
struct ObjectState {
    int id = -1;
    unsigned mode = 0;
    uid_t uid = 0;
    std::string bytes; // a segment's content
    int value = -1, lastPid = -1; // a set's first semaphore
};

ObjectState StateOf(bool shm, key_t key);

// Makes o (the maker's content: a segment filled with 'T', a set whose
// first semaphore is o.value) and returns its maker's pid; *hold keeps a
// staying child until it is closed (then reap the maker), -1 for the others.
pid_t MakeForeign(const ForeignObject& o, int* hold);

// How many objects of this IPC namespace a /proc/sysvipc table shows.
std::size_t ObjectCount(const char* table);

} // namespace vorn::test

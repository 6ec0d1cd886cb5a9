// WriteWatch: tells whether an open file was written after a moment, by
// whoever wrote it and through whatever name or descriptor.
//
// A file's times cannot tell every write apart: one at the file's size
// whose modification time is then set back (futimens, touch -d) leaves only
// its change time moved, and so does a link of it made or removed, which
// changes nothing it holds. The kernel's inotify tells them apart: every
// write(2), truncation, fallocate or copy into a file raises IN_MODIFY on
// its inode, whoever makes it; a link made or removed, or its times set,
// raises none. Start adds a watch for IN_MODIFY on the inode of an open
// descriptor (through its /proc/self/fd name, so it is the file opened that
// is watched, never whatever its path names by then).
//
// What raises nothing: a store into a shared mapping of the file made
// before Start (once its page is writable the kernel moves no time either),
// and a write made on another machine to a network file system.
//
// Closing an inotify instance that held a watch waits for a grace period of
// the kernel's (milliseconds), so the process keeps one instance that no
// watch uses for the next Start rather than closing it: a WriteWatch costs
// one system call to start (two in a process's first), one to ask and two
// to stop, and holds one instance while it watches. A child made by fork(2)
// shares its parent's instances, and their one queue of events, so it
// never uses them: a watch started before the fork is no watch in the
// child, which makes instances of its own.
#pragma once

class WriteWatch {
public:
    WriteWatch() = default;
    // Stop.
    ~WriteWatch();
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    // Watches the file open at fd from now on, stopping a watch started
    // before. False, errno kept, where no watch can be added: too many
    // inotify instances or watches for this user (fs.inotify limits), no
    // /proc.
    bool Start(int fd);
    // A watch started in this process and not stopped.
    bool Active() const;
    // Anything raised since Start: a write, a cut, the watch dropped by the
    // kernel, its queue overflowed. One ioctl(2); nothing is taken from the
    // queue, so it can be asked again. True when not Active: nothing tells.
    bool Written() const;
    void Stop();

private:
    int m_fd = -1; // its inotify instance
    int m_wd = -1; // its one watch there
    unsigned m_nForks = 0; // the forks of this process's line when started
};

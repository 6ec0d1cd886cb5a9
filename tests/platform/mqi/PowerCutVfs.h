// A test file layer for SQLite that simulates a power cut: registered as the
// default VFS over the real one, it passes every call through, and for the
// database, its log and its journal remembers what a power cut would keep.
//
// For each such file (by path, shared by every handle of the process) it
// holds the durable image (the content as of the last sync) and the writes
// and truncations made since, in order. A sync makes them durable. Once the
// cut is armed, the Nth write, truncation or sync and every one after it
// fails with an I/O error, so no call that returned after that point can
// have claimed success. After the cut, with every connection closed,
// restore() writes each file back as the disk would hold it: the durable
// image plus a random choice of the unsynced writes (a disk may have written
// any of them, in any order, before the power went); a file never synced
// is gone. The shared-memory index (-shm) is removed, as after a reboot.
//
// Real syncs are not made (nothing here needs the disk itself). Test use
// only: no product code knows this layer.
#pragma once

#include <cstdint>
#include <random>

namespace powercut {

// Registers the layer as SQLite's default VFS (once per process).
void install();
// Takes everything on disk now as durable and disarms the cut.
void reset();
// The cut falls on the Nth write, truncation or sync from now (1 = the next).
void arm(uint64_t n);
// True once the cut has fallen.
bool cutHappened();
// Writes every tracked file back as the disk holds it after the cut (see
// above); `keepUnsynced` is the chance that an unsynced write survived.
// Every connection of the process must be closed. Then reset().
void restore(std::mt19937& rng, double keepUnsynced);
// Writes, truncations and syncs seen since reset (to size the cut points).
uint64_t operations();

} // namespace powercut

// The load of srd.ini into the second tree's shared configuration memory,
// and the show of what that memory holds.
//
// The load checks the whole file and builds the new record and program
// table in memory, from the segment as it stands, under the configuration
// lock; only when every value was accepted is the image written back, in
// one step, before the lock is given back. A refused value therefore leaves
// the segment byte for byte as it was.
#pragma once

// Loads the file at strPath at nLevel (0 also writes maxpnt and maxbatpnt).
// 0 when loaded, -1 when the file, the memory or the lock cannot be had or a
// value is refused. Everything goes to standard output.
int LoadSrd(const char* szPath, int nLevel);
// Shows the memory without creating it: 0, or -1 when there is no segment.
// The password is shown as a fixed mask.
int ShowData();

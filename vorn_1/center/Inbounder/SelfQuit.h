// The receiver's self-quit rule: it ends by itself, at a moment its queue is
// empty, once it has run for the number of days of system parameter "218"
// (30 when the row is missing, never with 0 or a value without leading
// digits, at once with a negative value). The parameter is read at every
// check.
#pragma once

// The period in days; ends the process with status 1 when the parameter
// cannot be read.
int GetProcQuitDays();
// True when the process has run for its period.
bool IsSelfQuitDay();
// The local time as HHMMSSmmm (nine digits and a NUL).
void gettime(char* szTime);

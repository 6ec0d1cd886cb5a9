// WriteAppendFile: appends data to the day's scratch file,
// $QORSTMPPATH/YYYYMMDD.dat (or /qorsdev/tmp/YYYYMMDD.dat when QORSTMPPATH is
// unset or empty), adding a line feed when the data does not end with one;
// a private file (CFile::OpenPrivate). Returns 0 in every case. Not used by the programs.
#pragma once

int WriteAppendFile(char* szData, int nLen);

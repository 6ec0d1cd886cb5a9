// How the credit handlers and their recorders read the values of a message:
// amounts, session numbers, sequence numbers, and texts cut to a column.
#pragma once

#include "cstring.h"

// An amount in the smallest currency unit (digits) in currency units: the
// text read as a floating-point number and divided by 100. A text that does
// not begin with a number reads as 0.
double CentsToMoney(const char* szCents);
// A decimal integer text (the netting session); 0 when it does not begin
// with a number.
int DecimalInt(const char* szText);
// The sequence number with its leading '0' characters removed, as the state
// updates key their rows.
CString NoLeadingZeros(const CString& strSeqNo);
// The text cut to at most nMax bytes, never through a double-byte character.
CString CutText(const CString& strText, int nMax);
// The text padded on the left with '0' to nWidth bytes (unchanged when it is
// as long already).
CString ZeroPadded(const CString& strText, int nWidth);
// Whether a two-character account kind of a fund-flow code is one of the
// free-trade-zone and non-resident kinds "11", "12", "13", "21", "22", "31".
bool IsFtAcctKind(const CString& strKind);

// Bytes as hexadecimal text and back. Not used by the programs.
#pragma once

// Each of the len bytes of src as two lower-case hex digits, high half
// first, then a NUL (dst holds 2 * len + 1 bytes).
void strtohex(unsigned char* src, unsigned char* dst, int len);
// Pairs of hex digits of the NUL-terminated src as bytes into dst (no
// terminator). A non-hex character counts as 0; an odd last digit is the
// high half of a last byte. Returns 0.
int hextostr(unsigned char* src, unsigned char* dst);

// Common string, number and date helpers shared by the programs of both
// trees.
//
// Yes-or-no results are ints: -1 for yes and 0 for no unless a function says
// otherwise. Texts are GBK bytes; a digit is '0'..'9'; pointer arguments are
// not checked. Functions returning a CString return a new string; the
// trimming functions change the text in place and return its pointer. The
// only state is the counter of GenSeries.
#pragma once

#include "cstring.h"

// -1 when |a - b| <= 0.005 (also when the difference is not a number).
int CheckFloatEqual(double fFirstFloat, double fSecondFloat);
// -1 when equal by CheckFloatEqual; else 1 when a < b, else 0.
int IsLessOrEqualFloat(double fFirstFloat, double fSecondFloat);
// 1 when not equal by CheckFloatEqual and a < b, else 0.
int IsLessFloat(double fFirstFloat, double fSecondFloat);

// binLen bytes as 2 * binLen upper-case hex digits, no terminator; 0, or 1
// (nothing written) for a length of 0.
int Bin2Hex(const char* binStr, long binLen, char* hexStr);
// Pairs of upper-case hex digits into bytes: 1 for a null text or a length
// that is 0 or odd; 2 at the first pair holding another character (the
// bytes before it converted); else 0.
int Hex2Bin(const char* hexStr, long hexLen, char* binStr);
// '0'..'9' -> 0..9, 'A'..'F' -> 10..15, any other character -> -1.
int Hex2Int(char hex);
// The upper-case digit of 0..15; any other value gives '0'.
char Int2Hex(int hex);
// Per position, the exclusive or of the two hex digits written as a hex
// digit into checkstr (no terminator): 0; -1 at the first position where
// either text holds no hex digit; 0 for nLen <= 0.
int strXOR(char* checkstr, char* strpart1, char* strpart2, int nLen);

// -1 when the text is empty or holds only '0'.
int IsAllZeroNumber(const char* p);
// The whole file into outstring: -1 when read, 0 when it cannot be opened or
// read.
int GetTextFileContent(CString& outstring, const char* filename);
// -1 when some byte is above 0x80.
int IsIncludeChinese(char* p);
// -1 when not empty and all digits.
int IsNumberItemSZ(const char* pStr);
// -1 when not empty and every character a digit or a letter.
int IsAccountItemSZ(const char* szAccount);
// -1 when not empty, all digits, and its low 32 bits as a signed integer are
// not negative.
int IsAmountItemSZ(const char* szAmount);
// -1 when exactly 8 digits forming a date YYYYMMDD (Gregorian leap years).
int IsDateSZ(const char* p);

// Trimming of blanks (isspace) and GBK full-width blanks (A1 A1). With
// bNotCutCrLf non-zero a line feed or carriage return stops the trimming.
// StrTrimRight never removes a single-byte blank in the first position.
char* StrTrimRight(char* src, int bNotCutCrLf);
char* StrTrimLeft(char* src, int bNotCutCrLf);
char* StrTrim(char* src, int bNotCutCrLf);

// "模块" + mode + " 企业" + ent + " 发起节点" + node + " 流水" + seq.
CString GetLogIndexMsg(CString strModeCode, CString strEntID, CString strSubmitNode,
                       CString strSTranCetSeqNO);
// The MQ priority of a message by its three-digit code.
int GetMQEmerTag(const char* szCmtCode, int iEmerTag, int iMsgFlag, int iMsgLen);
// '0' -> 0, '1'..'9' -> their value, anything else -> 9.
int GetMsgEmerTag(char chEmer);
// "%04d%02d%02d%02d%02d%02d%08d%06d": local time, process id and a counter
// of the process running 1..999,999 and again from 1.
CString GenSeries();
// GetFileMsgPath() + "/m" + GenSeries().
CString GetFileMsgFullName();
CString GetTimeStr();      // "%H%M%S"
CString GetDateStr();      // "%Y%m%d"
CString GetDateTimeStr();  // "%Y%m%d%H%M%S"
// Exactly iLen characters: cut to the first iLen, or padded on the left
// with '0'.
CString GetFixZerStr(const char* szInStr, int iLen);
// -1 when both numbers, brought to 11 characters by GetFixZerStr, are equal.
int CheckTransNoEqual(const char* pTransNo1, const char* pTransNo2);
// Exactly iLen characters: cut, or padded on the right with blanks.
CString GetFixLenStr(const char* szInStr, int iLen);
CString GetFixLenStr(int iInNum, int iLen);
// strcmp of date1 + "%02d" session1 with date2 + "%02d" session2.
int CmpNetWrkNo(CString strWorkDate1, int iNetNo1, CString strWorkDate2, int iNetNo2);
// One piece of a signature text: the input trimmed, followed by "|" when not
// empty.
CString MakeSignStr(CString strInput);

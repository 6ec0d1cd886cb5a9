// The system parameters (table SYSPARM, row class CSYSPARM): a reader and a
// writer by code, a reader that keeps the row locked until the caller's
// commit, and the named getters and setters of the parameters the centre
// programs read or move often. All work on the process-wide connection and
// never commit or roll back.
//
// Failures are CTranException, and nothing else:
//   "S001" "参数不存在，无法获取"  getSysParm and every getter, missing row
//   "S001" "参数不存在，无法设置"  setSysParm and every setter, missing row
//   "2999" "参数[<code>]不存在，无法获取"  getSysParm4Upd, missing row
//   "2999" "参数[<code>]读取失败[<result>]"  the row could not be read
//   "2999" "参数[<code>]更新失败[<result>]"  the row could not be locked or
//          written (a setter never loses a value silently)
//   "2999" "参数[<code>]访问失败:<text>"  the framework itself failed (no
//          connection)
// A failed read never rewrites the row from columns that were not read.
// Each reads and writes the value alone (PARMVALUE): the row's other
// columns, a person's, can neither fail a read nor be rewritten.
#pragma once

#include <string>

#include "TranException.h"
#include "cstring.h"

// The value of parameter sCode as stored; for "010" and "011" (work dates)
// its first eight characters.
std::string getSysParm(const char* sCode);
// Stores value as the value of parameter code; the other columns stay as
// stored.
void setSysParm(const char* code, const char* value);
void setSysParmNoFind(const char* pCode, const CString& strValue);
// Locks the row of pCode in the caller's unit of work (a second caller waits
// until the first commits or rolls back) and gives its value, as it stands
// once the lock is held, without trailing white space.
void getSysParm4Upd(const char* pCode, CString& strValue);

std::string getCenterNo();          // 000
std::string getWorkDate();          // 010, first eight characters
std::string getDaySwitchTime();     // 015
std::string getReturnReserveTime(); // 016
std::string getNetReserveTime();    // 017
// The leading decimal digits of the value as int (strtol base 10), 0 when
// there are none.
int getNetNo();                     // 004
int getMaxNetNo();                  // 005
int getPreNetNo();                  // 006
int getHeartbeatTime();             // 055
int getMaxHeartbeatTime();          // 061

void setNetNo(int netNo);                            // 004, decimal text
void setPreNetNo(int preNetNo);                      // 006, decimal text
void setSysState(const CString& strSysState);        // 012
void setSysPause(const CString& strSysPause);        // 210
void setWorkDate(const CString& workDate);           // 010
void setPreWorkDate(const CString& workDate);        // 011
void setLastNetRecieptFlag(const CString& flag);     // 019
void setLastDayRecieptFlag(const CString& flag);     // 018

// The netting and day-end database operations of the clearing day: the two
// netting procedures of the database, the day-end default of the business
// rows still open on a closing date, and the marking of a netted session's
// settled rows. All run on the process-wide connection inside the caller's
// unit of work and commit nothing.
#pragma once

#include "cstring.h"

// "BEGIN net_bank_transcode(:1,:2,:3,:4); END;" with the first eight
// characters of the date and the session. Prints "into CountBank,..." before
// and the two outputs after the call. 0 done, with the procedure's verdict
// in *errorcode and its :4 in strErrDesc: *errorcode is 0 only for the code
// "0", the code's number for another decimal code, -1 for any other text
// (so "E01" or an empty code never reads as success); 1 a database error
// the driver calls "not found"; -1 any other failure (outputs unchanged).
int CountBank(CString strNetDate, int nNetNo, int* errorcode, CString& strErrDesc);
// The same with "dsf_bat_net"; :4 goes to strRetInfo.
int DsfBatNetCount(CString strNetDate, int nNetNo, CString& strRetInfo);

// The day-end default: the 29 set-based updates that settle the rows of
// strWorkDate still waiting for an answer or a review by their fixed
// defaults ("1810", "日终默认成功" / "日终默认失败", PDTIME sysdate, the
// session column := nNetNo). The result of the last statement (0 or 1). A
// failed statement rolls the process-wide connection back (the caller's
// uncommitted work too) and raises CQORSException "9301" with
// "更新" + table + "轧差信息失败".
int updateMiddleState(CString strWorkDate, int nNetNo);

// Marks the settled ("00") rows of strWorkDate and session nNetNo netted
// (netting state "00") in sixteen tables; statements 1 to 9 are printed.
// Results and failures as updateMiddleState, with the failure texts of the
// marking.
int updateNetState(CString strWorkDate, int nNetNo);

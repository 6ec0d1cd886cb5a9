// The day-end commands of the collection-and-payment business, queued as
// rows of the operators' command table DSF_HANDWORK (USRCODE "auto",
// STATUS "00", SENDTIME now, SEQNO the whole next centre serial number) for
// Opsdesk to execute in SEQNO order. Nothing here commits: the rows go with
// the caller's commit.
//
// Parameters: the date alone, or the date and the bank under test
// (parameter "903") formatted "%-14s", for 106 and 116 followed by "A".
// Result: the insert's (0 written, 2 duplicate SEQNO, -1 failure), with the
// member's failure text printed (no line end) when it is not 0. A missing
// "903" or a serial number that cannot be drawn is raised.
#pragma once

#include "cstring.h"

int DsfSendTotalInfo(CString strCurWorkdate);     // 106, date + bank + "A"
int TCSendTotalInfo(CString strCurWorkdate);      // 116, date + bank + "A"
int TCBankSendTotalInfo(CString strCurWorkdate);  // 126, date + bank
int DsfEntrustPayBack(CString strCurWorkdate);    // 105, date
int DsfCorpFeeChange(CString strCurWorkdate);     // 103, date + bank
// 102 with the date, unless DSF_BATNETSTATUS records the date's batch
// netting done ("10": prints "日期[%s]批量轧差已成功", 0) or a 102 of the
// date (its parameter trimmed) still waits ("00": 0, nothing written). A
// status or command that cannot be read prints "日期[%s]批量轧差失败" and
// gives -1.
int CallDsfBatNet(CString strNetDate);

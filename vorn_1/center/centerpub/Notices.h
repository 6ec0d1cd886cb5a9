// Sending one clearing-day notice to a group of recipients: the active
// direct ones of two banks, or every active special participant. The
// message is built once by the caller; per recipient its destination and
// receiving bank code are set, the node is set up, the text is made and the
// message put. A recipient that cannot be reached is traced and skipped.
#pragma once

#include <string>

#include "BaseQOR.h"
#include "cstring.h"

namespace centerpub {

// The banks of " bnkstatus = '00'  and bnktype = '0' and zipcode = '0' and
// bnkno in(a, b)" (a and b quoted). Query -1: "9301" "读取银行信息失败";
// no bank: "9301" "bnkinfo.fetch()失败"; a text that cannot be made:
// "9301" convertFail. A bank that cannot be reached is traced at level 5
// with skipTrace (filled with the failure's text) when one is given, else
// with the failure's code and text.
void SendToBanks(CBaseQOR& msg, CString& recvBank, const std::string& bankA, const std::string& bankB,
                 const char* convertFail, const char* skipTrace = nullptr);
// The rows of DSF_PARTINFO " status = '00'"; no row sends nothing; a failed
// query raises "9301" queryFail. With setupAfterConvert a failed set-up of
// a participant's node is skipped like a failed send.
void SendToParts(CBaseQOR& msg, CString& recvBank, const char* queryFail, const char* convertFail,
                 bool setupAfterConvert);

// A new message identifier "Msg" + YYMMDDHHMMSS + five-digit index.
CString NewNoticeId();

} // namespace centerpub

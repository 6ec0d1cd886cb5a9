// The checks of one collection-and-payment detail (DSF_BPAYDETAIL) that
// Pactguard runs: its receiving clearing bank for every detail, and for the
// debits 808 the client agreement (DSF_CLIENTPACT), with the agreement
// application (DSF_CLIENTPACTAPP) taken over when the detail matches it.
//
// The verdict comes back in three strings (the detail's new STATUS, its
// RETCODE and its ERRDESC): "10" refused, "13" the agreement holds. Agreement
// changes (a new agreement, or the old one copied into DSF_DROPCLIENTPACT
// and rewritten, and the application deleted) stay in the caller's unit of
// work; nothing here commits or rolls back.
//
// A database failure is never a verdict: it raises CQORSException "1601"
// (also when the bank or privilege lookup fails), so the caller rolls the
// pass back and the detail waits ("20") for the next pass.
#pragma once

#include "cstring.h"

class CDSF_BPAYDETAIL;
class CDSF_CLIENTPACT;

namespace vorn2 {

// 0 the receiving bank may take the detail (strings untouched); -1 refused
// ("10", the refusal's code and text set). A 809 detail is checked for the
// privilege of type "888".
int CheckDetBankNo(CString& strStatus, CString& strRetCode, CString& strRemark, CDSF_BPAYDETAIL& tb_paydetail);
// Always sets the three strings.
void CheckClientPact(CString& strStatus, CString& strRetCode, CString& strRemark, CDSF_BPAYDETAIL& bpaydetail);
// 0 the application matches; -1 none of type "1" (strings untouched); -3 to
// -7 the first difference (limit, corporation, fee item, paying clearing
// bank, paying account), "10" with its code and text set.
int CheckClientPactApp(CString& strStatus, CString& strRetCode, CString& strRemark, CDSF_BPAYDETAIL& bpaydetail);
// A new agreement from the detail's application; the application deleted.
void InsertClientPact(CDSF_BPAYDETAIL& tb_bpaydetail);
// The agreement copied into DSF_DROPCLIENTPACT, then rewritten from the
// application and the detail; the application deleted. Nothing is
// rewritten unless the copy was made.
void UpdateClientPact(CDSF_CLIENTPACT& tb_clientpact, CDSF_BPAYDETAIL& tb_bpaydetail);

} // namespace vorn2

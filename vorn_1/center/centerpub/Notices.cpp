#include "Notices.h"

#include "BNKINFO.h"
#include "CommuNode.h"
#include "DSF_PARTINFO.h"
#include "ExcpPlus.h"
#include "MsgIdent.h"
#include "SqlQuote.h"
#include "Trace.h"
#include "WorkRuns.h"

namespace centerpub {

namespace {

CString FormatSkip(const char* format, const CString& text)
{
    CString line;
    line.Format(format, static_cast<const char*>(text));
    return line;
}

// Makes the text and puts the message on the node's queue; a communication
// failure is traced and skipped.
void SendOne(CBaseQOR& msg, CCommuNode& node, const char* convertFail, const char* skipTrace = nullptr)
{
    CString text;
    if (msg.ToString(text, 0) != 0)
        throw CQORSException("9301", convertFail);
    Trace2(9, __FILE__, __LINE__, "发送报文[%s]\n", static_cast<const char*>(text));
    try {
        node.SendMsg(&msg);
    } catch (const CCommuException& e) {
        if (skipTrace != nullptr)
            Trace2(5, __FILE__, __LINE__, "%s", static_cast<const char*>(FormatSkip(skipTrace, e.GetErrInfo())));
        else
            Trace2(5, __FILE__, __LINE__, "catch Exception e.code =[%s] e.errInof=[%s]\n",
                   static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
    }
}

} // namespace

CString NewNoticeId() { return NewMsgID(); }

void SendToBanks(CBaseQOR& msg, CString& recvBank, const std::string& bankA, const std::string& bankB,
                 const char* convertFail, const char* skipTrace)
{
    CBNKINFO bnk;
    // The two banks are parameter values: they enter the text quoted.
    const std::string cond = " bnkstatus = '00'  and bnktype = '0' and zipcode = '0'  and bnkno in(" +
                             entity::sqlQuote(bankA) + "," + entity::sqlQuote(bankB) + ")";
    const int rc = bnk.startQuery({"BNKNO"}, cond);
    if (rc == -1) {
        bnk.endQuery();
        throw CQORSException("9301", "读取银行信息失败");
    }
    if (rc == 1) {
        bnk.endQuery();
        throw CQORSException("9301", "bnkinfo.fetch()失败");
    }
    // A run that lost its guard with its connection sends nothing more.
    KeepGuards();
    do {
        const CString no = bnk.m_BNKNO.CStr();
        msg.m_strDstAddr = no;
        recvBank = no;
        CCommuNode node;
        node.Init(no);
        SendOne(msg, node, convertFail, skipTrace);
    } while (bnk.fetchNext());
    bnk.endQuery();
}

void SendToParts(CBaseQOR& msg, CString& recvBank, const char* queryFail, const char* convertFail,
                 bool setupAfterConvert)
{
    CDSF_PARTINFO part;
    const int rc = part.startQuery(" status = '00'");
    if (rc == 1)
        return;
    if (rc != 0) {
        part.endQuery();
        CString text;
        text.Format(queryFail, rc);
        throw CQORSException("9301", text);
    }
    KeepGuards();
    do {
        const CString no = part.m_PARTNO.CStr();
        msg.m_strDstAddr = no;
        recvBank = no;
        CCommuNode node;
        if (setupAfterConvert) {
            CString text;
            if (msg.ToString(text, 0) != 0)
                throw CQORSException("9301", convertFail);
            try {
                node.InitTC(no);
            } catch (const CCommuException& e) {
                Trace2(5, __FILE__, __LINE__, "catch Exception e.code =[%s] e.errInof=[%s]\n",
                       static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
                continue;
            }
        } else {
            node.InitTC(no);
        }
        SendOne(msg, node, convertFail);
    } while (part.fetchNext());
    part.endQuery();
}

} // namespace centerpub

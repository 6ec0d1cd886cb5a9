// Send642: the bank directory change notice of a task 642: the changed bank
// and special participant (or every one of them for fourteen zeros), each
// in one notice to the task's receiver.
#include "BNKINFO.h"
#include "DSF_PARTINFO.h"
#include "OutflowSend.h"
#include "OutflowTask.h"
#include "QOR642.h"
#include "SqlQuote.h"
#include "Trace.h"
#include "apppub.h"

namespace {

const char* const kEveryEntry = "00000000000000";

// Date and time of one notice, its header and its receiver.
void Stamp(CTransLibPlus& lib, CQOR642& msg, const CString& centre, const CString& receiver)
{
    lib.GetWorkDate(msg.m_strCentProcDate);
    msg.m_strCentProcTime = outflow::TakeTime();
    const outflow::SendStamp stamp{msg.m_strCentProcDate, centre, msg.m_strCentProcTime};
    outflow::FillHeader(msg, "642", stamp, '5');
    msg.m_strDstAddr = receiver;
    msg.m_strRecvBnkCode = receiver;
}

} // namespace

int Send642(CWAITSINFO waitsinfo, char* retstr)
{
    const std::string changed = waitsinfo.m_CHGBNKNO.CStr();
    const CString receiver = waitsinfo.m_SBNKNO.CStr();
    const CString chgMode = waitsinfo.m_CHGMODE.CStr();
    CTransLibPlus lib("642", retstr);

    // The changed number enters each condition as a quoted literal.
    const bool every = changed == kEveryEntry;
    const std::string sqlBnk = every ? "1 = 1" : "BNKNO = " + entity::sqlQuote(changed);
    const std::string sqlPart = every ? "1 = 1" : "PARTNO = " + entity::sqlQuote(changed);
    Trace2(9, __FILE__, __LINE__, "strSqlBnk=[%s] strSqlPart=[%s]\n", sqlBnk.c_str(), sqlPart.c_str());

    CQOR642 msg;
    return outflow::RunSender(lib, 4, 5, [&](CTransLibPlus& l) {
        CString centre;
        l.GetCentCode(centre, ERR_I);
        const bool toBank = GetAgencyType(receiver);
        CString checked = receiver;
        if (toBank)
            l.ChkAccptBnkNo(checked, 0);
        else
            l.TCChkAccptBnkNo(checked, 0);

        bool allSent = true;
        CBNKINFO bnk;
        const int banks = bnk.startQuery({"BNKNO", "BNKNAME", "BNKADDR", "TPERSON", "TELNO", "BNKSTATUS", "ZIPCODE", "EMAILADDR", "NOTE"}, sqlBnk);
        if (banks == -1) {
            bnk.endQuery();
            throw CTranExcpPlus(ERR_DB_BNKINFO_RECV, ERR_FATAL);
        }
        if (banks == 0) {
            do {
                Stamp(l, msg, centre, receiver);
                msg.m_strChgBnkNo = bnk.m_BNKNO.CStr();
                msg.m_strBnkName = bnk.m_BNKNAME.CStr();
                msg.m_strAdd = bnk.m_BNKADDR.CStr();
                msg.m_strContactName = bnk.m_TPERSON.CStr();
                msg.m_strContactTelNo = bnk.m_TELNO.CStr();
                msg.m_strStatus = bnk.m_BNKSTATUS.CStr();
                msg.m_strChgType = chgMode;
                msg.m_strBnkType = std::string(bnk.m_ZIPCODE.CStr()) == "0" ? "1" : "2";
                msg.m_strEMail = bnk.m_EMAILADDR.CStr();
                msg.m_strRemark = bnk.m_NOTE.CStr();
                allSent = outflow::SendNoting(l, &msg, !toBank) && allSent;
                msg.InitBody();
            } while (bnk.fetchNext());
        }
        bnk.endQuery();

        CDSF_PARTINFO part;
        const int parts = part.startQuery(sqlPart);
        if (parts == -1) {
            part.endQuery();
            throw CTranExcpPlus(ERR_DB_BNKINFO_RECV, ERR_FATAL);
        }
        if (parts == 0) {
            do {
                Stamp(l, msg, centre, receiver);
                msg.m_strChgBnkNo = part.m_PARTNO.CStr();
                msg.m_strBnkName = part.m_PARTNAME.CStr();
                msg.m_strAdd = part.m_TELADDRESS.CStr();
                msg.m_strContactName = part.m_TELPERSON.CStr();
                msg.m_strContactTelNo = part.m_TELNO.CStr();
                msg.m_strStatus = part.m_STATUS.CStr();
                msg.m_strChgType = chgMode;
                msg.m_strBnkType = "3";
                msg.m_strRemark = part.m_NOTE.CStr();
                allSent = outflow::SendNoting(l, &msg, !toBank) && allSent;
                msg.InitBody();
            } while (part.fetchNext());
        }
        part.endQuery();
        // No participant matched, or a receiver was missed: a note.
        return parts == 0 && allSent ? 0 : 1;
    });
}

OUTFLOW_TASK(642, Send642);

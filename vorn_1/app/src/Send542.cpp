// Send542: the fund-flow code list of a task 542, every row of
// MFLOW_TRANSCODE_REL in a body file of its own, sent on the file queues
// of the bank the task names, or of every active direct bank (not the
// centre), the first active indirect bank and every active special
// participant. One message (one identifier, one body file) serves them all.
//
// Results: -1 the queue manager cannot be reached (nothing built, the
// buffer untouched); 0 every receiver served; 1 a receiver could not be
// sent the list (its failure in the buffer; the others were served). A
// failure to build the list (its count included) or to query the receivers
// is raised.
#include <string>

#include "BNKINFO.h"
#include "DSF_PARTINFO.h"
#include "ENTITYPUB.h"
#include "MFLOW_TRANSCODE_REL.h"
#include "MQAgent.h"
#include "MsgIdent.h"
#include "OutflowSend.h"
#include "OutflowTask.h"
#include "QOR542.h"
#include "SysRefDataSvr.h"
#include "Trace.h"

namespace {

// Whether the queue manager of the configuration can be reached; the agent
// is only a check and is disconnected when it goes.
bool QueueManagerUp()
{
    CString qmgr;
    {
        SysRefDataSvr srd(false, 0);
        srd.GetMQManager(qmgr);
    }
    MQAgent agent;
    const int rc = agent.Init(static_cast<const char*>(qmgr));
    Trace2(9, __FILE__, __LINE__, "nRet=[%d],strQMGR=[%s]\n", rc, static_cast<const char*>(qmgr));
    if (rc == 0)
        return true;
    CString text;
    text.Format("连接MQ管理器[%s]出错[%s]", static_cast<const char*>(qmgr),
                static_cast<const char*>(agent.GetErrorText()));
    Trace2(9, __FILE__, __LINE__, "%s,%d,%s", __FILE__, __LINE__, static_cast<const char*>(text));
    return false;
}

// Writes the list into the message's body file.
void WriteList(CQOR542& msg)
{
    msg.OpenMsgBodyFile();
    msg.WriteMsgBodySummary();
    CMFLOW_TRANSCODE_REL rel;
    const int rc = rel.startQuery("1=1");
    if (rc != 0)
        throw CQORSException("1601", "这个mflow_transcode_rel.find--失败");
    Trace2(9, __FILE__, __LINE__, "find表mflow_transcode_rel的nRet=[%d]\n", rc);
    int no = 0;
    do {
        SDS542Detail rec;
        rec.strDetNo.Format("%08d", ++no);
        rec.strMflow = rel.m_MFLOW.CStr();
        rec.strQorcode = rel.m_TRANSCODE.CStr();
        Trace2(9, __FILE__, __LINE__, "序号[%08d]\n", no);
        Trace2(9, __FILE__, __LINE__, "资金流向[%s]\n", static_cast<const char*>(rec.strMflow));
        Trace2(9, __FILE__, __LINE__, "代码[%s]\n", static_cast<const char*>(rec.strQorcode));
        msg.WriteMsgBodyDtl(rec);
        Trace2(9, __FILE__, __LINE__, "WriteMsgBodyDtl success\n");
    } while (rel.fetchNext());
    rel.endQuery();
    msg.WriteMsgBodyTail();
    msg.SetBodyFilePath(msg.m_strMsgBodyFilePath);
    msg.SetFileFlag(1);
    Trace2(9, __FILE__, __LINE__, "组好了QOR542报文\n");
}

// The banks of a condition, each sent the list (but the centre, when
// skipCentre names it); only the first with firstOnly. false when one was
// missed.
bool SendToBanks(CTransLibPlus& lib, CQOR542& msg, const char* cond, const CString* skipCentre, bool firstOnly)
{
    CBNKINFO bnk;
    const int rc = bnk.startQuery({"BNKNO"}, cond);
    Trace2(9, __FILE__, __LINE__, "查表Bnkinfo的nRet=[%d]\n", rc);
    if (rc != 0)
        throw CQORSException("1601", "这个bankinfo.find--失败");
    bool all = true;
    do {
        msg.m_strDstAddr = bnk.m_BNKNO.CStr();
        Trace2(9, __FILE__, __LINE__, "目的地址[%s]\n", static_cast<const char*>(msg.m_strDstAddr));
        if (skipCentre != nullptr && msg.m_strDstAddr == *skipCentre)
            continue;
        all = outflow::SendNoting(lib, &msg, &CTransLibPlus::SendHugeMsg) && all;
    } while (!firstOnly && bnk.fetchNext());
    bnk.endQuery();
    return all;
}

bool SendToParticipants(CTransLibPlus& lib, CQOR542& msg)
{
    CDSF_PARTINFO part;
    const int rc = part.startQuery(" status = '00'");
    Trace2(9, __FILE__, __LINE__, "查表dsf_partinfo的nRet=[%d]\n", rc);
    if (rc == 1)
        return true;
    if (rc != 0)
        throw CQORSException("1601", "这个dsf_partinfo.find--失败");
    bool all = true;
    do {
        msg.m_strDstAddr = part.m_PARTNO.CStr();
        Trace2(9, __FILE__, __LINE__, "目的地址[%s]\n", static_cast<const char*>(msg.m_strDstAddr));
        all = outflow::SendNoting(lib, &msg, &CTransLibPlus::SendTCHugeMsg) && all;
    } while (part.fetchNext());
    part.endQuery();
    return all;
}

} // namespace

int Send542(CWAITSINFO waitsinfo, char* retstr)
{
    if (!QueueManagerUp())
        return -1;
    CTransLibPlus lib("542", retstr);
    CString workDate, centre, time;
    lib.GetWorkDate(workDate);
    Trace2(9, __FILE__, __LINE__, "strWorkDate=[%s]\n", static_cast<const char*>(workDate));
    lib.GetCentCode(centre, ERR_I);
    Trace2(9, __FILE__, __LINE__, "strCentCode=[%s]\n", static_cast<const char*>(centre));
    time = outflow::TakeTime();
    Trace2(9, __FILE__, __LINE__, "strSendTime=[%s]\n", static_cast<const char*>(time));

    CQOR542 msg;
    msg.m_strQORCode = "542";
    msg.m_cSubSysID = 'S';
    msg.m_strScrAddr = centre;
    msg.m_strMsgID = NewMsgID();
    msg.m_cPriLevel = '9';
    msg.m_strMsgRefID = msg.m_strMsgID;
    msg.m_strWorkDateH = workDate;
    msg.m_strSendTime = time;
    msg.m_strSeqNo = getSeqNo().c_str();
    msg.m_strWorkDate = workDate;
    // The count keeps the value it held when its read fails: a count that
    // was not read is no count of 0, and no list goes out with it.
    CMFLOW_TRANSCODE_REL counter;
    counter.iDetailNum = -1;
    counter.getDetailNum();
    counter.endQuery();
    if (counter.iDetailNum < 0)
        throw CQORSException("1601", "这个mflow_transcode_rel.count--失败");
    msg.m_strDetailNum.Format("%d", counter.iDetailNum);
    Trace2(9, __FILE__, __LINE__, "明细笔数iDetailNum=[%d]\n", counter.iDetailNum);
    WriteList(msg);

    const CString named = waitsinfo.m_SBNKNO.CStr();
    bool all = true;
    if (named.IsEmpty()) {
        Trace2(9, __FILE__, __LINE__, "开始向所有直连行下发------------------\n");
        all = SendToBanks(lib, msg, " BNKSTATUS='00' and zipcode = '0' for update", &centre, false) && all;
        Trace2(9, __FILE__, __LINE__, "向所有直连行下发结束------------------\n");
        Trace2(9, __FILE__, __LINE__, "开始向间连行下发----------------------\n");
        all = SendToBanks(lib, msg, " BNKSTATUS='00' and zipcode = '1' for update", nullptr, true) && all;
        Trace2(9, __FILE__, __LINE__, "向间连行下发结束----------------------\n");
        Trace2(9, __FILE__, __LINE__, "查找特参行号表所有生效的特参并下发\n");
        all = SendToParticipants(lib, msg) && all;
        Trace2(9, __FILE__, __LINE__, "查找特参行号表所有生效的特参并下发完成\n");
        Trace2(9, __FILE__, __LINE__, "资金流向全部下发完成\n");
    } else {
        msg.m_strDstAddr = named;
        Trace2(9, __FILE__, __LINE__, "waitsinfo.sbnkno=[%s]\n", static_cast<const char*>(named));
        all = outflow::SendNoting(lib, &msg, &CTransLibPlus::SendHugeMsg);
        Trace2(9, __FILE__, __LINE__, "------------------------------------------\n");
        Trace2(9, __FILE__, __LINE__, "Send Msg success \n");
    }
    return all ? 0 : 1;
}

OUTFLOW_TASK(542, Send542);

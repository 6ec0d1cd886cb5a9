#include "Outbox.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Database.h"
#include "DbConn.h"
#include "MQAgent.h"
#include "MSG_OUTBOX.h"
#include "MsgRecord.h"
#include "SqlQuote.h"
#include "Trace.h"
#include "zub.h"

namespace outbox {
namespace {

struct Handling {
    CString strText;
    int nHandleNo = 0; // 0: not open
    int nSent = 0;
    int nSentBefore = 0;
    std::vector<int> putFailed; // committed sends whose put failed
    int nReplay = 0;            // the next send followed again (0: none)
};

CString g_strRecvQueue;
Handling g_handling;

// A row of a handling (item 0: the handling's own), keyed.
std::string ItemWhere(int nHandleNo, int nItemNo)
{
    return " WHERE RECVQNAME=" + entity::sqlQuote(static_cast<const char*>(g_strRecvQueue)) +
           " AND HANDLENO=" + std::to_string(nHandleNo) + " AND ITEMNO=" + std::to_string(nItemNo);
}

int NextHandleNo(int& nHandleNo)
{
    Database db("");
    if (db.getNextOutboxNo(nHandleNo) != 0) {
        Trace2(0, __FILE__, __LINE__, "取待发报文处理序号失败\n");
        return -1;
    }
    return 0;
}

CString TypeOf(const CString& strText)
{
    return strText.GetLength() >= 14 ? strText.Mid(11, 3) : CString();
}

bool DeleteItem(int nHandleNo, int nItemNo)
{
    CMSG_OUTBOX row;
    row.setPrimaryKey(static_cast<const char*>(g_strRecvQueue), nHandleNo, nItemNo);
    return row.deleteByPK() == zub::eSQLRtnOK;
}

void CommitOrTrace()
{
    try {
        entity::dbConn().commit();
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "%s\n", e.what());
    }
}

} // namespace

void SetReceiver(const char* szRecvQueue)
{
    g_strRecvQueue = szRecvQueue ? szRecvQueue : "";
}

void BeginHandling(const char* szMsg)
{
    g_handling = Handling{};
    g_handling.strText = szMsg ? szMsg : "";
}

int OpenHandling()
{
    if (g_strRecvQueue.IsEmpty() || g_handling.nHandleNo != 0)
        return g_handling.nHandleNo != 0 ? 0 : -1;
    int nHandleNo = 0;
    if (NextHandleNo(nHandleNo) != 0)
        return -1;
    CMSG_OUTBOX row;
    row.setPrimaryKey(static_cast<const char*>(g_strRecvQueue), nHandleNo, 0);
    row.m_QORCODE = static_cast<const char*>(TypeOf(g_handling.strText));
    row.m_SENTNUM = 0;
    row.m_MSGTEXT = std::string(g_handling.strText, g_handling.strText.GetLength());
    if (row.insert() != zub::eSQLRtnOK) {
        Trace2(0, __FILE__, __LINE__, "写待处理报文失败[%s]\n", row.dbError().what());
        return -1;
    }
    g_handling.nHandleNo = nHandleNo;
    return 0;
}

bool Active()
{
    return g_handling.nHandleNo != 0;
}

int SentBefore()
{
    return g_handling.nSentBefore;
}

int Stage(const Item& send, int& nItem)
{
    const int nNext = g_handling.nSent + 1;
    try {
        CMSG_OUTBOX row;
        row.setPrimaryKey(static_cast<const char*>(g_strRecvQueue), g_handling.nHandleNo, nNext);
        row.m_QORCODE = static_cast<const char*>(send.strType);
        row.m_QUENAME = static_cast<const char*>(send.strQueue);
        row.m_DSTADDR = static_cast<const char*>(send.strDst);
        row.m_MQMSGID = static_cast<const char*>(send.strMsgId);
        row.m_FILEPATH = static_cast<const char*>(send.strFilePath);
        row.m_MSGTEXT = std::string(send.strText, send.strText.GetLength());
        bool bDone = row.insert() == zub::eSQLRtnOK;
        if (bDone)
            bDone = row.execSQL("UPDATE " + row.tabNameWithSchema("MSG_OUTBOX") +
                                " SET SENTNUM=" + std::to_string(nNext) + ItemWhere(g_handling.nHandleNo, 0)) ==
                    zub::eSQLRtnOK;
        // The message's row commits with the state change it announces:
        // only then may the message leave.
        if (bDone)
            entity::dbConn().commit();
        else
            entity::dbConn().rollback();
        if (!bDone) {
            Trace2(0, __FILE__, __LINE__, "写待发报文失败[%s]\n", row.dbError().what());
            return -1;
        }
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "写待发报文失败[%s]\n", e.what());
        try {
            entity::dbConn().rollback();
        } catch (...) {
        }
        return -1;
    }
    g_handling.nSent = nNext;
    nItem = nNext;
    return 0;
}

void Sent(int nItem)
{
    try {
        DeleteItem(g_handling.nHandleNo, nItem);
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "%s\n", e.what());
    }
}

void NotSent(int nItem)
{
    // The row stays, marked: the count says the send is committed, and only
    // the mark tells a resume that it never left.
    try {
        CMSG_OUTBOX row;
        row.execSQL("UPDATE " + row.tabNameWithSchema("MSG_OUTBOX") + " SET PUTFAILED='1'" +
                    ItemWhere(g_handling.nHandleNo, nItem));
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "%s\n", e.what());
    }
    g_handling.putFailed.push_back(nItem);
    CommitOrTrace();
}

bool ReplayFailed(int nItem)
{
    const std::vector<int>& failed = g_handling.putFailed;
    if (nItem > g_handling.nSentBefore || std::find(failed.begin(), failed.end(), nItem) == failed.end())
        return false;
    g_handling.nReplay = nItem;
    return true;
}

Replayed NextReplayed()
{
    if (g_handling.nReplay == 0)
        return Replayed::kNew;
    const int nItem = g_handling.nReplay;
    if (nItem > g_handling.nSentBefore) {
        g_handling.nReplay = 0;
        return Replayed::kNew;
    }
    ++g_handling.nReplay;
    const std::vector<int>& failed = g_handling.putFailed;
    return std::find(failed.begin(), failed.end(), nItem) != failed.end() ? Replayed::kFailed : Replayed::kOut;
}

void EndHandling()
{
    if (g_handling.nHandleNo == 0)
        return;
    const int nHandleNo = g_handling.nHandleNo;
    const std::vector<int> failed = g_handling.putFailed;
    g_handling = Handling{};
    try {
        DeleteItem(nHandleNo, 0);
        for (int nItem : failed)
            DeleteItem(nHandleNo, nItem);
        entity::dbConn().commit();
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "删除待处理报文失败[%s]\n", e.what());
    }
}

int LeftRows(std::vector<Item>& sends, std::vector<Item>& handlings)
{
    sends.clear();
    handlings.clear();
    CMSG_OUTBOX row;
    const int nFound = row.startQuery("RECVQNAME=" + row.getBindFlag(0) + " ORDER BY HANDLENO, ITEMNO",
                                      {std::string(static_cast<const char*>(g_strRecvQueue))});
    if (nFound == zub::eSQLRtnNotFound)
        return 0;
    if (nFound != zub::eSQLRtnOK)
        return -1;
    do {
        Item item;
        item.nHandleNo = row.m_HANDLENO.val();
        item.nItemNo = row.m_ITEMNO.val();
        item.strType = row.m_QORCODE.val().c_str();
        item.nSentNum = row.m_SENTNUM.isNull() ? 0 : row.m_SENTNUM.val();
        item.strQueue = row.m_QUENAME.val().c_str();
        item.strDst = row.m_DSTADDR.val().c_str();
        item.strMsgId = row.m_MQMSGID.val().c_str();
        item.strFilePath = row.m_FILEPATH.val().c_str();
        const std::string& text = row.m_MSGTEXT.val();
        item.strText = CString(text.data(), static_cast<int>(text.size()));
        // A send whose put failed is not put again; its handling's resume
        // learns of it. The handling's own row sorts first.
        if (item.nItemNo != 0 && !row.m_PUTFAILED.isNull() && row.m_PUTFAILED.val() == "1") {
            if (!handlings.empty() && handlings.back().nHandleNo == item.nHandleNo)
                handlings.back().putFailed.push_back(item.nItemNo);
        } else {
            (item.nItemNo == 0 ? handlings : sends).push_back(item);
        }
    } while (row.fetchNext());
    row.endQuery();
    return 0;
}

int PutLeft(const Item& send, MQAgent* pMQAgent)
{
    Trace2(0, __FILE__, __LINE__, "重发中断处理中已提交的报文[%s][%s]\n", static_cast<const char*>(send.strQueue),
           static_cast<const char*>(send.strMsgId));
    const char* szFile = send.strFilePath.IsEmpty() ? nullptr : static_cast<const char*>(send.strFilePath);
    if (pMQAgent->PutMsg(send.strQueue, send.strText, send.strMsgId, send.strText.GetLength(), szFile) != 0) {
        Trace2(0, __FILE__, __LINE__, "发送报文到[%s]出错[%s]\n", static_cast<const char*>(send.strQueue),
               static_cast<const char*>(pMQAgent->GetErrorText()));
        return -1;
    }
    DeleteItem(send.nHandleNo, send.nItemNo);
    // A repeat of a recorded message is traced by the record, not logged
    // as a lost one.
    InsertMsgRecord(send.strText, send.strText.Mid(11, 3), "0");
    entity::dbConn().commit();
    return 0;
}

void Resume(const Item& handling)
{
    g_handling = Handling{};
    g_handling.strText = handling.strText;
    g_handling.nHandleNo = handling.nHandleNo;
    g_handling.nSent = handling.nSentNum;
    g_handling.nSentBefore = handling.nSentNum;
    g_handling.putFailed = handling.putFailed;
}

} // namespace outbox

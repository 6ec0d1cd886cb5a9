// The fixed-time batch netting run and its per-batch results and receipts.
#include "vorn2/BatFTNet.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AppText.h"
#include "DSF_BATNETSTATUS.h"
#include "DSF_BPAYDETAIL.h"
#include "DSF_BTRANS.h"
#include "DSF_PARTBTRANS_CL.h"
#include "DSF_PARTBTRANS_LST.h"
#include "DSF_PARTSTRANS.h"
#include "FileSystem.h"
#include "NettingOps.h"
#include "ReservedIds.h"
#include "SqlQuote.h"
#include "vorn2/EnvPath.h"
#include "vorn2/MQAgent.h"
#include "vorn2/QOR819.h"
#include "vorn2/QOR863.h"
#include "vorn2/StrUtil.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"
#include "zub.h"

namespace vorn2 {

namespace {

const char* const kSrc = "BatFixedTNet";
const char* const kSettleRemark = "批量扎差结束给付款结算行做部分失败单笔明细的入账结算";

zub::db::Connection* Db()
{
    return zub::GlobalData::dbConn("", "", "");
}

// The statement with its values for a trace line.
std::string Show(const std::string& sql, const std::vector<std::string>& binds)
{
    std::string s = sql + " [";
    for (size_t i = 0; i < binds.size(); ++i)
        s += (i ? ", '" : "'") + binds[i] + "'";
    return s + "]";
}

// Runs one statement with its values bound (":1", ":2", ... in order; an
// empty text binds NULL) on the process-wide connection: 0 it changed rows
// (or was no change statement), 1 it changed none or the driver calls the
// error "not found", -1 any other failure. Nothing committed.
int ExecBound(const std::string& sql, const std::vector<std::string>& binds)
{
    zub::db::Connection* conn = Db();
    zub::db::Statement* st = nullptr;
    int nRet;
    try {
        st = conn->createStatement(sql);
        for (size_t i = 0; i < binds.size(); ++i)
            st->setString(static_cast<int>(i), binds[i]);
        const int nRows = st->executeUpdate();
        nRet = nRows > 0 ? 0 : 1;
    } catch (const zub::Exception& e) {
        nRet = conn->getDriver()->isNotFound(e.code()) ? 1 : -1;
    } catch (...) {
        nRet = -1;
    }
    if (st != nullptr)
        conn->terminateStatement(st);
    return nRet;
}

// The first row's first two columns of a bound query ("" for NULL): 0 read,
// 1 no row, -1 failure.
int QueryPair(const std::string& sql, const std::vector<std::string>& binds, std::string& c0, std::string& c1)
{
    zub::db::Connection* conn = Db();
    zub::db::Statement* st = nullptr;
    int nRet = -1;
    try {
        st = conn->createStatement(sql);
        for (size_t i = 0; i < binds.size(); ++i)
            st->setString(static_cast<int>(i), binds[i]);
        zub::db::ResultSet* rs = st->executeQuery();
        if (rs->next()) {
            c0 = rs->getString(0);
            c1 = rs->getString(1);
            nRet = 0;
        } else {
            nRet = 1;
        }
    } catch (...) {
        nRet = -1;
    }
    if (st != nullptr)
        conn->terminateStatement(st);
    return nRet;
}

// Locks a batch row until the batch's unit of work ends and tells whether it
// still waits for netting (state "01" and its own state "20"). Another run
// that took it first has committed it as "00" by the time the lock is had.
bool LockWaitingBatch(const std::string& sql, const std::vector<std::string>& key)
{
    std::string strNet, strState;
    const int nRet = QueryPair(sql, key, strNet, strState);
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "[%s]出错，返回码[%d]", Show(sql, key).c_str(), nRet);
    return nRet == 0 && strNet == "01" && strState == "20";
}

std::string S(const zub::db::DString& v)
{
    return v.val();
}

std::string Num(int n)
{
    return std::to_string(n);
}

std::string Money(double d)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%.2f", d);
    return buf;
}

CString Cents(double d)
{
    CString s;
    s.Format("%.0f", d * 100);
    return s;
}

// The header every message of the run carries; its message id is the one
// reserved for it.
void FillHeader(CBaseQOR& m, const char* type, const CString& strCentre, const CString& strDst,
                const CString& strWorkDate, const std::string& strMsgId)
{
    m.m_strQORCode = type;
    m.m_cSubSysID = 'S';
    m.m_strScrAddr = strCentre;
    m.m_strDstAddr = strDst;
    m.m_strMsgID = strMsgId.c_str();
    m.m_strWorkDateH = strWorkDate;
    m.m_cPriLevel = '9';
    GetCurrentTime(m.m_strSendTime);
}

// One 72-byte result line: detail number, code cut to 4, remark in 60
// (a longer remark is cut, never through a double-byte character).
void WriteLine(CQORBatchReceipt& m, int nDetNo, const std::string& strCode, const std::string& strRemark)
{
    SDetail819Map rec;
    memset(&rec, ' ', sizeof rec);
    char no[16];
    snprintf(no, sizeof no, "%08d", nDetNo);
    memcpy(rec.szDetNo, no, strlen(no) < 8 ? strlen(no) : 8);
    memcpy(rec.szRetCode, strCode.data(), strCode.size() < 4 ? strCode.size() : 4);
    const int nRemark = GbkCutLength(strRemark.data(), static_cast<int>(strRemark.size()), 60);
    memcpy(rec.szRemark, strRemark.data(), static_cast<size_t>(nRemark));
    m.WriteMsgBodyDtl(rec);
}

// Marks the receipt as carrying its body file and forms its text.
CString ReceiptText(CQORBatchReceipt& m)
{
    if (IsFileExist(m.m_strMsgBodyFilePath))
        m.SetBodyFilePath(m.m_strMsgBodyFilePath);
    m.SetFileFlag(1);
    CString strText;
    if (m.ToString(strText, 0) != 0) {
        Trace2(1, kSrc, __LINE__, "报文保存到字符串出错");
        ThrowQORSException("2999", "报文保存到字符串出错");
    }
    return strText;
}

// The name of a batch's reserved identifiers: its table and its key.
std::string BatchKey(const char* szTable, const CString& strWorkDate, const std::string& strSender,
                     const std::string& strBatch)
{
    return std::string(szTable) + "|" + static_cast<const char*>(strWorkDate) + "|" + strSender + "|" + strBatch;
}

// What a receipt's failure becomes: a full queue stays "1751" (the run fails
// the batch alone), every other refusal "2999" with its text.
[[noreturn]] void RethrowReceiptFailure(const CQORSException& e)
{
    if (e.GetErrCode() == "1751") {
        Trace2(1, kSrc, __LINE__, "接收方队列已满!!");
        throw;
    }
    throw CQORSException("2999", e.GetErrInfo());
}

} // namespace

CBatFTNet::CBatFTNet(MQAgent* pMqAgent) : m_pMqAgent(pMqAgent), m_nNetNo(0) {}

CBatFTNet::CBatFTNet(const CString& strWorkDate, MQAgent* pMqAgent, int nNetNo)
    : m_pMqAgent(pMqAgent), m_strWorkDate(strWorkDate), m_nNetNo(nNetNo)
{
}

CBatFTNet::~CBatFTNet() = default;

bool CBatFTNet::SetWorkDateNetNo(const CString& strWorkDate, int nNetNo)
{
    if (strWorkDate.IsEmpty())
        return false;
    m_strWorkDate = strWorkDate;
    m_nNetNo = nNetNo;
    return true;
}

void CBatFTNet::DoSelfWork()
{
    // A run without a date would mark and net nothing sensible.
    if (m_strWorkDate.IsEmpty())
        throw CQORSException("2999", "轧差日期为空");
    m_strFailCode.Empty();
    m_strFailText.Empty();
    m_bStamped = false;
    try {
        CheckBatNetStat();
        Db()->commit();
        GetDSFCenterNo(m_strMIVNO);
        DoBatNetWork();
        UpdBatNetStat(m_strWorkDate, "10");
        Db()->commit();
    } catch (const CQORSException& e) {
        // The cause first: with the database gone, every step after it may
        // fail in turn.
        Trace2(1, kSrc, __LINE__, "捕获到异常[%s][%s]", (const char*)e.GetErrCode(), (const char*)e.GetErrInfo());
        RecordFailure();
        if (e.GetErrCode() == "1601" || e.GetErrCode() == "2999")
            throw CQORSException("2999", e.GetErrInfo());
        m_strFailCode = e.GetErrCode();
        m_strFailText = e.GetErrInfo();
    } catch (...) {
        Trace2(1, kSrc, __LINE__, "catch unknown exception");
        RecordFailure();
        throw CQORSException("9000", "unknown error");
    }
}

void CBatFTNet::RecordFailure()
{
    // Each step guarded, so that a lost database still lets the caller see
    // the run's own failure; the date then keeps the state it had.
    Guarded(kSrc, "数据库回滚", [] { Db()->rollback(); });
    if (m_bStamped)
        SumStampedDetails();
    Guarded(kSrc, "更新轧差状态", [this] { UpdBatNetStat(m_strWorkDate, "20"); });
    Guarded(kSrc, "数据库提交", [] { Db()->commit(); });
}

void CBatFTNet::SumStampedDetails()
{
    // The details stamped with this run's number are summed under it or
    // never: a later run stamps and sums its own number only. The sums get
    // a commit of their own, so that a failure to record "20" cannot undo
    // them. A failed call is undone alone by the data-access layer, so the
    // road goes on in a sound unit of work.
    Guarded(kSrc, "批量业务轧差", [this] { RunNetProcedure(); });
    Guarded(kSrc, "数据库提交", [] { Db()->commit(); });
}

bool CBatFTNet::LastFailure(CString& strCode, CString& strText) const
{
    if (m_strFailCode.IsEmpty())
        return false;
    strCode = m_strFailCode;
    strText = m_strFailText;
    return true;
}

void CBatFTNet::CheckBatNetStat()
{
    CDSF_BATNETSTATUS stat;
    stat.setPrimaryKey(static_cast<const char*>(m_strWorkDate));
    const int nRet = stat.findByPK();
    if (nRet == 1) {
        InsertBatNetStat(m_strWorkDate, "30");
        return;
    }
    if (nRet != 0)
        ThrowQORSException("1601", "batnetstatus.findByPK--失败，返回码[%d]", nRet);
    stat.m_BATNETSTATUS = "30";
    const int nUpd = stat.updateByPK();
    if (nUpd != 0)
        ThrowQORSException("1601", "batnetstatus.update--失败，返回码[%d]", nUpd);
}

void CBatFTNet::InsertBatNetStat(CString strWorkDate, const char* szStat)
{
    CDSF_BATNETSTATUS stat;
    stat.m_WORKDATE = static_cast<const char*>(strWorkDate);
    stat.m_BATNETSTATUS = szStat;
    const int nRet = stat.insert();
    if (nRet == 2) {
        Trace2(3, kSrc, __LINE__, "下一工作日轧差记录已存在，更新其状态");
        UpdBatNetStat(strWorkDate, szStat);
        return;
    }
    if (nRet == 1)
        ThrowQORSException("1512", "报文字段缺失");
    if (nRet != 0)
        ThrowQORSException("1601", "batnetstatus.insert--失败，返回码[%d]", nRet);
}

void CBatFTNet::UpdBatNetStat(CString strWorkDate, const char* szStat)
{
    const std::string sql = "update dsf_batnetstatus set batnetstatus=:1 where workdate=:2";
    const std::vector<std::string> binds = {szStat, static_cast<const char*>(strWorkDate)};
    const int nRet = ExecBound(sql, binds);
    if (nRet != 0)
        ThrowQORSException("1601", "[%s]出错，返回码[%d]", Show(sql, binds).c_str(), nRet);
}

namespace {

// One default-outcome statement of the details: 0 and 1 pass.
void RunDetailStatement(const std::string& sql, const std::vector<std::string>& binds)
{
    Trace2(3, kSrc, __LINE__, "%s", Show(sql, binds).c_str());
    const int nRet = ExecBound(sql, binds);
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "[%s]-error，返回码[%d]", Show(sql, binds).c_str(), nRet);
}

} // namespace

void CBatFTNet::UpdBatDtlStat()
{
    const std::string date = static_cast<const char*>(m_strWorkDate);
    RunDetailStatement("update dsf_bpaydetail set status=:1,retcode=:2,errdesc='轧差默认成功',pdtime=sysdate "
                       "where workdate=:3 and qorcode in ('807', '809') and status=:4 and netstat='01'",
                       {"00", "0000", date, "01"});
    RunDetailStatement("update dsf_bpaydetail set status=:1,retcode=:2,errdesc='轧差默认失败',pdtime=sysdate "
                       "where workdate=:3 and qorcode='808' and (status=:4 or status=:5) and netstat='01'",
                       {"11", "1810", date, "13", "01"});
    RunDetailStatement("update dsf_bpaydetail set netstat='00',bnetno=:1 where workdate=:2 and status=:3 and "
                       "netstat='01'",
                       {Num(m_nNetNo), date, "00"});
}

void CBatFTNet::UpdTCBatDtlStat()
{
    const std::string date = static_cast<const char*>(m_strWorkDate);
    RunDetailStatement("update dsf_partbtrans_lst set prostate =:1,errcode=:2,errdesc='轧差默认成功',pdtime=sysdate "
                       "where wrkdate=:3 and qorcode in ('871', '875') and prostate  in(:4,:5) and netstate='01'",
                       {"00", "1810", date, "01", "09"});
    RunDetailStatement("update dsf_partbtrans_lst set netstate='00',revnetno=:1 where wrkdate=:2 and prostate=:3 and "
                       "netstate='01'",
                       {Num(m_nNetNo), date, "00"});
    RunDetailStatement("update dsf_partstrans set prostate =:1,errcode=:2,errdesc='轧差默认成功',pdtime=sysdate "
                       "where wrkdate=:3 and qorcode = '863' and orgnlqorcode in ('871', '875') and prostate  in(:4) "
                       "and netstate='01'",
                       {"00", "0000", date, "06"});
    RunDetailStatement("update dsf_partstrans set netstate='00',revnetno=:1 where wrkdate=:2 and prostate=:3 and "
                       "netstate='01' and  orgnlqorcode in ('871', '875','876','866')",
                       {Num(m_nNetNo), date, "00"});
}

void CBatFTNet::DoBatNetWork()
{
    UpdBatDtlStat();
    // From here on the details may carry the run's number, so every road
    // out sums them first. Set before the commit: a commit that reports a
    // failure may still have been made.
    m_bStamped = true;
    Db()->commit();
    UpdTCBatDtlStat();
    Db()->commit();

    // Batches whose receipt met a full queue: rolled back, left waiting.
    CString strFull;
    auto failBatch = [&](const CQORSException& e, const char* szBatch) {
        if (e.GetErrCode() != "1751")
            throw;
        Db()->rollback();
        strFull += strFull.IsEmpty() ? "" : ",";
        strFull += szBatch;
    };

    const std::string date = static_cast<const char*>(m_strWorkDate);
    {
        CDSF_BTRANS btrans;
        const std::string strWhere = " workdate=" + entity::sqlQuote(date) + " and netstat='01' and status='20'";
        const int nRet = btrans.startQuery(strWhere);
        if (nRet == 1) {
            Trace2(3, kSrc, __LINE__, "dsf_btrans.fetch none, strWhereSql[%s]", strWhere.c_str());
        } else if (nRet != 0) {
            btrans.endQuery();
            ThrowQORSException("1601", "查询dsf_btrans出现异常,返回码[%d]", nRet);
        } else {
            do {
                try {
                    DoBankBatch(btrans);
                } catch (const CQORSException& e) {
                    failBatch(e, S(btrans.m_PID).c_str());
                }
            } while (btrans.fetchNext());
            btrans.endQuery();
        }
    }
    {
        CDSF_PARTBTRANS_CL tc;
        const std::string strWhere = " wrkdate=" + entity::sqlQuote(date) + " and netstate='01' and prostate='20'";
        const int nRet = tc.startQuery(strWhere);
        if (nRet == 1) {
            Trace2(3, kSrc, __LINE__, "DSF_PARTBTRANS_CL查询记录为空[%s]", strWhere.c_str());
        } else if (nRet != 0) {
            tc.endQuery();
            ThrowQORSException("1601", "btrans.startQuery--失败，返回码[%d]", nRet);
        } else {
            int nIndex = 0;
            do {
                try {
                    DoPartBatch(tc, ++nIndex);
                } catch (const CQORSException& e) {
                    failBatch(e, S(tc.m_BATCHNO).c_str());
                }
            } while (tc.fetchNext());
            tc.endQuery();
        }
    }
    // The failure road sums what this run stamped, the waiting batches'
    // details too, before it records "20"; the next run nets and reports
    // the batches.
    if (!strFull.IsEmpty())
        ThrowQORSException("1751", "接收方队列已满,批量[%s]未轧差", (const char*)strFull);
    RunNetProcedure();
}

void CBatFTNet::ReserveIds(const std::string& strKey, const char* szKind, entity::ReservedIds& ids)
{
    ids = ReserveMsgIds(strKey, szKind, m_strMIVNO, m_strWorkDate, kSrc);
}

void CBatFTNet::DropIds(const std::string& strKey)
{
    if (entity::dropReservedIds(strKey) != 0)
        ThrowQORSException("1601", "删除预留报文标识[%s]失败", strKey.c_str());
}

// A batch's receipts and settlement carry identifiers reserved before its
// unit of work opens, and its unit of work deletes the reservation before
// the first put: the batch's commit (its own, or a message record's) and
// the reservation's end are one, and a loss or a kill that undoes the batch
// after a put leaves the reservation for the run that nets the batch
// again, whose messages then repeat the first ones' serial numbers and
// message ids. A batch that another run has netted meanwhile drops what it
// reserved.
bool CBatFTNet::DoBankBatch(CDSF_BTRANS& btrans)
{
    const std::string strKey = BatchKey("DSF_BTRANS", m_strWorkDate, S(btrans.m_SENDSAPBANK), S(btrans.m_PID));
    entity::ReservedIds ids819;
    if (btrans.m_DETAILCNT.val() >= 1)
        ReserveIds(strKey, "819", ids819);
    if (!LockWaitingBatch("SELECT NETSTAT, STATUS FROM DSF_BTRANS WHERE PID=:1 AND WORKDATE=:2 AND SENDSAPBANK=:3 "
                          "FOR UPDATE",
                          {S(btrans.m_PID), S(btrans.m_WORKDATE), S(btrans.m_SENDSAPBANK)})) {
        Trace2(3, kSrc, __LINE__, "批量[%s]已轧差,跳过", S(btrans.m_PID).c_str());
        DropIds(strKey);
        Db()->commit();
        return false;
    }
    DropIds(strKey);
    CDSF_BPAYDETAIL detail;
    const int nRet = detail.getSuccCnt(S(btrans.m_PID).c_str(), S(btrans.m_WORKDATE).c_str(),
                                       S(btrans.m_SENDSAPBANK).c_str());
    if (nRet != 0)
        ThrowQORSException("1601", "执行bpaydetail.getSuccCnt出错，返回码[%d]", nRet);
    UpdBatSuccInfo(S(btrans.m_PID).c_str(), S(btrans.m_SENDSAPBANK).c_str(), detail.tranCnt, detail.moneySum);
    SendQor819(btrans, detail.tranCnt, detail.moneySum, ids819);
    Db()->commit();
    return true;
}

bool CBatFTNet::DoPartBatch(CDSF_PARTBTRANS_CL& tc, int nIndex)
{
    const std::string strKey = BatchKey("DSF_PARTBTRANS_CL", m_strWorkDate, S(tc.m_SNODENO), S(tc.m_BATCHNO));
    // Only a special participant's batch may need a settlement; whether it
    // does is known inside its unit of work, so its 863's identifiers are
    // reserved in any case (drawn in vain when all its details succeed).
    const bool bParticipant = !GetAgencyType(S(tc.m_SNODENO).c_str());
    entity::ReservedIds ids867, ids863;
    if (tc.m_TOTALNUM.val() >= 1)
        ReserveIds(strKey, "867", ids867);
    if (bParticipant)
        ReserveIds(strKey, "863", ids863);
    if (!LockWaitingBatch("SELECT NETSTATE, PROSTATE FROM DSF_PARTBTRANS_CL WHERE BATCHNO=:1 AND WRKDATE=:2 AND "
                          "SNODENO=:3 FOR UPDATE",
                          {S(tc.m_BATCHNO), S(tc.m_WRKDATE), S(tc.m_SNODENO)})) {
        Trace2(3, kSrc, __LINE__, "批量[%s]已轧差,跳过", S(tc.m_BATCHNO).c_str());
        DropIds(strKey);
        Db()->commit();
        return false;
    }
    DropIds(strKey);
    Trace2(3, kSrc, __LINE__, "第[%06d]笔: 发起方[%s],批量标识号[%s]", nIndex, S(tc.m_SNODENO).c_str(),
           S(tc.m_BATCHNO).c_str());
    CDSF_PARTBTRANS_LST detail;
    const int nRet = detail.getSuccCnt(S(tc.m_BATCHNO), S(tc.m_WRKDATE), S(tc.m_SNODENO));
    if (nRet != 0)
        ThrowQORSException("1601", "执行bpaydetail.getSuccCnt出错，返回码[%d]", nRet);
    UpdTCBatSuccInfo(tc, detail.tranCnt, detail.moneySum);
    // SUCCNUM now holds the count of the successful details.
    const bool bSettle = bParticipant && tc.m_SUCCNUM.val() != tc.m_TOTALNUM.val();
    CQOR863 m863;
    CString strQue863;
    if (bSettle)
        InsertIntoPartRtrans(tc, ids863, m863, strQue863);
    // The receipt leaves before the settlement message: a receipt that meets
    // a full queue then leaves the batch waiting with nothing of it sent or
    // committed (the 863's message record commits the batch's work), and the
    // settlement, which no later run may repeat, goes out only after every
    // other step of the batch has passed.
    SendQor867(tc, detail.tranCnt, detail.moneySum, ids867);
    if (bSettle)
        SendMsg(m_pMqAgent, strQue863, &m863);
    Db()->commit();
    return true;
}

void CBatFTNet::UpdBatSuccInfo(CString pid, CString bank, int succCnt, double succMoney)
{
    const std::string sql = "update dsf_btrans set succdetcnt=:1,succmoney=:2,netstat='00',status=:3,bnetno=:4, "
                            "errcode=:5,errdesc='已轧差',pdtime=sysdate,anstime=sysdate where pid=:6 and "
                            "workdate=:7 and sendsapbank=:8";
    const std::vector<std::string> binds = {Num(succCnt), Money(succMoney), "00", Num(m_nNetNo), "0000",
                                            static_cast<const char*>(pid), static_cast<const char*>(m_strWorkDate),
                                            static_cast<const char*>(bank)};
    Trace2(3, kSrc, __LINE__, "%s", Show(sql, binds).c_str());
    const int nRet = ExecBound(sql, binds);
    if (nRet != 0)
        ThrowQORSException("1601", "[%s]失败，返回码[%d]", Show(sql, binds).c_str(), nRet);
}

void CBatFTNet::UpdTCBatSuccInfo(CDSF_PARTBTRANS_CL& tc, int succCnt, double succMoney)
{
    tc.m_SUCCNUM = succCnt;
    tc.m_SUCCAMT = succMoney;
    tc.m_NETSTATE = "00";
    tc.m_PROSTATE = "00";
    tc.m_REVNETNO = m_nNetNo;
    tc.m_ERRCODE = "0000";
    tc.m_ERRDESC = "已轧差";
    Trace2(3, kSrc, __LINE__, "总笔数[%d],总金额[%.2f],成功笔数[%d],成功金额[%.2f],状态[%s][%s],场次[%d],[%s][%s]",
           tc.m_TOTALNUM.val(), tc.m_TOTALAMT.val(), succCnt, succMoney, S(tc.m_NETSTATE).c_str(),
           S(tc.m_PROSTATE).c_str(), m_nNetNo, S(tc.m_ERRCODE).c_str(), S(tc.m_ERRDESC).c_str());
    const std::string sql = "update dsf_partbtrans_cl set succnum=:1,succamt=:2,netstate='00',prostate=:3,"
                            "revnetno=:4, errcode=:5,errdesc='已轧差',pdtime=sysdate,revtime=sysdate where batchno "
                            "=:6 and wrkdate=:7 and snodeno=:8";
    const std::vector<std::string> binds = {Num(succCnt), Money(succMoney), "00", Num(m_nNetNo), "0000",
                                            S(tc.m_BATCHNO), static_cast<const char*>(m_strWorkDate),
                                            S(tc.m_SNODENO)};
    Trace2(3, kSrc, __LINE__, "%s", Show(sql, binds).c_str());
    const int nRet = ExecBound(sql, binds);
    if (nRet != 0)
        ThrowQORSException("1601", "[%s]失败，返回码[%d]", Show(sql, binds).c_str(), nRet);
}

namespace {

// What tells one batch receipt from the other: the batch and the bank it
// goes to, the batch's totals, the statement that keeps the receipt's text
// and sequence number with the batch (:1 text, :2 sequence, :3 batch, :4
// date, :5 bank) and the lookup of the bank's file queue.
struct BatchReceipt {
    const char* type;
    std::string batch;
    std::string bank;
    int64_t total;
    double totalMoney;
    const char* keepSql;
    void (*queueOf)(const char*, CString&);
};

// Builds the receipt with its body file (`writeBody`), keeps its text with
// the batch and sends it to the bank's file queue. A full queue stays "1751",
// every other failure becomes "2999".
void SendBatchReceipt(CQORBatchReceipt& m, const BatchReceipt& r, int64_t succCnt, double succMoney,
                      const entity::ReservedIds& ids, const CString& strCentre, const CString& strWorkDate,
                      MQAgent* pMqAgent, const std::function<void()>& writeBody)
{
    try {
        m.InitBody();
        m.m_strSeqNo = ids.seqNo.c_str();
        m.m_strWorkDate = strWorkDate;
        m.m_strRecvSapBank = r.bank.c_str();
        m.m_strPrePID = r.batch.c_str();
        m.m_strDetAllSum.Format("%lld", static_cast<long long>(r.total));
        m.m_strMoneyAllSum = Cents(r.totalMoney);
        m.m_strDetSuccSum.Format("%lld", static_cast<long long>(succCnt));
        m.m_strMoneySuccSum = Cents(succMoney);
        FillHeader(m, r.type, strCentre, m.m_strRecvSapBank, strWorkDate, ids.msgId);
        writeBody();
        const CString strText = ReceiptText(m);
        const std::vector<std::string> binds = {static_cast<const char*>(strText),
                                                static_cast<const char*>(m.m_strSeqNo), r.batch,
                                                static_cast<const char*>(strWorkDate), r.bank};
        const int nRet = ExecBound(r.keepSql, binds);
        if (nRet != 0)
            ThrowQORSException("1601", "[%s]出错，返回码[%d]", Show(r.keepSql, binds).c_str(), nRet);
        CString strQue;
        r.queueOf(r.bank.c_str(), strQue);
        SendMsg(pMqAgent, strQue, &m);
    } catch (const CQORSException& e) {
        RethrowReceiptFailure(e);
    }
}

// The body file: head, one result line per detail that `where` selects
// (its code from `code`), tail. A failed walk goes to `failed` with its
// result, which throws.
template <class Row, class Code, class Failed>
void WriteReceiptBody(CQORBatchReceipt& m, const std::string& where, Code code, Failed failed)
{
    m.OpenMsgBodyFile();
    m.WriteMsgBodySummary();
    Row detail;
    const int nRet = detail.startQuery(where);
    if (nRet == 1) {
        Trace2(1, kSrc, __LINE__, "明细已处理完");
        detail.endQuery();
        m.WriteMsgBodyTail();
        return;
    }
    if (nRet != 0) {
        detail.endQuery();
        failed(nRet);
    }
    do {
        WriteLine(m, detail.m_DETAILNO.val(), code(detail), S(detail.m_ERRDESC));
    } while (detail.fetchNext());
    detail.endQuery();
    m.WriteMsgBodyTail();
}

} // namespace

void CBatFTNet::SendQor819(CDSF_BTRANS& btrans, int64_t succCnt, double succMoney, const entity::ReservedIds& ids)
{
    if (btrans.m_DETAILCNT.val() < 1) {
        Trace2(1, kSrc, __LINE__, "批量交易[%s]无明细", S(btrans.m_PID).c_str());
        return;
    }
    const BatchReceipt r = {
        .type = "819",
        .batch = S(btrans.m_PID),
        .bank = S(btrans.m_SENDSAPBANK),
        .total = btrans.m_DETAILCNT.val(),
        .totalMoney = btrans.m_TOTALMONEY.val(),
        .keepSql = "update dsf_btrans set backmsg=:1,recvseq=:2 where pid=:3 and workdate=:4 and sendsapbank=:5",
        .queueOf = GetFileQueName,
    };
    CQOR819 m;
    SendBatchReceipt(m, r, succCnt, succMoney, ids, m_strMIVNO, m_strWorkDate, m_pMqAgent,
                     [&] { write819MsgBody(m, btrans); });
}

void CBatFTNet::write819MsgBody(CQOR819& m, CDSF_BTRANS& btrans)
{
    const std::string strWhere = " pid=" + entity::sqlQuote(S(btrans.m_PID)) + " and workdate=" +
                                 entity::sqlQuote(static_cast<const char*>(m_strWorkDate)) + " and sendsapbank=" +
                                 entity::sqlQuote(S(btrans.m_SENDSAPBANK));
    WriteReceiptBody<CDSF_BPAYDETAIL>(
        m, strWhere, [](CDSF_BPAYDETAIL& d) { return S(d.m_RETCODE); },
        [&](int nRet) {
            m.WriteMsgBodyTail();
            ThrowQORSException("1601", "bpaydetail.fetch--异常,返回码[%d]", nRet);
        });
}

void CBatFTNet::SendQor867(CDSF_PARTBTRANS_CL& tc, int64_t succCnt, double succMoney,
                           const entity::ReservedIds& ids)
{
    // Every batch with details gets its receipt, whatever its amount.
    if (tc.m_TOTALNUM.val() < 1) {
        Trace2(1, kSrc, __LINE__, "批量交易[%s]无明细", S(tc.m_BATCHNO).c_str());
        return;
    }
    const BatchReceipt r = {
        .type = "867",
        .batch = S(tc.m_BATCHNO),
        .bank = S(tc.m_SNODENO),
        .total = tc.m_TOTALNUM.val(),
        .totalMoney = tc.m_TOTALAMT.val(),
        .keepSql = "update dsf_partbtrans_cl set backmsg=:1,reveq=:2 where batchno=:3 and wrkdate=:4 and snodeno=:5",
        .queueOf = GetTCFileQueName,
    };
    CQOR867 m;
    SendBatchReceipt(m, r, succCnt, succMoney, ids, m_strMIVNO, m_strWorkDate, m_pMqAgent,
                     [&] { write867MsgBody(m, tc); });
}

void CBatFTNet::write867MsgBody(CQOR867& m, CDSF_PARTBTRANS_CL& tc)
{
    const std::string strWhere = " batchno=" + entity::sqlQuote(S(tc.m_BATCHNO)) + " and wrkdate=" +
                                 entity::sqlQuote(static_cast<const char*>(m_strWorkDate)) + " and snodeno=" +
                                 entity::sqlQuote(S(tc.m_SNODENO));
    WriteReceiptBody<CDSF_PARTBTRANS_LST>(m, strWhere, [](CDSF_PARTBTRANS_LST& d) { return S(d.m_ERRCODE); },
                                          [&](int nRet) {
                                              ThrowQORSException("1601", "bpaydetail.startQuery--异常,返回码[%d][%s]",
                                                                 nRet, strWhere.c_str());
                                          });
}

void CBatFTNet::InsertIntoPartRtrans(CDSF_PARTBTRANS_CL& tc, const entity::ReservedIds& ids, CQOR863& m863,
                                     CString& strQue863)
{
    Trace2(3, kSrc, __LINE__, "Into CBatFTNet::InsertIntoPartRtrans(%s,%s,%.2lf,%.2lf)", S(tc.m_SNODENO).c_str(),
           S(tc.m_BATCHNO).c_str(), tc.m_TOTALAMT.val(), tc.m_SUCCAMT.val());
    CDSF_PARTSTRANS row;
    row.m_SNDEQ = ids.seqNo;
    row.m_WRKDATE = static_cast<const char*>(m_strWorkDate);
    row.m_SUBDATE = static_cast<const char*>(m_strWorkDate);
    row.m_SNODENO = static_cast<const char*>(m_strMIVNO);
    row.m_RNODENO = S(tc.m_PAYERSETTBANK);
    row.m_QORCODE = "863";
    row.m_BANKFLOW = "0X";
    row.m_ORGNLSNODENO = S(tc.m_SNODENO);
    row.m_ORGNLRNODENO = "";
    row.m_ORGNLSNDEQ = S(tc.m_BATCHNO);
    row.m_ORGNLQORCODE = S(tc.m_QORCODE);
    row.m_PAYEESAPBANK = "";
    row.m_PAYEEACCTNO = "";
    row.m_PAYEEACCTNAME = "";
    row.m_FINANCIALTYPE = "1";
    row.m_CURSIGN = S(tc.m_CURSIGN);
    row.m_PURPOSE = "";
    row.m_ADDINFO = "";
    row.m_PROSTATE = "00";
    row.m_NETSTATE = "00";
    row.m_NETDATE = "";
    row.m_SAPSTATE = "01";
    row.m_SAPDATE = "";
    row.m_SAPNO = 0;
    row.m_REVEQ = "";
    row.m_ERRCODE = "0000";
    row.m_ERRDESC = kSettleRemark;
    row.m_PRINTNUM = 0;
    CString strBank, strAcct, strName;
    GetOrganSettInfo(S(tc.m_SNODENO).c_str(), strBank, strAcct, strName, nullptr);
    row.m_PAYERSAPBANK = static_cast<const char*>(strBank);
    row.m_PAYERACCTNO = static_cast<const char*>(strAcct);
    row.m_PAYERACCTNAME = static_cast<const char*>(strName);
    // The failed part as this unit of work stored it; a failed read fails
    // the batch rather than settling nothing.
    double dFail = 0;
    const int nFail = tc.findFailMoney(dFail);
    if (nFail != 0)
        ThrowQORSException("1601", "findFailMoney--失败，返回码[%d]", nFail);
    row.m_MONEY = dFail;
    // The settlement belongs to the run's netting, as its details do.
    row.m_NETNO = m_nNetNo;
    row.m_REVNETNO = m_nNetNo;
    if (row.insert() != 0)
        ThrowQORSException("1001", "该笔资金结算业务重票，请检查！");
    Make863(row, ids.msgId, m863, strQue863);
}

void CBatFTNet::Make863(CDSF_PARTSTRANS& row, const std::string& strMsgId, CQOR863& m, CString& strQue)
{
    m.InitBody();
    m.m_strSeqNo = S(row.m_SNDEQ).c_str();
    m.m_strWorkDate = m_strWorkDate;
    m.m_strSendSapBank = m_strMIVNO;
    m.m_strRecvSapBank = S(row.m_PAYERSAPBANK).c_str();
    m.m_strPreSendNode = S(row.m_ORGNLSNODENO).c_str();
    m.m_strPreRecvNode = S(row.m_ORGNLRNODENO).c_str();
    m.m_strPreSeqNo = S(row.m_ORGNLSNDEQ).c_str();
    m.m_strPreQorCode = S(row.m_ORGNLQORCODE).c_str();
    m.m_strPayMoneyBankNo = S(row.m_PAYERSAPBANK).c_str();
    m.m_strRecvMoneyBankNo = "";
    m.m_strCorpAcct = S(row.m_PAYERACCTNO).c_str();
    m.m_strCorpName = S(row.m_PAYERACCTNAME).c_str();
    m.m_strAcctNo = "";
    m.m_strAcctName = "";
    m.m_strFinanceType = S(row.m_FINANCIALTYPE).c_str();
    m.m_strCurSym = S(row.m_CURSIGN).c_str();
    m.m_strMoney = Cents(row.m_MONEY.val());
    m.m_strSIG = "";
    m.m_strRemark = kSettleRemark;
    m.m_strOverHead = "";
    FillHeader(m, "863", m_strMIVNO, m.m_strRecvSapBank, m_strWorkDate, strMsgId);
    ChkAcptPriv(m.m_strRecvSapBank, "863");
    GetZtoJTCQueName(m.m_strRecvSapBank, strQue);
}

void CBatFTNet::RunNetProcedure()
{
    Trace2(3, kSrc, __LINE__, "dsf_bat_net,date=[%s],netno=[%d]", (const char*)m_strWorkDate, m_nNetNo);
    // "Not found" from the procedure counts as done.
    const int nRet = ::DsfBatNetCount(m_strWorkDate, m_nNetNo, m_strBuffer);
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "日期[%s]的批量业务轧差失败[%d][%s]", (const char*)m_strWorkDate, nRet,
                           (const char*)m_strBuffer);
}

} // namespace vorn2

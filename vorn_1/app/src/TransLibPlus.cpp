// CTransLibPlus: the object itself, its database connection, the
// clearing-day readers, the work-date check and the system-state checks.
#include "TransLibPlus.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/times.h>
#include <unistd.h>

#include "BNKINFO.h"
#include "DbConn.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "zub.h"

namespace {

// Reads one parameter row by its code; a result other than found raises
// CDBExcpPlus with the index's code and "%s[sqlcode = %d]".
CString ReadParmRow(CSYSPARM& row, const char* szCode, QORSMSGIDX idx, ERR_TYPE kind)
{
    row.m_CODE = szCode;
    const int nResult = row.findByPK(CSYSPARM::kValue);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, idx, kind);
    return CString(row.m_PARMVALUE.asString().c_str());
}

// The state check: anything but exactly "00" is refused.
void RequireState(const CString& strValue, QORSMSGIDX idxRefused)
{
    // The refusal is a CTranExcpPlus while a failed read is a CDBExcpPlus, so callers can tell a
    // closed system from an unreadable parameter. An empty value or "0" is refused too.
    if (strValue != "00")
        throw CTranExcpPlus(idxRefused, ERR_B_I__VFY);
}

// Fills the caller's struct through localtime_r, so no static buffer is shared. False means the
// clock or the conversion failed, and the callers here turn that into ERR_GET_DATETIME.
bool LocalNow(struct tm& tmNow)
{
    const time_t t = time(nullptr);
    return t != static_cast<time_t>(-1) && localtime_r(&t, &tmNow) != nullptr;
}

// State of the timing line: one per process.
struct TimingState {
    int nCount = 0;
    char szBuf[4096] = {0};
    size_t nPos = 0;
    clock_t rtFirst = 0, rtLast = 0;
    struct tms tFirst {}, tLast {};
};

// The static lives for the whole process, so the CTransLibPlus objects of one process add to the
// same line.
TimingState& Timing()
{
    static TimingState state;
    return state;
}

void AppendTiming(TimingState& st, const char* fmt, intmax_t a, intmax_t b, intmax_t c, int seqno,
                  bool bWithSeq)
{
    if (st.nPos >= sizeof st.szBuf - 1)
        return;
    const size_t room = sizeof st.szBuf - st.nPos;
    int n = bWithSeq ? snprintf(st.szBuf + st.nPos, room, fmt, seqno, a, b, c)
                     : snprintf(st.szBuf + st.nPos, room, fmt, a, b, c);
    // snprintf returns the length it wanted, not what fitted. With room 10 and n 25 the position
    // moves by 9, onto the terminating zero, and the test at the top then rejects further text.
    if (n > 0)
        st.nPos += (static_cast<size_t>(n) < room) ? static_cast<size_t>(n) : room - 1;
}

} // namespace

// db_connected is 0 for no connection, 1 for one opened by DBConnect and 2 for the caller's, which
// is not closed here. The two bank types start at -2, meaning not checked yet, which ForwdMsg and
// BackMsg test. Code "101" gives the process name "SS0101"; a null code gives "SS0".
CTransLibPlus::CTransLibPlus(const char* code, bool fCntDbed, MQAgent* pMQAgent)
    : cSend_BankType('0'), logflag(1), dbflag(1), db_connected(fCntDbed ? 2 : 0),
      strProcName(CString("SS0") + (code ? code : "")), strSrcQORCode(code ? code : ""),
      strWorkDate("00000000"), InitBnkCommType(-2), AccptBnkCommType(-2), WaitsInfoErr(nullptr),
      m_pMQAgent(pMQAgent), LogList(1)
{
}

// With logflag 0 WriteLog formats an entry into retstr, replacing the one before, so the buffer
// needs kErrBufLen bytes and must outlive the object. A null retstr drops the entries. dbflag 0
// turns DBConnect into a no-op.
CTransLibPlus::CTransLibPlus(const char* code, char* retstr)
    : cSend_BankType('0'), logflag(0), dbflag(0), db_connected(0),
      strProcName(CString("SS0") + (code ? code : "")), strSrcQORCode(code ? code : ""),
      strWorkDate("00000000"), InitBnkCommType(-2), AccptBnkCommType(-2), WaitsInfoErr(retstr),
      m_pMQAgent(nullptr), LogList(1)
{
}

CTransLibPlus::~CTransLibPlus()
{
    // The flush comes first because it writes SYSLOG rows and may itself open the connection;
    // closing before it would leave it none. A caller's connection (2) stays open.
    FinalWriteLog();
    if (db_connected == 1) {
        zub::GlobalData::closeDbConn();
        db_connected = 0;
    }
    print_time(-1);
}

void CTransLibPlus::DBConnect()
{
    if (dbflag == 0 || db_connected == 2)
        return;
    CString strName, strUser, strPass;
    {
        SysRefDataSvr srd(false, 0);
        if (srd.GetDBname(strName) != 0 || srd.GetUserId(strUser) != 0 ||
            srd.GetPassWD(strPass) != 0)
            throw CDBExcpPlus(ERR_DB_GETCONF, ERR_FATAL);
    }
    // The password goes to the connection and nowhere else.
    if (zub::GlobalData::dbConn(static_cast<const char*>(strName), static_cast<const char*>(strUser),
                                static_cast<const char*>(strPass)) == nullptr)
        throw CDBExcpPlus(ERR_DB_CONNECT, ERR_FATAL);
    // Set after the connect succeeded, so the destructor does not close a connection that was
    // never opened.
    db_connected = 1;
}

void CTransLibPlus::SetSrcSeqNo(CString& strSrcSequenceNo)
{
    strSrcSeqNo = strSrcSequenceNo;
}

// Leaves the row in the member myparm, which UpdateCommChkSeqNo then updates; a later read
// replaces it. The connection must be there already, as nothing here opens one.
CString CTransLibPlus::ReadParm(const char* szCode, QORSMSGIDX idx, ERR_TYPE kind)
{
    return ReadParmRow(myparm, szCode, idx, kind);
}

void CTransLibPlus::GetCentCode(CString& strCentCode, ERR_TYPE errtype)
{
    strCentCode = ReadParm("000", ERR_SYSPARM_CENTCODE, errtype);
}

void CTransLibPlus::GetNetNo(CString& strNetNo)
{
    strNetNo = ReadParm("004", ERR_SYSPARM_CURNETNO, ERR_B);
}

void CTransLibPlus::GetLastNetNo(CString& strLastNetNo)
{
    strLastNetNo = ReadParm("006", ERR_SYSPARM_LSTNETNO, ERR_FATAL);
}

void CTransLibPlus::InitWorkDate()
{
    // The caller's connection is used as it is; otherwise the object
    // connects first when it may. The date is read on every call.
    if (db_connected == 0 && dbflag == 1)
        DBConnect();
    strWorkDate = ReadParm("010", ERR_SYSPARM_CURWORKDATE, ERR_FATAL);
}

void CTransLibPlus::GetWorkDate(CString& strWDate)
{
    InitWorkDate();
    strWDate = strWorkDate;
}

// Returns the member itself: a later InitWorkDate or ChkWorkDate changes what the caller's
// reference shows.
CString& CTransLibPlus::GetWorkDate()
{
    InitWorkDate();
    return strWorkDate;
}

void CTransLibPlus::GetLastWorkDate(CString& strLastWorkDate)
{
    strLastWorkDate = ReadParm("011", ERR_SYSPARM_LSTWORKDATE, ERR_FATAL);
}

void CTransLibPlus::GetBusiSysStat(CString& strBusiSysStat)
{
    strBusiSysStat = ReadParm("012", ERR_SYSPARM_BUSISTAT, ERR_FATAL);
    RequireState(strBusiSysStat, ERR_BUSI_CUTOFF);
}

// Tests the same row as GetBusiSysStat, but hands out no value and gives a failed read the kind
// ERR_B_I__DB instead of ERR_FATAL.
void CTransLibPlus::ChkCutOff()
{
    RequireState(ReadParm("012", ERR_SYSPARM_CUTOFF, ERR_B_I__DB), ERR_BUSI_CUTOFF);
}

int CTransLibPlus::GetBusiPrepare()
{
    const CString strValue = ReadParm("022", ERR_SYSPARM_BUSI_PREPARE, ERR_FATAL);
    struct tm tmNow {};
    if (!LocalNow(tmNow))
        throw CTranExcpPlus(ERR_GET_DATETIME, ERR_FATAL);
    // Hour and minute become one number: 17:05 is 1705. With "1700" stored the result is 1 at
    // 17:01 and 0 at 17:00 itself, since the comparison is strict.
    const long nNow = tmNow.tm_hour * 100L + tmNow.tm_min;
    return nNow > std::strtol(strValue, nullptr, 10) ? 1 : 0;
}

void CTransLibPlus::GetCommInterval(int& interval)
{
    interval = static_cast<int>(std::strtol(ReadParm("055", ERR_SYSPARM_COMM_INTERVAL, ERR_FATAL), nullptr, 10));
}

void CTransLibPlus::GetCommIntervalSoso(int& interval)
{
    interval = static_cast<int>(
        std::strtol(ReadParm("061", ERR_SYSPARM_COMM_INTERVAL_GOOD, ERR_FATAL), nullptr, 10));
}

void CTransLibPlus::ChkWorkDate(CString& strWDate)
{
    try {
        InitWorkDate();
    } catch (const CCommonExcp& e) {
        // The message's date stands in for the unreadable one.
        strWorkDate = strWDate;
        // Same index, code and text, but the kind changes from InitWorkDate's ERR_FATAL to ERR_B.
        throw CDBExcpPlus(e.getidx(), e.GetErrCode(), e.GetErrInfo(), ERR_B);
    } catch (...) {
        throw CTranExcpPlus(ERR_CAUGHT_UNKNOWN_EXCPT, ERR_FATAL);
    }
    if (strWDate == strWorkDate)
        return;
    CString strAdd;
    strAdd.Format("报文日期[%s]系统工作日期[%s]不一致", static_cast<const char*>(strWDate),
                  static_cast<const char*>(strWorkDate));
    throw CTranExcpPlus(ERR_WRKDATE_INVL, strAdd, ERR_B_I__VFY);
}

void CTransLibPlus::UpdateCommChkSeqNo()
{
    ReadParm("115", ERR_SYSPARM_COMMCHK_SEQNO, ERR_FATAL);
    const int nResult = myparm.updateByPK(CSYSPARM::kValue);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, ERR_SYSPARM_COMMCHK_SEQNO_UPD, ERR_FATAL);
    // A commit covers the whole connection: work left open on it by the caller becomes permanent
    // too.
    entity::dbConn().commit();
}

// Returns 0, or the error table's id with strTime left unchanged. 9:05:03 gives "090503"; the
// leading zeros keep the width at six.
int CTransLibPlus::GetCurrentTime(CString& strTime)
{
    struct tm tmNow {};
    if (!LocalNow(tmNow))
        return ErrTbl::getid(ERR_GET_DATETIME);
    strTime.Format("%02d%02d%02d", tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec);
    return 0;
}

int CTransLibPlus::GetCurrentDate(CString& strDate)
{
    struct tm tmNow {};
    if (!LocalNow(tmNow))
        return ErrTbl::getid(ERR_GET_DATETIME);
    strDate.Format("%04d%02d%02d", tmNow.tm_year + 1900, tmNow.tm_mon + 1, tmNow.tm_mday);
    return 0;
}

// The cut-off is tested first, so a system both cut off and suspended reports ERR_BUSI_CUTOFF.
void qor1_ChkSysStat()
{
    // "012" is finished (read and value) before "210" is read.
    CSYSPARM row;
    RequireState(ReadParmRow(row, "012", ERR_SYSPARM_SYSSTAT, ERR_B_I__DB), ERR_BUSI_CUTOFF);
    RequireState(ReadParmRow(row, "210", ERR_SYSPARM_BUSISTAT, ERR_FATAL), ERR_SYS_SUSPEND);
}

void qor1_CheckSysPauseStat()
{
    CSYSPARM row;
    RequireState(ReadParmRow(row, "210", ERR_SYSPARM_BUSISTAT, ERR_FATAL), ERR_SYS_SUSPEND);
}

// Goes in two steps: parameter "000" gives the centre's code, and that code is the key of the
// BNKINFO row whose PUBKEYCERT is returned. strMIVDN stays unchanged when either step raises.
void qor1_GetMIVDN(CString& strMIVDN)
{
    CSYSPARM row;
    const CString strCentre = ReadParmRow(row, "000", ERR_SYSPARM_CENTCODE, ERR_B_I__DB);
    CBNKINFO bank;
    bank.m_BNKNO = static_cast<const char*>(strCentre);
    const int nResult = bank.findByPK({"PUBKEYCERT"});
    if (nResult == entity::kRowNotFound)
        throw CTranExcpPlus(ERR_INIT_BNK_NOT_EXIST, strCentre, ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, ERR_SYSPARM_CENTCODE, ERR_B_I__DB);
    strMIVDN = bank.m_PUBKEYCERT.asString().c_str();
}

// The first call only starts the line and stores the base times, whatever seqno is. The next ten
// calls each add an interval; after them the count is 11 and calls return at once, also for -1,
// which then prints nothing.
void print_time(int seqno)
{
    TimingState& st = Timing();
    if (st.nCount > 10)
        return;
    struct tms tNow {};
    const clock_t rtNow = times(&tNow);
    if (st.nCount == 0) {
        const int n = snprintf(st.szBuf, sizeof st.szBuf, "TimeFlag[%10d]", static_cast<int>(getpid()));
        st.nPos = n > 0 ? static_cast<size_t>(n) : 0;
        st.rtFirst = st.rtLast = rtNow;
        st.tFirst = st.tLast = tNow;
        st.nCount = 1;
        return;
    }
    // Ticks times 10: milliseconds at 100 ticks a second.
    AppendTiming(st, "[(%+3d)(%4jd)(%4jd)(%4jd)]", static_cast<intmax_t>(rtNow - st.rtLast) * 10,
                 static_cast<intmax_t>(tNow.tms_utime - st.tLast.tms_utime) * 10,
                 static_cast<intmax_t>(tNow.tms_stime - st.tLast.tms_stime) * 10, seqno, true);
    ++st.nCount;
    st.rtLast = rtNow;
    st.tLast = tNow;
    // -1 adds the totals since the first call behind the last interval and prints the line. The
    // state is not reset, so a later call extends the same line.
    if (seqno == -1) {
        AppendTiming(st, "[(----)(%4jd)(%4jd)(%4jd)]", static_cast<intmax_t>(rtNow - st.rtFirst) * 10,
                     static_cast<intmax_t>(tNow.tms_utime - st.tFirst.tms_utime) * 10,
                     static_cast<intmax_t>(tNow.tms_stime - st.tFirst.tms_stime) * 10, 0, false);
        fprintf(stderr, "%s\n", st.szBuf);
    }
}

// System parameters, the clock, the batch limits and the date checks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "CALENDAR.h"
#include "DSF_BPAYDETAIL.h"
#include "Database.h"
#include "SYSPARM.h"
#include "SqlQuote.h"
#include "SystemParameters.h"
#include "vorn2/StrUtil.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"
#include "zub.h"

namespace vorn2 {

namespace {

// How a reader gives the value it read.
enum class Form { Trimmed, AsStored };

// One parameter reader, written once: reads `code`; a missing row takes
// `dflt` when given, and so does a row that no read can give (written by
// hand with a character that has no GBK form): it holds no value either;
// any other failure refuses "1601" with `failText` filled with the findByPK
// result (and the code first when `codeInText`).
CString ReadParam(const char* code, Form form, const char* failText, const char* dflt = nullptr,
                  bool codeInText = false)
{
    CSYSPARM parm;
    parm.setPrimaryKey(code);
    const int nRet = parm.findByPK(CSYSPARM::kValue);
    if ((nRet == 1 || (nRet != 0 && parm.unreadableText())) && dflt != nullptr)
        return CString(dflt);
    if (nRet != 0) {
        if (codeInText)
            ThrowQORSException("1601", failText, code, nRet);
        ThrowQORSException("1601", failText, nRet);
    }
    CString strValue = parm.m_PARMVALUE.val().c_str();
    if (form == Form::Trimmed)
        strValue.Trim();
    return strValue;
}

int AsInt(const CString& strValue)
{
    return static_cast<int>(strtol(strValue, nullptr, 10));
}

bool LocalNow(struct tm& tmNow)
{
    const time_t t = time(nullptr);
    return t != static_cast<time_t>(-1) && localtime_r(&t, &tmNow) != nullptr;
}

} // namespace

void GetDSFCenterNo(CString& strNo)
{
    strNo = ReadParam("000", Form::Trimmed, "参数表查找中心行号出错,错误码[%d]");
}

CString GetMIVBankNo()
{
    return GetSysParam("000");
}

CString GetCurNetNo()
{
    CString strNo = ReadParam("004", Form::AsStored, "获取当前场次序号失败,错误码[%d]");
    Trace2(3, "apppub", __LINE__, "当前场次序号[%s]", (const char*)strNo);
    return strNo;
}

CString GetLastNetNo()
{
    CString strNo = ReadParam("006", Form::AsStored, "获取上一场次序号失败,错误码[%d]");
    Trace2(3, "apppub", __LINE__, "上一场次序号[%s]", (const char*)strNo);
    return strNo;
}

void GetPreWorkDate(CString& strPreDate)
{
    strPreDate = ReadParam("011", Form::Trimmed, "参数表查找前一工作日出错,错误码[%d]");
    Trace2(3, "apppub", __LINE__, "前一工作日[%s]", (const char*)strPreDate);
}

void GetPreDateRecvFlag(CString& strFlag)
{
    strFlag = ReadParam("019", Form::Trimmed, "参数表查找是否接收前一工作日回执标志出错,错误码[%d]");
    Trace2(3, "apppub", __LINE__, "是否接收前一工作日回执标志[%s]", (const char*)strFlag);
}

void GetBatStartTime(CString& strTime)
{
    strTime = ReadParam("211", Form::Trimmed, "参数表查找批量业务发起开始时间出错,错误码[%d]", "170000");
}

void GetBatEndTime(CString& strTime)
{
    strTime = ReadParam("212", Form::Trimmed, "参数表查找批量业务发起截止时间出错,错误码[%d]", "235959");
}

void GetBatTransTime(CString& strTime)
{
    strTime = ReadParam("213", Form::Trimmed, "参数表查找批量转单笔业务转发时间出错,错误码[%d]", "000000");
}

void GetDayMaxBatNum(CString& strDayBatMax)
{
    strDayBatMax = ReadParam("214", Form::Trimmed, "参数表查找日批量最大笔数出错,错误码[%d]", "0");
}

int GetBatBusiMaxNum()
{
    const int n = AsInt(ReadParam("215", Form::AsStored, "获取批量业务最大笔数失败,错误码[%d]", "20000"));
    Trace2(3, "apppub", __LINE__, "批量业务最大笔数[%d]", n);
    return n;
}

int GetQueryValidate()
{
    const int n = AsInt(ReadParam("216", Form::Trimmed, "参数表查找交易查询有效天数出错,错误码[%d]", "30"));
    Trace2(3, "apppub", __LINE__, "交易查询有效天数[%d]", n);
    return n;
}

int GetRejectValidDate()
{
    const int n = AsInt(ReadParam("217", Form::Trimmed, "参数表查找拒付有效期出错,错误码[%d]", "10"));
    Trace2(3, "apppub", __LINE__, "拒付有效期[%d]", n);
    return n;
}

int GetProcQuitDays()
{
    return AsInt(ReadParam("218", Form::Trimmed, "参数表查找进程池自维护周期[%s]出错[%d]", "30", true));
}

CString GetSysParam(CString strParamKey)
{
    CSYSPARM parm;
    parm.setPrimaryKey(static_cast<const char*>(strParamKey));
    const int nRet = parm.findByPK(CSYSPARM::kValue);
    if (nRet != 0)
        ThrowQORSException("1601", "获取系统参数[%s]失败,错误码[%d]", (const char*)strParamKey, nRet);
    return CString(parm.m_PARMVALUE.val().c_str());
}

int GetSysParamAsInt(CString strParamKey)
{
    return AsInt(GetSysParam(strParamKey));
}

void GetCurrentTime(CString& strTime)
{
    struct tm t {};
    if (!LocalNow(t))
        ThrowQORSException("2999", "获取当前系统时间出错");
    strTime.Format("%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                   t.tm_sec);
}

void GetCurrentDate(CString& strDate)
{
    struct tm t {};
    if (!LocalNow(t))
        ThrowQORSException("2999", "获取当前系统日期出错");
    strDate.Format("%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

void GetTCCurrentTime(CString& strTime)
{
    struct tm t {};
    if (!LocalNow(t))
        ThrowQORSException("2999", "获取当前系统时间出错");
    strTime.Format("%04d/%02d/%02d  %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                   t.tm_min, t.tm_sec);
}

uint32_t GetDayBatNum(const char* pDate)
{
    CDSF_BPAYDETAIL detail;
    const int nRet = detail.getCnt(" WORKDATE=" + entity::sqlQuote(pDate ? pDate : ""));
    if (nRet != 0)
        ThrowQORSException("1601", "获取日批量明细数失败，返回码[%d]", nRet);
    return static_cast<uint32_t>(detail.tranCnt);
}

void CheckDayBatCnt(int nCount)
{
    CString strMax;
    GetDayMaxBatNum(strMax);
    unsigned uDayBatMax = 0;
    if (sscanf(strMax, "%u", &uDayBatMax) != 1)
        uDayBatMax = 0;
    CString strCnt;
    ::getSysParm4Upd("209", strCnt);
    unsigned uDayBatCnt = 0;
    if (sscanf(strCnt, "%u", &uDayBatCnt) != 1)
        uDayBatCnt = 0;
    Trace2(1, "apppub", __LINE__, "日最大批量笔数[%u],已接收批量笔数[%u]", uDayBatMax, uDayBatCnt);
    if (uDayBatMax != 0 && uDayBatCnt >= uDayBatMax) {
        // Releases the counter's lock along with the caller's pending work.
        zub::GlobalData::dbConn("", "", "")->rollback();
        ThrowQORSException("1008", "超过系统设置日批量业务最大笔数");
    }
    CString strNew;
    strNew.Format("%u", static_cast<unsigned>(nCount) + uDayBatCnt);
    Trace2(1, "apppub", __LINE__, "最新已接收批量笔数[%s]", (const char*)strNew);
    ::setSysParmNoFind("209", strNew);
}

void CheckBatTime(CString strDate)
{
    CString strStart, strEnd, strNow;
    GetBatStartTime(strStart);
    GetBatEndTime(strEnd);
    GetCurrentTime(strNow);
    strNow = strNow.Right(6);
    printf("批量业务发起开始时间[%s],结束时间[%s],当前时间[%s]\n", (const char*)strStart, (const char*)strEnd,
           (const char*)strNow);
    bool bOutside;
    if (strcmp(strEnd, strStart) < 0)
        bOutside = strcmp(strNow, strStart) < 0 && strcmp(strNow, strEnd) > 0;
    else
        bOutside = strcmp(strNow, strStart) < 0 || strcmp(strNow, strEnd) > 0;
    if (bOutside)
        ThrowQORSException("2056", "非批量业务处理时间");

    CCALENDAR cal;
    cal.setPrimaryKey(static_cast<const char*>(strDate));
    const int nRet = cal.findByPK();
    if (nRet == 0) {
        if (cal.m_PROP.val() == "0")
            ThrowQORSException("1008", "工作日期为节假日，不接收批量业务");
    } else if (nRet != 1) {
        ThrowQORSException("1601", "wkdtCal findByPK--错误,错误码[%d]", nRet);
    }
}

void CheckMsgWorkDate(CString strMsgWorkDate)
{
    const std::string strCenter = ::getWorkDate();
    if (strcmp(strMsgWorkDate, strCenter.c_str()) != 0)
        ThrowQORSException("1002", "工作日期[%s]与中心[%s]不一致", (const char*)strMsgWorkDate, strCenter.c_str());
}

int DateDiff(char* pDate1, char* pDate2)
{
    auto isDate8 = [](const char* p) { return p != nullptr && strlen(p) == 8 && IsDateString(p, 0); };
    if (!isDate8(pDate1)) {
        Trace2(1, "apppub", __LINE__, "传入的第一个参数[%s]不为8位日期类型", pDate1 ? pDate1 : "");
        return 1900;
    }
    if (!isDate8(pDate2)) {
        Trace2(1, "apppub", __LINE__, "传入的第二个参数[%s]不为8位日期类型", pDate2 ? pDate2 : "");
        return 1900;
    }
    try {
        return Database::DateDiff(pDate1, pDate2);
    } catch (...) {
        ThrowQORSException("1601", "比较两个日期[%s]vs[%s]出错", pDate1, pDate2);
    }
}

int GetWeekDay(CString& strDate)
{
    const int nYear = atoi(strDate.Left(4));
    const int nMonth = atoi(strDate.Right(4).Left(2));
    const int nDay = atoi(strDate.Right(2));
    // Sakamoto's rule over the proleptic Gregorian calendar.
    static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = nYear;
    int m = nMonth;
    if (m < 1 || m > 12)
        m = ((m - 1) % 12 + 12) % 12 + 1;
    if (m < 3)
        y -= 1;
    int nWeek = (y + y / 4 - y / 100 + y / 400 + kOffsets[m - 1] + nDay) % 7;
    if (nWeek < 0)
        nWeek += 7;
    Trace2(3, "apppub", __LINE__, "获取星期天[%d]", nWeek);
    return nWeek;
}

} // namespace vorn2

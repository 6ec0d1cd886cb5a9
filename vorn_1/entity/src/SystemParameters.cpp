#include "SystemParameters.h"

#include <cstdlib>
#include <cstring>

#include "SYSPARM.h"
#include "SqlQuote.h"

namespace {

std::string codeText(const char* code) { return code != nullptr ? code : ""; }

[[noreturn]] void raiseFormatted(const char* errCode, const char* format, const char* code, int result) {
    CString text;
    text.Format(format, code, result);
    throw CTranException(errCode, text);
}

// Runs `work`; a failure of the framework itself (no usable connection)
// becomes the CTranException the callers expect.
template <class Work> auto guarded(const char* code, Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const zub::Exception& e) {
        CString text;
        text.Format("参数[%s]访问失败:%s", codeText(code).c_str(), e.what());
        throw CTranException("2999", text);
    }
}

// Reads the value of `code` into `row`; a missing row raises `missingCode`
// with `missingText`, any other failure "2999" (the value was not read).
void readParm(CSYSPARM& row, const char* code, const char* missingCode, const char* missingText) {
    row.m_CODE = code;
    const int result = row.findByPK(CSYSPARM::kValue);
    if (result == zub::eSQLRtnNotFound) {
        CString text;
        text.Format(missingText, codeText(code).c_str());
        throw CTranException(missingCode, text);
    }
    if (result != zub::eSQLRtnOK) raiseFormatted("2999", "参数[%s]读取失败[%d]", codeText(code).c_str(), result);
}

int leadingInt(const std::string& value) { return static_cast<int>(std::strtol(value.c_str(), nullptr, 10)); }

} // namespace

std::string getSysParm(const char* sCode) {
    return guarded(sCode, [&] {
        CSYSPARM row;
        readParm(row, sCode, "S001", "参数不存在，无法获取");
        const std::string value = row.m_PARMVALUE.val();
        // The work dates: characters 0-3, 4-5 and 6-7 joined, i.e. the first
        // eight characters (a shorter value comes back whole).
        if (sCode != nullptr && (std::strncmp(sCode, "010", 3) == 0 || std::strncmp(sCode, "011", 3) == 0))
            return value.substr(0, 8);
        return value;
    });
}

void setSysParm(const char* code, const char* value) {
    guarded(code, [&] {
        CSYSPARM row;
        readParm(row, code, "S001", "参数不存在，无法设置");
        row.m_PARMVALUE = value;
        const int result = row.updateByPK(CSYSPARM::kValue);
        if (result != zub::eSQLRtnOK) raiseFormatted("2999", "参数[%s]更新失败[%d]", codeText(code).c_str(), result);
    });
}

void setSysParmNoFind(const char* pCode, const CString& strValue) { setSysParm(pCode, strValue); }

void getSysParm4Upd(const char* pCode, CString& strValue) {
    guarded(pCode, [&] {
        CSYSPARM row;
        readParm(row, pCode, "2999", "参数[%s]不存在，无法获取");
        // Take the row lock before taking the value: a second caller waits
        // here until the first one's unit of work ends and then reads the
        // value that one committed, so neither caller's change is lost.
        const int locked = row.startQuery(CSYSPARM::kValue, "CODE=" + entity::sqlQuote(codeText(pCode)) + " FOR UPDATE");
        row.endQuery();
        if (locked == zub::eSQLRtnNotFound) {
            CString text;
            text.Format("参数[%s]不存在，无法获取", codeText(pCode).c_str());
            throw CTranException("2999", text);
        }
        if (locked != zub::eSQLRtnOK) raiseFormatted("2999", "参数[%s]更新失败[%d]", codeText(pCode).c_str(), locked);

        strValue = row.m_PARMVALUE.val().c_str();
        strValue.TrimRight();
        const int result = row.updateByPK(CSYSPARM::kValue);
        if (result != zub::eSQLRtnOK) raiseFormatted("2999", "参数[%s]更新失败[%d]", codeText(pCode).c_str(), result);
    });
}

std::string getCenterNo() { return getSysParm("000"); }
std::string getWorkDate() { return getSysParm("010"); }
std::string getDaySwitchTime() { return getSysParm("015"); }
std::string getReturnReserveTime() { return getSysParm("016"); }
std::string getNetReserveTime() { return getSysParm("017"); }

int getNetNo() { return leadingInt(getSysParm("004")); }
int getMaxNetNo() { return leadingInt(getSysParm("005")); }
int getPreNetNo() { return leadingInt(getSysParm("006")); }
int getHeartbeatTime() { return leadingInt(getSysParm("055")); }
int getMaxHeartbeatTime() { return leadingInt(getSysParm("061")); }

void setNetNo(int netNo) { setSysParm("004", itoa(netNo)); }
void setPreNetNo(int preNetNo) { setSysParm("006", itoa(preNetNo)); }
void setSysState(const CString& strSysState) { setSysParm("012", strSysState); }
void setSysPause(const CString& strSysPause) { setSysParm("210", strSysPause); }
void setWorkDate(const CString& workDate) { setSysParm("010", workDate); }
void setPreWorkDate(const CString& workDate) { setSysParm("011", workDate); }
void setLastNetRecieptFlag(const CString& flag) { setSysParm("019", flag); }
void setLastDayRecieptFlag(const CString& flag) { setSysParm("018", flag); }

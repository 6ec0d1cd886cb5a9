#include "DayEndCommands.h"

#include <cstdio>
#include <cstdlib>

#include "DSF_BATNETSTATUS.h"
#include "DSF_HANDWORK.h"
#include "Database.h"
#include "SystemParameters.h"
#include "zub.h"

namespace {

enum class Layout { Date, DateBank, DateBankA };

// One command row; the steps every writer shares.
int writeCommand(const char* cmdCode, const CString& date, Layout layout, const char* failText) {
    CDSF_HANDWORK row;
    CString param = date;
    if (layout != Layout::Date) {
        CString bank;
        bank.Format(layout == Layout::DateBankA ? "%-14sA" : "%-14s", getSysParm("903").c_str());
        param += bank;
    }
    // The whole serial number: the last six digits alone would repeat and
    // refuse a command every million serial numbers.
    row.m_SEQNO = std::atoi(getSeqNo().c_str());
    row.m_CMDCODE = cmdCode;
    row.m_CMDPARAM = static_cast<const char*>(param);
    row.m_USRCODE = "auto";
    row.m_STATUS = "00";
    row.m_SENDTIME = zub::Datetime::now();
    const int result = row.insert();
    if (result != 0) {
        std::printf("%s", failText);
        std::fflush(stdout);
    }
    return result;
}

} // namespace

int DsfSendTotalInfo(CString strCurWorkdate) {
    return writeCommand("106", strCurWorkdate, Layout::DateBankA, "日终下发代收付汇总对账报文失败");
}

int TCSendTotalInfo(CString strCurWorkdate) {
    return writeCommand("116", strCurWorkdate, Layout::DateBankA, "日终下发特参业务汇总对账报文失败");
}

int TCBankSendTotalInfo(CString strCurWorkdate) {
    return writeCommand("126", strCurWorkdate, Layout::DateBank, "日终下发资金托管行业务汇总对账报文失败");
}

int DsfEntrustPayBack(CString strCurWorkdate) {
    return writeCommand("105", strCurWorkdate, Layout::Date, "日终下发委托付款申请对应回执失败");
}

int DsfCorpFeeChange(CString strCurWorkdate) {
    return writeCommand("103", strCurWorkdate, Layout::DateBank, "日终下发企业费项变更通知报文失败");
}

int CallDsfBatNet(CString strNetDate) {
    const char* date = strNetDate;
    const auto say = [date](const char* format) {
        std::printf(format, date);
        std::fflush(stdout);
    };
    CDSF_BATNETSTATUS status;
    status.setPrimaryKey(date);
    const int found = status.findByPK();
    if (found != 0 && found != 1) {
        say("日期[%s]批量轧差失败");
        return -1;
    }
    if (found == 0 && std::string(status.m_BATNETSTATUS.CStr()).compare(0, 2, "10") == 0) {
        say("日期[%s]批量轧差已成功");
        return 0;
    }
    // A 102 of the date still waiting is the date's batch netting queued: a
    // day end completed again after a cut nets its last session again, and
    // a second 102 beside the first would make Opsdesk net the batches
    // twice. Opsdesk reads the date with its blanks trimmed.
    CDSF_HANDWORK pending;
    const int waiting = pending.startQuery({"SEQNO"}, "CMDCODE='102' AND STATUS='00' AND TRIM(CMDPARAM)=:1", {date});
    pending.endQuery();
    if (waiting != 0 && waiting != 1) {
        say("日期[%s]批量轧差失败");
        return -1;
    }
    if (waiting == 0)
        return 0;
    return writeCommand("102", strNetDate, Layout::Date, "日终(再次触发)批量业务轧差失败");
}

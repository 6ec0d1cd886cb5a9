// The columns every transfer business row -- credits, remittances, debits
// and their free-trade-zone forms -- takes from its message the same way:
// the key, the banks, the parties' accounts and names, the amount (divided by
// 100), currency, kind and bill, the remark, the message id, the netting
// session (as an integer), the times (now) and the first netting and
// settlement states. A recorder adds what its own table and message add
// (the parties' branches, which the types name differently, a purpose, a
// password digest).
#pragma once

#include "CreditValues.h"
#include "cstring.h"
#include "zub.h"

template <class Row, class Msg>
void FillTransferRow(Row& row, const Msg& msg, const CString& strNetNo, const CString& strWorkDate)
{
    row.m_WRKDATE = static_cast<const char*>(strWorkDate);
    row.m_SUBDATE = static_cast<const char*>(msg.m_strWorkDateB);
    row.m_SNODENO = static_cast<const char*>(msg.m_strSenderCode);
    row.m_SNDEQ = static_cast<const char*>(msg.m_strSeqNO);
    row.m_RNODENO = static_cast<const char*>(msg.m_strRecvBnkCode);
    row.m_REVEQ = "";
    row.m_NETNO = DecimalInt(strNetNo);
    row.m_PAYERACC = static_cast<const char*>(msg.m_strPayerAcc);
    row.m_PAYERNAME = static_cast<const char*>(msg.m_strPayerName);
    row.m_RECVACC = static_cast<const char*>(msg.m_strRecvAcc);
    row.m_RECVNAME = static_cast<const char*>(msg.m_strRecvName);
    row.m_MONEY = CentsToMoney(msg.m_strKKAmount);
    row.m_CURTYPE = static_cast<const char*>(msg.m_strCurrencyType);
    row.m_OPRTTYPE = static_cast<const char*>(msg.m_strOperType);
    // The cross-border credits carry no warrant or remark.
    if constexpr (requires { msg.m_strWarType; }) {
        row.m_WARRANTTYPE = static_cast<const char*>(msg.m_strWarType);
        row.m_WARRANTDATE = static_cast<const char*>(msg.m_strWarWrk);
        row.m_WARRANTNO = static_cast<const char*>(msg.m_strWarNo);
        row.m_CONTENT = static_cast<const char*>(msg.m_strRemark);
    }
    row.m_PDTIME = zub::Datetime::now();
    row.m_ASKTIME = zub::Datetime::now();
    row.m_NETSTATE = "01";
    row.m_SETSTATE = "01";
    row.m_PRINTNUM = 0;
    row.m_MSGID = static_cast<const char*>(msg.m_strMsgID);
}

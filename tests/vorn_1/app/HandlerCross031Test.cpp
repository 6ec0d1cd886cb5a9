// The cross-border credit (031) and re-remittance (037) handlers end to end,
// one table of cases for both types and the cases where they differ: the
// business in FTCREDITREMITINFO with its KJTRANSTYPELST row, the answer in
// the receiving bank's name at least 2 seconds after the business was
// recorded, the forward to the bank under test, every refusal of the field
// checks, the header addresses whatever the check switch and the sender,
// a refused business sent again, particulars already on record, a malformed
// text, and a fatal failure that neither drops the message nor keeps its
// rows.

#include <vector>

#include "HandlerCreditFixture.h"
#include "HandlerCrossTexts.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;
// The business rows, then the cross-border rows; an answered row shows
// whether the answer came 2 seconds or more after the business was recorded.
const std::string kRowSql =
    "SELECT concat('FT|', SNODENO, '|', RNODENO, '|', TRANSCODE, '|', PROCSTATE, '|', ERRCODE, '|', ERRDESC, '|', "
    "DNETNO, '|', MONEY, '|', ANSTIME - PDTIME >= interval '2 seconds') FROM FTCREDITREMITINFO "
    "UNION ALL SELECT concat('KJ|', TRANSCODE, '|', SNODENO, '|', SNDEQ) FROM KJTRANSTYPELST ORDER BY 1";
const std::string kReceived = ReceiptLine("099", C, "0001", "已收妥/已转发");
const std::string kAutoOk = "自动应答:业务处理成功";

std::string NoReply(const std::string& type)
{
    return "DELETE FROM AUTOREPLY_SET WHERE TRANSCODE = '" + type + "';";
}
std::string Flag222(const std::string& value)
{
    return "UPDATE SYSPARM SET PARMVALUE = '" + value + "' WHERE CODE = '222';";
}
std::string Kj(const std::string& type, const std::string& from)
{
    return "KJ|" + type + "|" + from + "|123";
}
std::string Ft(const std::string& type, const std::string& from, const std::string& to, const std::string& rest)
{
    return "FT|" + from + "|" + to + "|" + type + "|" + rest;
}

// A refusal of a business from B2 to B3 (checks on by the switch; the body
// may name other banks): the row "10" with "1008", the sender's receipt with
// the refusal's own code.
HandlerCase Refused(const std::string& type, const std::string& name, const std::string& setupSql,
                    const TagOverrides& over, const std::string& code, const std::string& text,
                    const std::string& money = "123.45")
{
    const std::string from = over.count("SBN") ? over.at("SBN") : B2;
    const std::string to = over.count("RBN") ? over.at("RBN") : B3;
    return HandlerCase{
        .name = "Refused" + name,
        .setupSql = setupSql,
        .texts = {CrossText(type, B2, B3, over)},
        .rowSql = kRowSql,
        .rows = Ft(type, from, to, "10|1008|被拒绝-" + text + "|0|" + money + "|") + "\n" + Kj(type, from),
        .queues = {{kQueue02, {ReceiptLine("099", C, code, text)}}},
        .syslog = {type + "|" + code + "|0|[" + B2 + "][123]" + text}};
}

// What 031 and 037 do alike.
std::vector<HandlerCase> CommonCases(const std::string& t)
{
    std::vector<HandlerCase> cases = {
        // The answer in the receiving bank's name comes first, 2 seconds
        // after the business was recorded; the centre's receipt after the
        // commit.
        HandlerCase{.name = "AnsweredOk",
                    .texts = {CrossText(t, B1, B2)},
                    .rowSql = kRowSql,
                    .rows = Ft(t, B1, B2, "00|0000|" + kAutoOk + "|1|123.45|t") + "\n" + Kj(t, B1),
                    .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), kReceived}}},
                    .msgRecord = {t + "|1|" + B1, "099|0|" + C, "099|0|" + B2}},
        HandlerCase{.name = "AnsweredWithAnotherCode",
                    .setupSql = "UPDATE AUTOREPLY_SET SET RETURNCODE = '8001', RETURNINFO = '账户不存在' "
                                "WHERE TRANSCODE = '" + t + "';",
                    .texts = {CrossText(t, B1, B2)},
                    .rowSql = kRowSql,
                    .rows = Ft(t, B1, B2, "10|8001|账户不存在|1|123.45|t") + "\n" + Kj(t, B1),
                    .queues = {{kQueue01, {ReceiptLine("099", B2, "8001", "账户不存在"), kReceived}}},
                    .msgRecord = {t + "|1|" + B1, "099|0|" + C, "099|0|" + B2}},
        // A failed answer update undoes only itself: the business stays
        // received, nobody is told it was answered, the sender keeps its
        // "0001".
        HandlerCase{.name = "FailedAnswerUpdateSendsNoAnswer",
                    .setupSql = UpdatesFail("FTCREDITREMITINFO"),
                    .texts = {CrossText(t, B1, B2)},
                    .rowSql = kRowSql,
                    .rows = Ft(t, B1, B2, "01|||0|123.45|") + "\n" + Kj(t, B1),
                    .queues = {{kQueue01, {kReceived}}},
                    .syslog = {t + "|-1|9|[" + B1 + "][123]更新贷记表失败"},
                    .msgRecord = {t + "|1|" + B1, "099|0|" + C}},
        HandlerCase{.name = "WithoutReplyRowWaits",
                    .setupSql = NoReply(t),
                    .texts = {CrossText(t, B1, B2)},
                    .rowSql = kRowSql,
                    .rows = Ft(t, B1, B2, "01|||0|123.45|") + "\n" + Kj(t, B1),
                    .queues = {{kQueue01, {kReceived}}},
                    .msgRecord = {t + "|1|" + B1, "099|0|" + C}},
        HandlerCase{.name = "ReplyFlagOffWaits",
                    .setupSql = "UPDATE AUTOREPLY_SET SET REPLYFLAG = 'N' WHERE TRANSCODE = '" + t + "';",
                    .texts = {CrossText(t, B1, B2)},
                    .rowSql = kRowSql,
                    .rows = Ft(t, B1, B2, "01|||0|123.45|") + "\n" + Kj(t, B1),
                    .queues = {{kQueue01, {kReceived}}},
                    .msgRecord = {t + "|1|" + B1, "099|0|" + C}},
        // Forwarded even though AUTOREPLY_SET holds "Y" for the type.
        HandlerCase{.name = "ToBankUnderTestForwarded",
                    .texts = {CrossText(t, B2, B1)},
                    .rowSql = kRowSql,
                    .rows = Ft(t, B2, B1, "01|||0|123.45|") + "\n" + Kj(t, B2),
                    .queues = {{kQueue01, {ForwardLine(t, B2, B1)}}, {kQueue02, {kReceived}}},
                    .msgRecord = {t + "|0|" + B2}},
        HandlerCase{.name = "ForwardToBankWithoutQueueFails",
                    .setupSql = "UPDATE BNKINFO SET QUENAME = 'QORNOSUCHQ' WHERE BNKNO = '" + B1 + "';",
                    .texts = {CrossText(t, B2, B1)},
                    .rowSql = kRowSql,
                    .rows = Ft(t, B2, B1, "11|1099|发送失败|0|123.45|") + "\n" + Kj(t, B2),
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "转发报文至接收行出错")}}},
                    // The forward wrote the sequence number back in its 32 digits.
                    .syslog = {t + "|1099|9|[" + B2 + "][" + kSeq32 + "]转发报文至接收行出错"}},
        // The second is answered "1001" and changes nothing, whatever it
        // carries.
        HandlerCase{.name = "DuplicateAnsweredAsSuch",
                    .setupSql = NoReply(t),
                    .texts = {CrossText(t, B2, B3), CrossText(t, B2, B3, {{"32A", "999"}})},
                    .rowSql = kRowSql,
                    .rows = Ft(t, B2, B3, "01|||0|123.45|") + "\n" + Kj(t, B2),
                    .queues = {{kQueue02, {kReceived, ReceiptLine("099", C, "1001", "重票")}}},
                    .syslog = {t + "|1001|0|[" + B2 + "][123]重票"}},
        // A business of another type under the same key is a duplicate too.
        HandlerCase{.name = "DuplicateOfAnotherType",
                    .setupSql = "INSERT INTO FTCREDITREMITINFO (SUBDATE, SNODENO, SNDEQ, TRANSCODE, PROCSTATE) "
                                "VALUES ('20240102', '" + B2 + "', '123', '011', '01');",
                    .texts = {CrossText(t, B2, B3)},
                    .rowSql = kRowSql,
                    .rows = "FT|" + B2 + "||011|01|||||",
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1001", "重票")}}},
                    .syslog = {t + "|1001|0|[" + B2 + "][123]重票"}},
        // A refused business sent again meets its own rows: both inserts are
        // duplicates, each on record as "1001", and the rows stay as the
        // first refusal left them.
        HandlerCase{.name = "RefusedBusinessResent",
                    .texts = {CrossText(t, B2, B3, {{"WD0", "20240101"}}), CrossText(t, B2, B3, {{"WD0", "20240101"}})},
                    .rowSql = kRowSql,
                    .rows = "FT|" + B2 + "|" + B3 + "|" + t + "|10|1008|被拒绝-工作日期不一致--[msg=20240101][sysparm="
                            "20240102]|0|123.45|\nKJ|" + t + "|" + B2 + "|123",
                    .queues = {{kQueue02,
                                {ReceiptLine("099", C, "1002", "工作日期不一致--[msg=20240101][sysparm=20240102]"),
                                 ReceiptLine("099", C, "1002", "工作日期不一致--[msg=20240101][sysparm=20240102]")}}},
                    .syslog = {t + "|1002|0|[" + B2 + "][123]工作日期不一致--[msg=20240101][sysparm=20240102]",
                               t + "|1001|0|[" + B2 + "][123]重票", t + "|1001|0|[" + B2 + "][123]重票",
                               t + "|1002|0|[" + B2 + "][123]工作日期不一致--[msg=20240101][sysparm=20240102]"}},
        // Particulars already on record under the business's key: the
        // business row written before them is rolled back with them, and
        // the business is answered as a duplicate.
        HandlerCase{.name = "ParticularsDuplicateTakesTheBusinessRowAlong",
                    .setupSql = NoReply(t) + "INSERT INTO KJTRANSTYPELST (WRKDATE, SUBDATE, TRANSCODE, SNODENO, SNDEQ, "
                                "PAYERNAME) VALUES ('20240102', '20240102', '" + t + "', '" + B2 + "', '123', '王五');",
                    .texts = {CrossText(t, B2, B3)},
                    .rowSql = kRowSql,
                    .rows = Kj(t, B2),
                    .queues = {{kQueue02, {ReceiptLine("099", C, "1001", "重票")}}},
                    .syslog = {t + "|1001|0|[" + B2 + "][123]重票"}},
        // A text that misses a mandatory tag: the format-error notice to its
        // sender and the parse failure on record; nothing else.
        HandlerCase{.name = "MalformedTextNoticed",
                    .texts = {CrossText(t, B2, B3, {{"51C", "-"}})},
                    .rowSql = kRowSql,
                    .queues = {{kQueue02, {"209|" + C}}},
                    .syslog = {t + "|1501|9|[" + B2 + "][]报文标识号为[MSG00000000000000001][缺少TAG(51C)]"}},
        // A failed read of the netting session before the message is parsed:
        // nothing is kept, the message goes to the exception queue.
        HandlerCase{.name = "FatalFailureQueuesTheMessage",
                    .setupSql = "DELETE FROM SYSPARM WHERE CODE = '004';",
                    .texts = {CrossText(t, B2, B3)},
                    .rowSql = kRowSql,
                    .queues = {{kExptQueue, {ForwardLine(t, B2, B3)}}},
                    .syslog = {t + "|9999|9|[][]捕捉到未知异常"},
                    .exitCode = 1},
        Refused(t, "OtherWorkDate", "", {{"WD0", "20240101"}}, "1002",
                "工作日期不一致--[msg=20240101][sysparm=20240102]"),
        Refused(t, "BusinessCutOff", "UPDATE SYSPARM SET PARMVALUE = '01' WHERE CODE = '012';", {}, "1099",
                "业务截止"),
        Refused(t, "SystemSuspended", "UPDATE SYSPARM SET PARMVALUE = '01' WHERE CODE = '210';", {}, "1051",
                "系统暂停"),
        Refused(t, "NegativeAmount", "", {{"32A", "-100"}}, "1008", "[-100]金额非法(金额必须大于等于零)", "-1.00"),
        Refused(t, "Currency", "", {{"CUN", "USD"}}, "1016", "货币符号非法"),
        Refused(t, "ChargeBearerInLowerCase", "", {{"CBQ", "sha"}}, "1099", "费用承担方式不存在"),
        Refused(t, "PayerBankUnnamed", "", {{"CBA", "-"}, {"CBB", "-"}}, "1099",
                "付款人开户行机构号和付款人开户行名称不能同时为空"),
        Refused(t, "PayeeBankUnnamed", "", {{"CBI", "-"}, {"CBJ", "-"}}, "1099",
                "收款人开户行机构号和收款人开户行名称不能同时为空"),
        Refused(t, "UnregisteredFtPayerAccount", "", {{"AEF", "1141"}}, "1008",
                "自贸区业务付款账号为FT账号或NRA账号时必须先报送至中心"),
        Refused(t, "SenderUnknown", "", {{"SBN", kUnknownBank}}, "1099", "找不到发起行的信息"),
        Refused(t, "ReceiverUnknown", "", {{"RBN", kUnknownBank}}, "1099", "找不到接收行的信息"),
        Refused(t, "SenderNotInForce", "UPDATE BNKINFO SET BNKSTATUS = '01' WHERE BNKNO = '" + B2 + "';", {},
                "1099", "发起行未生效"),
        Refused(t, "SenderNotLoggedIn", "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B2 + "';", {},
                "1041", "发起行未登录"),
        Refused(t, "SenderNotTheSourceAddress", "", {{"SBN", B3}}, "1099", "发起行与源地址不一致"),
        Refused(t, "ReceiverNotInForce", "UPDATE BNKINFO SET BNKSTATUS = '01' WHERE BNKNO = '" + B3 + "';", {},
                "1099", "接收行未生效"),
        Refused(t, "SenderWithoutPrivilege",
                "UPDATE BNKTRANS SET AVAILTAG = '1' WHERE BNKNO = '" + B2 + "' AND TRANSCODE = '" + t + "';", {},
                "1217", "发起清算行不允许发起该业务"),
        Refused(t, "ReceiverWithoutPrivilege",
                "DELETE FROM BNKTRANS WHERE BNKNO = '" + B3 + "' AND TRANSCODE = '" + t + "';", {}, "1218",
                "接收清算行不允许接收该业务"),
    };
    // The switch and the sender decide whether the field checks run; a body
    // whose receiving bank is the bank under test while the header names
    // another bank is refused in every cell, so it never reaches the other
    // bank's queue.
    for (const std::string flag : {"1", "0"})
        for (const std::string& sender : {B1, B2}) {
            HandlerCase c{
                .name = "HeaderDestinationNotTheReceiver" + std::string(flag == "1" ? "ChecksOn" : "ChecksOff") +
                        (sender == B1 ? "FromBankUnderTest" : "FromAnotherBank"),
                .setupSql = Flag222(flag),
                .texts = {CrossText(t, sender, B3, {{"RBN", B1}})},
                .rowSql = kRowSql,
                .rows = Ft(t, sender, B1, "10|1008|被拒绝-接收行与目的地址不一致|0|123.45|") + "\n" + Kj(t, sender),
                .queues = {{sender == B1 ? kQueue01 : kQueue02,
                            {ReceiptLine("099", C, "1099", "接收行与目的地址不一致")}}},
                .syslog = {t + "|1099|0|[" + sender + "][123]接收行与目的地址不一致"}};
            if (sender == B1)
                c.msgRecord = {t + "|1|" + B1, "099|0|" + C};
            cases.push_back(c);
        }
    // Without the checks the header's source must still be the body's sender.
    cases.push_back(HandlerCase{
        .name = "HeaderSourceNotTheSenderChecksOff",
        .setupSql = Flag222("0"),
        .texts = {CrossText(t, B2, B3, {{"SBN", B3}})},
        .rowSql = kRowSql,
        .rows = Ft(t, B3, B3, "10|1008|被拒绝-发起行与源地址不一致|0|123.45|") + "\n" + Kj(t, B3),
        .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "发起行与源地址不一致")}}},
        .syslog = {t + "|1099|0|[" + B2 + "][123]发起行与源地址不一致"}});
    // Without the checks anything else passes.
    cases.push_back(HandlerCase{.name = "NoChecksForAnotherSenderWhileTheSwitchIsOff",
                                .setupSql = Flag222("0") + NoReply(t),
                                .texts = {CrossText(t, B2, B3, {{"CUN", "USD"}, {"CBQ", "xyz"}, {"CEF", "09"}})},
                                .rowSql = kRowSql,
                                .rows = Ft(t, B2, B3, "01|||0|123.45|") + "\n" + Kj(t, B2),
                                .queues = {{kQueue02, {kReceived}}}});
    return cases;
}

std::vector<HandlerCase> Credit031Cases()
{
    std::vector<HandlerCase> cases = CommonCases("031");
    const std::string t = "031";
    cases.push_back(Refused(t, "FtPayeeKindNeedsACounterBusiness", "", {{"AEF", "4111"}}, "1008",
                            "收款人账号为自贸区和NRA账号,必须校验收款人账号"));
    cases.push_back(Refused(t, "CounterBusinessWithoutAccountType", "", {{"CEF", "01"}, {"ACT", "-"}}, "1099",
                            "柜面业务找不到收款人账户类型TAG(ACT)"));
    cases.push_back(Refused(t, "UnknownBusinessKind", "", {{"CEF", "03"}}, "1099", "无法识别的业务类型"));
    cases.push_back(Refused(t, "CounterBusinessToALoggedOutBank",
                            "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B3 + "';"
                            "INSERT INTO NEW_CORPACCT (BANKNO, ACCT, ACCTSTATUS) VALUES ('" + B3 +
                                "', 'FTN6222000033334444', '00');",
                            {{"CEF", "01"}}, "1044", "接收行未登录"));
    // An online business reaches a receiving bank that is not logged in.
    cases.push_back(HandlerCase{.name = "OnlineBusinessToALoggedOutBank",
                                .setupSql = NoReply(t) + "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" +
                                            B3 + "';",
                                .texts = {CrossText(t, B2, B3)},
                                .rowSql = kRowSql,
                                .rows = Ft(t, B2, B3, "01|||0|123.45|") + "\n" + Kj(t, B2),
                                .queues = {{kQueue02, {kReceived}}}});
    return cases;
}

std::vector<HandlerCase> Remit037Cases()
{
    std::vector<HandlerCase> cases = CommonCases("037");
    const std::string t = "037";
    cases.push_back(Refused(t, "CounterBusiness", "", {{"CEF", "01"}}, "1099", "跨境转汇业务的业务种类错误"));
    cases.push_back(Refused(t, "OneCharacterBusinessKind", "", {{"CEF", "2"}}, "1099", "跨境转汇业务的业务种类错误"));
    cases.push_back(Refused(t, "ReceiverNotLoggedIn", "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B3 +
                                                          "';",
                            {}, "1044", "接收行未登录"));
    return cases;
}

class Cross031Test : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Cross031Test, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Credit031, Cross031Test, ::testing::ValuesIn(Credit031Cases()), HandlerCaseName());
INSTANTIATE_TEST_SUITE_P(Remit037, Cross031Test, ::testing::ValuesIn(Remit037Cases()), HandlerCaseName());

// Every column of the cross-border row: the message's particulars, the
// payee-side intermediaries only a 031 carries, charges in currency units
// (absent: 0); the business row's amount 12345 as 123.45.
class CrossRowTest : public CreditCentreTest {};

TEST_F(CrossRowTest, ParticularsOfBothTypes)
{
    Rows(NoReply("031") + NoReply("037"));
    const TagOverrides particulars = {{"CBC", "PMID1"},        {"CBD", "付款中介一"}, {"CBE", "PMID2"},
                                      {"CBF", "付款中介二"},   {"CBH", "付款人地址"}, {"CBK", "RMID1"},
                                      {"CBL", "收款中介一"},   {"CBM", "RMID2"},      {"CBN", "收款中介二"},
                                      {"CBP", "收款人地址"},   {"CBR", "150"},        {"CBU", "客户附言"},
                                      {"CBV", "银行附言"},     {"CBW", "附加域内容"}};
    TagOverrides remit = particulars;
    for (const char* tag : {"CBK", "CBL", "CBM", "CBN"})
        remit.erase(tag);
    remit["CLZ"] = "124";
    Feed({CrossText("031", B2, B3, particulars), CrossText("037", B2, B3, remit)});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Rows("SELECT TRANSCODE, SNDEQ, WRKDATE, SUBDATE, APPEND, STARTDATE, PAYEROPENBKCODE, PAYEROPENBKNAME, "
                   "PAYERINTERMEDIARY1, PAYERINTERMEDIARYNAME1, PAYERINTERMEDIARY2, PAYERINTERMEDIARYNAME2, "
                   "PAYERNAME, PAYERADDRESS, RECVOPENBKCODE, RECVOPENBKNAME, RECVINTERMEDIARY1, "
                   "RECVINTERMEDIARYNAME1, RECVINTERMEDIARY2, RECVINTERMEDIARYNAME2, RECVNAME, RECVADDRESS, "
                   "PAYSTYLE, SENDCHARGE, RECVCHARGE, OPERTYPECODE, CUSTOMERREMARK, BANKREMARK "
                   "FROM KJTRANSTYPELST ORDER BY TRANSCODE"),
              "031|123|20240102|20240102|附加域内容|20240102|PAYERBANK01|付款人开户行|PMID1|付款中介一|PMID2|"
              "付款中介二|张三|付款人地址|PAYEEBANK02|收款人开户行|RMID1|收款中介一|RMID2|收款中介二|李四|收款人地址|"
              "SHA|1.50|0.00|121010|客户附言|银行附言\n"
              "037|124|20240102|20240102|附加域内容|20240102|PAYERBANK01|付款人开户行|PMID1|付款中介一|PMID2|"
              "付款中介二|张三|付款人地址|PAYEEBANK02|收款人开户行|||||李四|收款人地址|"
              "SHA|1.50|0.00|121010|客户附言|银行附言");
    EXPECT_EQ(Rows("SELECT TRANSCODE, SNDEQ, WRKDATE, SUBDATE, RNODENO, REVEQ, NETNO, DNETNO, PAYEROPENBKCODE, "
                   "PAYERACC, PAYERNAME, RECVOPENBKCODE, RECVOPENBKNAME, RECVACC, RECVNAME, MONEY, CURTYPE, "
                   "OPRTTYPE, PURPOSE, WARRANTTYPE, CONTENT, PROCSTATE, NETSTATE, SETSTATE, PRINTNUM, MSGID, MFLOW, "
                   "SENDMAC, PDTIME IS NOT NULL, ANSTIME FROM FTCREDITREMITINFO ORDER BY TRANSCODE"),
              "031|123|20240102|20240102|" + B3 + "||1|0|PAYERBANK01|FTN6222000011112222|张三|PAYEEBANK02|"
              "收款人开户行|FTN6222000033334444|李四|123.45|CNY|02|1|||01|01|01|0|MSG00000000000000001|4141||t|\n"
              "037|124|20240102|20240102|" + B3 + "||1|0|PAYERBANK01|FTN6222000011112222|张三|PAYEEBANK02|"
              "收款人开户行|FTN6222000033334444|李四|123.45|CNY|02|1|||01|01|01|0|MSG00000000000000001|4141||t|");
}

// With the signature switch on, the signature input is composed and shown,
// nothing verified or signed: seven items for 031, eight for 037 (the
// payee's bank code among them, an empty one adding nothing).
TEST_F(CrossRowTest, SignatureInputShownWhenSwitchedOn)
{
    vorn::test::writeFile(centre->configFile(), vorn::test::readFile(centre->configFile()) + "SjlEnable=1\n");
    centre->loadConfig();
    Rows(NoReply("031") + NoReply("037"));
    Feed({CrossText("031", B2, B3), CrossText("037", B2, B3, {{"CLZ", "124"}, {"CBI", "-"}, {"32A", "1234"}})});
    ASSERT_FALSE(HasFatalFailure());
    const std::string trace = TraceLog();
    const std::string head = "Mac[0][20240102|" + B2 + "|";
    for (const std::string& line :
         {head + "00000000000000000000000000000123|FTN6222000011112222|" + B3 +
              "|FTN6222000033334444|CNY123.45|][SIGNATURE0001][0]",
          head + "00000000000000000000000000000124|FTN6222000011112222|" + B3 +
              "|FTN6222000033334444|CNY12.34|][SIGNATURE0001][0]",
          std::string("不进行核押(核签)！"), std::string("不进行加押(加签)！")})
        EXPECT_NE(std::string::npos, trace.find(line)) << line;
    EXPECT_EQ(Rows("SELECT TRANSCODE, PROCSTATE, SENDMAC, RECVMAC FROM FTCREDITREMITINFO ORDER BY 1"),
              "031|01||\n037|01||");
}

} // namespace
} // namespace credit_test

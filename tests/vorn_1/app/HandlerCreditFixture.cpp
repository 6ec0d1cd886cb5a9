/*
 * Runs handler cases against a live Inbounder process and compares what it leaves behind with what
 * the case expects. SetUp starts the process on a fresh centre; RunCase then applies the case's
 * SQL, feeds its messages, and reads the process state, the tables and the queues. Queue messages
 * are reduced to short lines by Summary, and ReceiptLine and ForwardLine build expected lines in
 * the same layout, so the two sides must change together.
 */
#include "HandlerCreditFixture.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <unistd.h>

namespace credit_test {

using vorn::test::CentreWork;

// Gives the first value stored under the tag, unescaped and without trailing blanks. An absent tag
// and a blank value both give an empty string, so a comparison cannot tell them apart.
std::string TagValue(const std::string& text, const std::string& tag)
{
    const std::string key = ":" + tag + ":";
    const size_t start = text.find(key);
    if (start == std::string::npos)
        return "";
    const size_t from = start + key.size();
    // A GBK trail byte is never ':' or '}', so the value ends at the next one.
    size_t end = text.find_first_of(":}", from);
    if (end == std::string::npos)
        end = text.size();
    // The codec writes a ':', '%', '{' or '}' inside a value as "%3A",
    // "%25", "%7B" or "%7D".
    const std::map<std::string, char> kEscapes = {{"3A", ':'}, {"25", '%'}, {"7B", '{'}, {"7D", '}'}};
    std::string value;
    for (size_t i = from; i < end; ++i) {
        // One pass from left to right, so a decoded '%' is not read again: "%253A" becomes "%3A",
        // not ":". An unknown or cut-off escape stays as it is.
        if (text[i] == '%' && i + 2 < end) {
            if (auto it = kEscapes.find(text.substr(i + 1, 2)); it != kEscapes.end()) {
                value += it->second;
                i += 2;
                continue;
            }
        }
        value += text[i];
    }
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    return value;
}

std::string Summary(const std::string& text)
{
    // The type sits at offset 11. A shorter text stands whole as its own type, which also keeps
    // substr from throwing.
    const std::string type = text.size() >= 14 ? text.substr(11, 3) : text;
    if (type == "009" || type == "099")
        return type + "|" + TagValue(text, "SBN") + "|" + TagValue(text, "C42") + "|" + TagValue(text, "72A");
    if (type == "209")
        return type + "|" + TagValue(text, "SBN");
    // The centre's answers and the relayed service messages.
    const std::map<std::string, std::vector<const char*>> kServiceTags = {
        {"999", {"02B", "RBN", "C42", "72A"}}, {"202", {"SBN", "RBN", "MSG"}},
        {"102", {"C42", "RBN", "BNT", "50A"}}, {"208", {"QST", "OST", "C42", "72A"}},
        {"502", {"RBN", "C42", "OWD", "CRN"}}, {"504", {"RBN", "C42"}}};
    if (auto it = kServiceTags.find(type); it != kServiceTags.end()) {
        std::string line = type;
        for (const char* tag : it->second)
            line += "|" + TagValue(text, tag);
        return line;
    }
    return type + "|" + TagValue(text, "SBN") + "|" + TagValue(text, "RBN") + "|" + TagValue(text, "CLZ");
}

// The trigger fires per row, so inserts still succeed. The function name is fixed, so use this
// once per database, and end any SQL put before it with a semicolon.
std::string UpdatesFail(const std::string& table)
{
    return "CREATE FUNCTION no_update() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no update'; "
           "END $$; CREATE TRIGGER no_update BEFORE UPDATE ON " + table +
           " FOR EACH ROW EXECUTE FUNCTION no_update();";
}

std::string ReceiptLine(const std::string& type, const std::string& from, const std::string& code,
                        const std::string& text)
{
    return type + "|" + from + "|" + code + "|" + text;
}

std::string ForwardLine(const std::string& type, const std::string& from, const std::string& to)
{
    return type + "|" + from + "|" + to + "|00000000000000000000000000000123";
}

void CreditCentreTest::SetUp()
{
    centre = std::make_unique<CentreWork>();
    centre->loadConfig();
    inbounder.start("Inbounder", {CentreWork::kRecvQueue}, centre->env(), centre->path(), false);
}

void CreditCentreTest::TraceStatements()
{
    // A process gets its environment when it starts, so tracing needs a restart.
    inbounder.stop();
    vorn::test::Env env = centre->env();
    env["ZUB_SQL_TRACE"] = centre->file("statements.trace");
    inbounder.start("Inbounder", {CentreWork::kRecvQueue}, env, centre->path(), false);
}

void CreditCentreTest::TearDown()
{
    if (inbounder.running())
        inbounder.stop();
    // A debugging aid: CREDIT_TEST_TRACE=1 shows what Inbounder traced.
    if (const char* show = std::getenv("CREDIT_TEST_TRACE"); show && *show == '1')
        std::cout << TraceLog() << inbounder.out();
}

void CreditCentreTest::Feed(const std::vector<std::string>& texts, double timeoutSec)
{
    for (const std::string& text : texts)
        centre->put(CentreWork::kRecvQueue, text);
    // Inbounder takes one message at a time: once it has taken a message put
    // after the others, every one before it is handled. Type 752 is ignored
    // and, from a bank other than the bank under test, not recorded.
    centre->put(CentreWork::kRecvQueue, vorn::test::MessageText("752", vorn::test::kSecondBank,
                                                                vorn::test::kCentreNo, ""));
    // A process that has ended also counts as done, so cases expecting an exit do not wait for the
    // timeout.
    const bool done = vorn::test::waitFor(
        [this] { return !inbounder.running() || centre->depth(CentreWork::kRecvQueue) == 0; }, timeoutSec, 100);
    ASSERT_TRUE(done) << "Inbounder did not take the messages\n" << inbounder.err();
}

// Empties the queue, so a second call finds nothing. Entries of raw match the returned lines by
// position if raw was empty.
std::vector<std::string> CreditCentreTest::Drain(const std::string& queue, std::vector<std::string>* raw)
{
    std::vector<std::string> out;
    for (;;) {
        vorn::test::MqMessage m = centre->get(queue);
        if (!m.got)
            break;
        out.push_back(Summary(m.text));
        if (raw)
            raw->push_back(m.text);
    }
    return out;
}

QueueContents CreditCentreTest::DrainAll()
{
    QueueContents all;
    for (const char* q : {kQueue01, kQueue02, kQueue03, kExptQueue}) {
        // Empty queues are left out; a case names just the queues that hold messages, and a
        // message on another one fails it.
        std::vector<std::string> got = Drain(q);
        if (!got.empty())
            all[q] = got;
    }
    return all;
}

namespace {

// Empty text gives no lines, which equals an omitted syslog or msgRecord, and a final newline adds
// no empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

} // namespace

void CreditCentreTest::RunCase(const HandlerCase& c)
{
    if (!c.setupSql.empty())
        Rows(c.setupSql);
    Feed(c.texts);
    // A fatal assertion in Feed leaves only Feed, so RunCase has to stop itself here.
    if (HasFatalFailure())
        return;
    // Here -2 stands for a process that must still be running; other values are compared with its
    // exit code.
    if (c.exitCode == -2) {
        EXPECT_TRUE(InbounderRuns()) << inbounder.err();
    } else {
        EXPECT_EQ(InbounderExit(), c.exitCode);
    }
    EXPECT_EQ(Rows(c.rowSql), c.rows);
    EXPECT_EQ(DrainAll(), c.queues);
    // Log rows are compared in order of writing, with ctid separating equal times.
    EXPECT_EQ(Lines(Rows("SELECT PRONAME, LOGCODE, LOGTYPE, LOGNOTE FROM SYSLOG ORDER BY RECDTIME, ctid")), c.syslog);
    // Both sides are sorted, so a case may list these rows in any order, but repeated rows still
    // count.
    std::vector<std::string> msgRecord = c.msgRecord;
    std::sort(msgRecord.begin(), msgRecord.end());
    EXPECT_EQ(Lines(Rows("SELECT QORCODE, RSFLAG, SENDSAPBANK FROM MESSAGE_RECORD ORDER BY 1, 2, 3")), msgRecord);
}

void PrintTo(const HandlerCase& c, std::ostream* os)
{
    *os << c.name;
}

int CreditCentreTest::InbounderExit()
{
    return inbounder.wait(30).exitCode;
}

} // namespace credit_test

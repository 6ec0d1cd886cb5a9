// The fixture of the credit handlers' integration tests: a centre work folder
// (seeded database, queue manager with every bank's queue, configuration in
// this test's IPC namespace) and Inbounder running on it as a process; the
// test feeds it through the receive queue with mqadmin and reads what it
// left: the messages on every bank's queue, and rows.
//
//   Feed({text});            // handled completely when it returns
//   Drain(kBank01Queue)      // {"009|99900000000000|0001|已收妥/已转发", ...}
//   Rows("SELECT ...")       // "a|b\nc|d"
#pragma once

#include <gtest/gtest.h>

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vorn_test/CentreFixture.h"

namespace credit_test {

constexpr const char* kQueue01 = "QORBNK01Q";  // the bank under test
constexpr const char* kQueue02 = "QORBNK02Q";  // the second bank
constexpr const char* kQueue03 = "QORBNK03Q";  // the third bank
constexpr const char* kExptQueue = "QOREXPTQUE";
// A bank the centre does not know (no BNKINFO row, so no queue).
constexpr const char* kUnknownBank = "10510000000005";

// The value of tag `tag` in a message text ("" when absent), trailing
// blanks removed.
std::string TagValue(const std::string& text, const std::string& tag);
// A message in a line: "type|SBN|C42|72A" for receipts (009, 099),
// "209|SBN" for free-format messages; the centre's answers and the relayed
// service messages by their telling tags: "999|02B|RBN|C42|72A",
// "202|SBN|RBN|MSG", "102|C42|RBN|BNT|50A", "208|QST|OST|C42|72A",
// "502|RBN|C42|OWD|CRN", "504|RBN|C42"; "type|SBN|RBN|CLZ" for every other
// type.
std::string Summary(const std::string& text);

// SQL that makes every update of `table` fail (a trigger raising an error),
// for the cases whose state update must fail.
std::string UpdatesFail(const std::string& table);

// The summaries of a receipt (009 or 099) and of a forwarded business.
std::string ReceiptLine(const std::string& type, const std::string& from, const std::string& code,
                        const std::string& text);
std::string ForwardLine(const std::string& type, const std::string& from, const std::string& to);

// Messages every queue holds, by queue name (only queues that hold some).
using QueueContents = std::map<std::string, std::vector<std::string>>;

// One case of a handler's table: what the centre is given and what it must
// leave behind.
struct HandlerCase {
    std::string name{};                    // the test's name
    std::string setupSql{};                // run before the texts are fed
    std::vector<std::string> texts{};      // fed in this order
    std::string rowSql{};                  // the business rows, one line each
    std::string rows{};                    // ... as they must read
    QueueContents queues{};                // every message sent, by queue
    std::vector<std::string> syslog{};     // SYSLOG: PRONAME|LOGCODE|LOGTYPE|LOGNOTE
    std::vector<std::string> msgRecord{};  // MESSAGE_RECORD: QORCODE|RSFLAG|SENDSAPBANK, sorted
    int exitCode = -2;                     // Inbounder's exit status; -2: still running
};

void PrintTo(const HandlerCase& c, std::ostream* os);

// The name of a case's test.
struct HandlerCaseName {
    std::string operator()(const ::testing::TestParamInfo<HandlerCase>& info) const { return info.param.name; }
};

class CreditCentreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the texts on the receive queue and returns when Inbounder has
    // handled all of them, or has ended.
    void Feed(const std::vector<std::string>& texts, double timeoutSec = 60);
    // Takes every message off a queue, summarised, in order; with `raw` also
    // their whole texts.
    std::vector<std::string> Drain(const std::string& queue, std::vector<std::string>* raw = nullptr);
    // The contents of the bank queues and the exception queue.
    QueueContents DrainAll();
    std::string Rows(const std::string& sql) { return centre->db().psql(sql); }
    // Whether Inbounder still runs; its exit status once it ended.
    bool InbounderRuns() { return inbounder.running(); }
    int InbounderExit();
    // Inbounder's trace log.
    std::string TraceLog() { return centre->logText("Inbounder"); }
    // Restarts Inbounder with the data-access layer's statement trace on;
    // StatementTrace() is what it traced since.
    void TraceStatements();
    std::string StatementTrace() { return vorn::test::readFile(centre->file("statements.trace")); }

    // Feeds a case and checks everything it names.
    void RunCase(const HandlerCase& c);

    std::unique_ptr<vorn::test::CentreWork> centre;
    vorn::test::BackgroundProcess inbounder;
};

} // namespace credit_test

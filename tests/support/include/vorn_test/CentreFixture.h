// A centre work folder for one test, in a few lines:
//
//   CentreWork centre;                 // folder, database, queues, config
//   centre.loadConfig();               // cfgload into this IPC namespace
//   BackgroundProcess inb; inb.start("Inbounder", {centre.kRecvQueue}, centre.env(), centre.path(), false);
//   centre.put(centre.kRecvQueue, text);
//   centre.get("QORBNK01Q", 10);       // what the centre sent
//
// It holds a WorkDir, a seeded TestDatabase, a queue manager under
// <work>/mq with the receive queue, the exception queue "QOREXPTQUE" and
// every queue named by the seeded banks (BNKINFO.QUENAME, FILEQUENQME) and
// special participants (DSF_PARTINFO.RTRANSQUENAME, RTRANSFILEQUENAME), the
// log / message / body / detail / scratch folders, and the configuration
// file for cfgload (queue manager, database, user and password, levels,
// MaxBackoutCount, MsgProg=614 QOR0614).
//
// Constructing it sets PGCLIENTENCODING=GBK in the test's environment, so
// psql exchanges GBK text with the test, as the programs do.
//
// env() is what a program of the centre needs (MQ_ROOT, QORS*PATH, the
// database's libpq variables, PATH with the build's bin folder first,
// EXTPROG_LOG); applyEnv() puts the same into the test's own environment for
// library-level tests that run in-process. Tests run in a private IPC
// namespace, so loadConfig() fills a segment only this test sees; start the
// programs with privateIpc=false so they see it too.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vorn_test/support.h"

namespace vorn::test {

struct MqMessage {
    bool got = false;       // false when none came (mqadmin status 2)
    std::string text;       // the text
    std::string file;       // the attached file's bytes, when one came
};

// A whole message text: the 142-character header (initiator 'B', the type,
// sender, receiver, out-form, identifier, work date, priority '9'), the tag
// block "{2:" + tags + "}" (tags written ":NAME:VALUE..."), and a tail of
// 32 blanks; the length field filled.
std::string MessageText(const std::string& type, const std::string& sender, const std::string& receiver,
                        const std::string& tags, const std::string& msgId = "MSG00000000000000001",
                        const std::string& workDate = "20240102", char outForm = ' ');

// The seeded banks and centre.
constexpr const char* kCentreNo = "99900000000000";
constexpr const char* kBankUnderTest = "10210000000001";
constexpr const char* kSecondBank = "10310000000002";
constexpr const char* kThirdBank = "10410000000003";

// SQL that writes `character` (an SQL expression: "chr(128512)", which has
// no GBK form, or its control "chr(20013)") into every column of the
// parameter and bank rows that a person edits and no program's work reads:
// each parameter's name, editor and remark, each bank's names, address,
// contact, telephone, e-mail and note. Run through the fixture's psql, so
// the character is made on the server.
std::string PersonsColumnsSql(const std::string& character);

class CentreWork {
public:
    static constexpr const char* kQmgr = "QMCENTRE";
    static constexpr const char* kRecvQueue = "QORRECVQ";
    static constexpr const char* kExptQueue = "QOREXPTQUE";

    // Extra configuration lines may be given (FIELD=VALUE, MsgProg=...);
    // they override the defaults.
    explicit CentreWork(const std::map<std::string, std::string>& configOverrides = {});

    const std::string& path() const { return work_.path(); }
    std::string file(const std::string& name) const { return work_.file(name); }
    TestDatabase& db() { return db_; }
    const std::string& configFile() const { return configFile_; }
    std::string logDir() const { return work_.file("log"); }
    std::string extprogLog() const { return work_.file("log/extprog.log"); }

    Env env() const;
    void applyEnv() const;
    // cfgload of the configuration file in the test's IPC namespace; throws
    // when it fails.
    void loadConfig() const;

    // mqadmin, in the work folder's MQ_ROOT.
    ProcResult mqadmin(const std::vector<std::string>& args) const;
    void defineQueue(const std::string& queue) const;
    void put(const std::string& queue, const std::string& text, const std::string& attachFile = "",
             const std::string& msgId = "") const;
    MqMessage get(const std::string& queue, double waitSec = 0) const;
    int depth(const std::string& queue) const;

    // The content of every file under log/ whose name begins with prefix
    // (in the day folders), joined.
    std::string logText(const std::string& prefix) const;

private:
    WorkDir work_;
    TestDatabase db_;
    std::string configFile_;
};

} // namespace vorn::test

/*
 * Builds a test centre on disk and drives its queues by running mqadmin as a child process. The
 * constructor makes the folders, writes the configuration file, creates the queue manager and then
 * defines the queues that the seeded rows name, so a failed setup throws before a test body runs.
 * Programs find this centre through the variables env() gives, and the configuration reaches
 * shared memory only when loadConfig() is called. put() and get() pass message text and
 * attachments through fixed file names in tmp, so calls on one object must not overlap.
 */
#include "vorn_test/CentreFixture.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace vorn::test {

namespace {

// Blank lines are dropped, so the empty output of a query without rows gives an empty list and not
// one empty name.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            out.push_back(line);
    return out;
}

// Every queue name the seeded reference rows hold (a table that does not
// exist yet names none).
std::set<std::string> SeededQueues(const TestDatabase& db)
{
    std::set<std::string> queues;
    const char* const kQueries[] = {
        "SELECT QUENAME FROM BNKINFO WHERE QUENAME IS NOT NULL UNION "
        "SELECT FILEQUENQME FROM BNKINFO WHERE FILEQUENQME IS NOT NULL",
        "SELECT RTRANSQUENAME FROM DSF_PARTINFO WHERE RTRANSQUENAME IS NOT NULL UNION "
        "SELECT RTRANSFILEQUENAME FROM DSF_PARTINFO WHERE RTRANSFILEQUENAME IS NOT NULL",
        "SELECT FILEQUENAME FROM FTBNKMQINFO WHERE FILEQUENAME IS NOT NULL",
    };
    for (const char* sql : kQueries) {
        // Each query has its own try, so a missing table loses only its own names and the later
        // queries still run. The set merges a name that several tables hold, so it is defined
        // once.
        try {
            for (const std::string& q : Lines(db.psql(sql)))
                queues.insert(q);
        } catch (const std::exception&) {
        }
    }
    return queues;
}

// Walks the tree depth first. The prefix is tested on files only, so day folders are entered
// whatever their name. What cannot be opened or read by stat is passed over, and files come in the
// order readdir gives, which is not sorted.
void CollectFiles(const std::string& dir, const std::string& prefix, std::vector<std::string>& out)
{
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string full = dir + "/" + name;
        struct stat st {};
        if (stat(full.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            CollectFiles(full, prefix, out);
        else if (name.compare(0, prefix.size(), prefix) == 0)
            out.push_back(full);
    }
    closedir(d);
}

// Cuts or pads with blanks to exactly width bytes, which keeps later header fields at their
// offsets: width 3 turns "ABCDE" into "ABC" and "A" into "A" with two blanks.
std::string Field(const std::string& value, size_t width)
{
    std::string v = value.substr(0, width);
    v.resize(width, ' ');
    return v;
}

} // namespace

std::string PersonsColumnsSql(const std::string& character)
{
    // Builds one assignment, such as NAME = 'N' || chr(20013). The character goes in unquoted
    // because it is an expression for the server to evaluate; the updates have no WHERE, so they
    // touch every row.
    const auto with = [&](const char* column, const char* lead) {
        return std::string(column) + " = '" + lead + "' || " + character;
    };
    return "UPDATE SYSPARM SET " + with("NAME", "N") + ", " + with("UPDATEDBY", "U") + ", " +
           with("REMARK", "note ") + "; UPDATE BNKINFO SET " + with("BNKNAME", "B") + ", " + with("PBNKNAME", "P") +
           ", " + with("BNKADDR", "A") + ", " + with("TPERSON", "T") + ", " + with("TELNO", "T") + ", " +
           with("EMAILADDR", "E") + ", " + with("NOTE", "N");
}

std::string MessageText(const std::string& type, const std::string& sender, const std::string& receiver,
                        const std::string& tags, const std::string& msgId, const std::string& workDate,
                        char outForm)
{
    std::string header = "{1: 000000B" + Field(type, 3) + "    " + Field(sender, 14) + Field(receiver, 14) +
                         " " + std::string(1, outForm) + Field(msgId, 20) + Field("", 20) + Field(workDate, 8) +
                         Field(workDate + "120000", 14) + Field("", 4) + Field("", 6) + "9" + Field("", 20) + "}";
    // The length counts the whole text, its own six digits included: 142 for the header, 4 around
    // the tags and 36 for the tail, so 10 bytes of tags give "000192". The digits overwrite the
    // six zeros at offset 4, which leaves the counted size unchanged.
    std::string text = header + "{2:" + tags + "}" + "{C:" + std::string(32, ' ') + "}";
    char len[8];
    std::snprintf(len, sizeof len, "%06zu", text.size());
    text.replace(4, 6, len);
    return text;
}

CentreWork::CentreWork(const std::map<std::string, std::string>& configOverrides)
{
    // psql speaks GBK with the test, as the programs do with the database,
    // so rows compare with the tests' literals.
    setenv("PGCLIENTENCODING", "GBK", 1);
    for (const char* dir : {"mq", "log", "msg", "body", "detail", "tmp"})
        work_.mkdir(dir);

    std::map<std::string, std::string> config = {
        {"SysName", "QORS"},
        {"MQMgrName", kQmgr},
        {"DBname", db_.name()},
        {"UserId", "qors"},
        {"PassWD", "qors"},
        {"MaxBackoutCount", "3"},
        {"TraceLevel", "9"},
        {"LogLevel", "9"},
        {"BigMsgPath", work_.file("msg")},
    };
    // An override replaces the default of the same key, and a new key becomes an extra line.
    for (const auto& kv : configOverrides)
        config[kv.first] = kv.second;
    std::string text;
    for (const auto& kv : config)
        if (kv.first != "MsgProg")
            text += kv.first + "=" + kv.second + "\n";
    // MsgProg is held back from the loop above and written last; an override replaces the default
    // entry instead of adding a second one.
    auto prog = config.find("MsgProg");
    text += "MsgProg=" + (prog != config.end() ? prog->second : std::string("614 QOR0614")) + "\n";
    configFile_ = work_.file("centre.cfg");
    writeFile(configFile_, text);

    ProcResult r = mqadmin({"create", kQmgr});
    if (r.exitCode != 0)
        throw std::runtime_error("mqadmin create: " + r.err);
    std::set<std::string> queues = SeededQueues(db_);
    queues.insert(kRecvQueue);
    queues.insert(kExptQueue);
    for (const std::string& q : queues)
        defineQueue(q);
}

// Starts from the database's own variables and adds the centre's. Without VORN_BIN_DIR the current
// folder leads PATH.
Env CentreWork::env() const
{
    Env e = db_.env();
    e["MQ_ROOT"] = work_.file("mq");
    e["QORSLOGPATH"] = work_.file("log");
    e["QORSMSGPATH"] = work_.file("msg");
    e["QORSBODYPATH"] = work_.file("body");
    e["QORSDETAILPATH"] = work_.file("detail");
    e["QORSTMPPATH"] = work_.file("tmp");
    e["EXTPROG_LOG"] = extprogLog();
    const char* bin = std::getenv("VORN_BIN_DIR");
    const char* path = std::getenv("PATH");
    e["PATH"] = std::string(bin ? bin : ".") + ":" + (path ? path : "/usr/bin:/bin");
    return e;
}

// Overwrites the test process's variables and does not restore them, so they outlast this object
// unless the test unsets them.
void CentreWork::applyEnv() const
{
    for (const auto& kv : env())
        setenv(kv.first.c_str(), kv.second.c_str(), 1);
}

void CentreWork::loadConfig() const
{
    // The child must share the test's IPC namespace: a segment made in a private one would be gone
    // once cfgload ended.
    ProcResult r = runProgramSameIpc("cfgload", {configFile_}, env());
    if (r.exitCode != 0)
        throw std::runtime_error("cfgload failed: " + r.out + r.err);
}

ProcResult CentreWork::mqadmin(const std::vector<std::string>& args) const
{
    return runProgram("mqadmin", args, {{"MQ_ROOT", work_.file("mq")}}, 60);
}

void CentreWork::defineQueue(const std::string& queue) const
{
    ProcResult r = mqadmin({"define", kQmgr, queue});
    if (r.exitCode != 0)
        throw std::runtime_error("mqadmin define " + queue + ": " + r.err);
}

void CentreWork::put(const std::string& queue, const std::string& text, const std::string& attachFile,
                     const std::string& msgId) const
{
    // The text travels through a file: it may hold any byte.
    const std::string textFile = work_.file("tmp/put.txt");
    writeFile(textFile, text);
    std::vector<std::string> args = {"put", kQmgr, queue};
    if (!msgId.empty()) {
        args.push_back("--msgid");
        args.push_back(msgId);
    }
    if (!attachFile.empty()) {
        args.push_back("--attach");
        args.push_back(attachFile);
    }
    args.push_back("--file");
    args.push_back(textFile);
    ProcResult r = mqadmin(args);
    if (r.exitCode != 0)
        throw std::runtime_error("mqadmin put " + queue + ": " + r.err);
}

MqMessage CentreWork::get(const std::string& queue, double waitSec) const
{
    const std::string attachOut = work_.file("tmp/got.attach");
    // Removes the attachment of an earlier get, which would otherwise be returned as this
    // message's file.
    std::remove(attachOut.c_str());
    std::vector<std::string> args = {"get", kQmgr, queue, "--attach-out", attachOut};
    if (waitSec > 0) {
        args.push_back("--wait");
        // Rounds up to whole seconds, so a short wait does not become zero: 0.2 gives 1, 2.0 gives
        // 2 and 2.5 gives 3.
        args.push_back(std::to_string(static_cast<int>(waitSec + 0.999)));
    }
    // Called directly and not through mqadmin(), whose fixed 60 seconds could end a long wait;
    // here the limit grows with the wait.
    ProcResult r = runProgram("mqadmin", args, {{"MQ_ROOT", work_.file("mq")}}, waitSec + 60);
    MqMessage m;
    // Any nonzero exit comes back as no message, without a throw, unlike put().
    if (r.exitCode != 0)
        return m;
    m.got = true;
    m.text = r.out;
    struct stat st {};
    if (stat(attachOut.c_str(), &st) == 0)
        m.file = readFile(attachOut);
    return m;
}

// Returns -1 when mqadmin fails, which keeps a failure apart from an empty queue's 0.
int CentreWork::depth(const std::string& queue) const
{
    ProcResult r = mqadmin({"depth", kQmgr, queue});
    return r.exitCode == 0 ? std::atoi(r.out.c_str()) : -1;
}

// Files are joined in directory order with nothing between them, so search the result for text and
// do not rely on the order across files.
std::string CentreWork::logText(const std::string& prefix) const
{
    std::vector<std::string> files;
    CollectFiles(work_.file("log"), prefix, files);
    std::string all;
    for (const std::string& f : files)
        all += readFile(f);
    return all;
}

} // namespace vorn::test

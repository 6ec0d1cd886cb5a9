#include "BenchCentre.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "BenchProcs.h"

namespace bench {

const char* const kQmgr = "QMCENTRE";
const char* const kRecvQueue = "QORRECVQ";
const char* const kExceptionQueue = "QOREXPTQUE";
const char* const kSenderQueue = "QORBNK02Q";
const char* const kReceiverQueue = "QORBNK03Q";
const char* const kSender = "10310000000002";
const char* const kReceiver = "10410000000003";

namespace {

std::string Field(const std::string& value, size_t width)
{
    std::string v = value.substr(0, width);
    v.resize(width, ' ');
    return v;
}

} // namespace

void SetUpCentre(const Centre& c, const std::vector<std::string>& extraQueues)
{
    for (const char* dir : {"mq", "log", "msg", "body", "detail", "tmp"})
        mkdir((c.work + "/" + dir).c_str(), 0700);
    setenv("MQ_ROOT", (c.work + "/mq").c_str(), 1);
    setenv("QORSLOGPATH", (c.work + "/log").c_str(), 1);
    setenv("QORSMSGPATH", (c.work + "/msg").c_str(), 1);
    setenv("QORSBODYPATH", (c.work + "/body").c_str(), 1);
    setenv("QORSDETAILPATH", (c.work + "/detail").c_str(), 1);
    setenv("QORSTMPPATH", (c.work + "/tmp").c_str(), 1);
    const std::string path = c.bin + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    setenv("PATH", path.c_str(), 1);

    Run(c, "mqadmin", {"create", kQmgr});
    std::vector<std::string> queues = {kRecvQueue, kExceptionQueue, "QORBNK01Q", kSenderQueue, kReceiverQueue};
    queues.insert(queues.end(), extraQueues.begin(), extraQueues.end());
    for (const std::string& q : queues)
        Run(c, "mqadmin", {"define", kQmgr, q, "--maxdepth", "1000000"});

    const std::string cfg = c.work + "/centre.cfg";
    FILE* f = fopen(cfg.c_str(), "w");
    if (!f)
        Fail("cannot write " + cfg);
    fprintf(f, "SysName=QORS\nMQMgrName=%s\nDBname=%s\nUserId=qors\nPassWD=qors\nMaxBackoutCount=3\n"
               "TraceLevel=%d\nLogLevel=%d\nBigMsgPath=%s/msg\nMsgProg=614 QOR0614\n",
            kQmgr, c.db.c_str(), c.trace, c.trace, c.work.c_str());
    fclose(f);
    Run(c, "cfgload", {cfg});
    SetErrorLog(c.work + "/mq/" + kQmgr + "/errors.log");
}

std::string MessageText(const std::string& type, const std::string& sender, const std::string& receiver,
                        const std::string& tags, const std::string& msgId)
{
    std::string text = "{1: 000000B" + Field(type, 3) + "    " + Field(sender, 14) + Field(receiver, 14) + "  " +
                       Field(msgId, 20) + Field("", 20) + "20240102" + "20240102120000" + Field("", 10) + "9" +
                       Field("", 20) + "}{2:" + tags + "}{C:" + std::string(32, ' ') + "}";
    char len[8];
    snprintf(len, sizeof len, "%06zu", text.size());
    text.replace(4, 6, len);
    return text;
}

// Dated the seeded work date.
std::string Credit(long seq)
{
    char clz[40], id[24];
    snprintf(clz, sizeof clz, "%032ld", seq);
    snprintf(id, sizeof id, "MSG%017ld", seq);
    const std::string tags = std::string(":CLZ:") + clz + ":WD0:20240102:SBN:" + kSender + ":52A:" + kSender +
                             ":50C:6222000011112222:50A:张三:RBN:" + kReceiver + ":58A:" + kReceiver +
                             ":59C:6222000033334444:ACT:1:59A:李四:CUN:CNY:32A:12345:CEF:01"
                             ":SIG:SIGNATURE0001:PUR:1:72A:货款";
    return MessageText("001", kSender, kReceiver, tags, id);
}

std::string Tag(const std::string& text, const std::string& tag)
{
    const std::string key = ":" + tag + ":";
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return "";
    const size_t from = at + key.size();
    const size_t end = text.find_first_of(":}", from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::string MessageId(const std::string& text) { return text.size() >= 68 ? text.substr(48, 20) : ""; }

} // namespace bench

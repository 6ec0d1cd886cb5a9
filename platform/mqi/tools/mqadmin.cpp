// mqadmin: how a person or a test feeds the local queue manager and reads
// what the centre sent.
//
//   mqadmin create QMGR
//   mqadmin define QMGR QUEUE [--maxdepth N] [--maxmsgl BYTES]
//   mqadmin delete QMGR QUEUE
//   mqadmin list QMGR
//   mqadmin depth QMGR QUEUE
//   mqadmin put QMGR QUEUE [--msgid ID] [--attach FILE] (TEXT | --file TEXTFILE)
//   mqadmin get QMGR QUEUE [--wait SECONDS] [--browse] [--attach-out PATH]
//   mqadmin clear QMGR QUEUE
//
// $MQ_ROOT (default ./mq) holds one folder per queue manager. Exit status:
// 0 done, 2 when get found no message, 1 on any error (told on stderr).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "Admin.h"
#include "Names.h"
#include "Session.h"
#include "Store.h"
#include "StoreFiles.h"
#include "Transfer.h"
#include "cmqc.h"

namespace {

// Runs one mqadmin command per process. main finds the row for argv[1] in the table from
// commands(), parse() splits the remaining arguments into an Args by that row's option lists, and
// the row's handler checks the word count and does the work. Handlers for queue managers and
// queues go through mqi::Admin, while put and get open an MQI connection and use sendMessage and
// receiveMessage. A handler's return value becomes the exit status, and errors pass through fail()
// or usage(), which write to stderr so that stdout carries results only.
const char* const kUsage =
    "usage: mqadmin create QMGR\n"
    "       mqadmin define QMGR QUEUE [--maxdepth N] [--maxmsgl BYTES]\n"
    "       mqadmin delete QMGR QUEUE\n"
    "       mqadmin list QMGR\n"
    "       mqadmin depth QMGR QUEUE\n"
    "       mqadmin put QMGR QUEUE [--msgid ID] [--attach FILE] (TEXT | --file TEXTFILE)\n"
    "       mqadmin get QMGR QUEUE [--wait SECONDS] [--browse] [--attach-out PATH]\n"
    "       mqadmin clear QMGR QUEUE\n";

// Scripts can tell an empty queue (2) from a failure (1), so a new outcome needs its own number.
constexpr int kOk = 0, kError = 1, kNoMessage = 2;

// The command line split into positional words and --options.
struct Args {
    // The program name and the command are left out, so words[0] is the queue manager and words[1]
    // the queue.
    std::vector<std::string> words;
    // Flags are tested with count(), since their value is empty. An option given twice keeps its
    // last value.
    std::map<std::string, std::string> opts; // option -> value ("" for flags)
};

// Returns the error status so that a handler can report and leave in one statement.
int fail(const std::string& msg)
{
    std::fprintf(stderr, "mqadmin: %s\n", msg.c_str());
    return kError;
}

int usage()
{
    std::fputs(kUsage, stderr);
    return kError;
}

// Options taking a value, and flags, per command.
bool parse(int argc, char** argv, const std::vector<std::string>& valued, const std::vector<std::string>& flags,
           Args& a, std::string& err)
{
    // After a bare "--" everything is a word, which lets a text begin with dashes: `put QM Q --
    // --hi` sends "--hi".
    bool optionsDone = false;
    for (int i = 2; i < argc; ++i) {
        std::string w = argv[i];
        if (!optionsDone && w == "--") {
            optionsDone = true;
            continue;
        }
        // A word with a single dash, such as "-5", fails this test and stays positional.
        if (!optionsDone && w.size() > 2 && w.compare(0, 2, "--") == 0) {
            bool isValued = std::find(valued.begin(), valued.end(), w) != valued.end();
            bool isFlag = std::find(flags.begin(), flags.end(), w) != flags.end();
            if (!isValued && !isFlag) {
                err = "unknown option " + w;
                return false;
            }
            if (isValued) {
                if (i + 1 >= argc) {
                    err = w + " needs a value";
                    return false;
                }
                // The next argument is taken whatever it looks like, so `--msgid --attach` sets
                // the id to "--attach". The increment keeps the loop from reading it again.
                a.opts[w] = argv[++i];
            } else {
                a.opts[w] = "";
            }
            continue;
        }
        a.words.push_back(w);
    }
    return true;
}

bool toLong(const std::string& s, long& out)
{
    // strtol would turn an empty text into 0 with nothing left over, so it has to be refused
    // beforehand.
    if (s.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success; a value left by an earlier
    // call would reject a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // Anything after the digits is refused: "12k" stops at 'k'. `out` is written only on success,
    // so a caller's default survives a failure.
    if (errno || *end)
        return false;
    out = v;
    return true;
}

bool readWhole(const std::string& path, std::string& out, std::string& err)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        err = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    char buf[65536];
    size_t n;
    // Appends to `out`, so the caller passes an empty string. fread returns 0 both at the end and
    // on an error, which is why ferror is asked afterwards, before fclose ends the stream.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) {
        err = "cannot read " + path;
        return false;
    }
    return true;
}

bool writeWhole(int fd, const std::string& data)
{
    // write() may accept fewer bytes than asked, so `done` moves on by what was taken and the rest
    // is offered again. With empty data the loop is skipped and the result is true.
    size_t done = 0;
    while (done < data.size()) {
        ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

// Connects through the MQI; on failure reports and returns false. A store
// refused says why, as the other commands do: the reason code cannot, and a
// refused folder keeps no log.
bool connect(const std::string& qmgr, MQHCONN& h, int& status)
{
    MQLONG cc, rc;
    MQCONN(qmgr.c_str(), &h, &cc, &rc);
    // A warning still counts as connected. `status` is set only on failure, and the caller returns
    // it as it is.
    if (cc == MQCC_FAILED) {
        std::string why;
        if (rc == MQRC_NOT_AUTHORIZED && !mqi::Session::lastRefusal().empty())
            why = ": " + mqi::Session::lastRefusal();
        status = fail("cannot connect to queue manager '" + qmgr + "' (reason " + std::to_string(rc) + ")" + why);
        return false;
    }
    return true;
}

void disconnect(MQHCONN h)
{
    MQLONG cc, rc;
    MQDISC(&h, &cc, &rc);
}

int cmdCreate(const Args& a)
{
    if (a.words.size() != 1)
        return usage();
    std::string err;
    return mqi::Admin::create(a.words[0], err) ? kOk : fail(err);
}

int cmdDefine(const Args& a)
{
    if (a.words.size() != 2)
        return usage();
    // An option not given keeps the default. Only the number's form is checked here; the values go
    // on to Admin::define.
    long depth = mqi::kDefaultMaxDepth, len = mqi::kDefaultMaxMsgLen;
    auto d = a.opts.find("--maxdepth");
    if (d != a.opts.end() && !toLong(d->second, depth))
        return fail("--maxdepth needs a number");
    auto l = a.opts.find("--maxmsgl");
    if (l != a.opts.end() && !toLong(l->second, len))
        return fail("--maxmsgl needs a number");
    mqi::Admin admin;
    std::string err;
    // `||` stops at the first failure, so define is not tried on a store that did not open, and
    // err belongs to the call that failed.
    if (!admin.open(a.words[0], err) || !admin.define(a.words[1], depth, len, err))
        return fail(err);
    return kOk;
}

int cmdDelete(const Args& a)
{
    if (a.words.size() != 2)
        return usage();
    mqi::Admin admin;
    std::string err;
    if (!admin.open(a.words[0], err) || !admin.remove(a.words[1], err))
        return fail(err);
    return kOk;
}

int cmdList(const Args& a)
{
    if (a.words.size() != 1)
        return usage();
    mqi::Admin admin;
    std::string err;
    if (!admin.open(a.words[0], err))
        return fail(err);
    for (const auto& q : admin.list())
        std::printf("%s %ld\n", q.first.c_str(), q.second);
    return kOk;
}

int cmdDepth(const Args& a)
{
    if (a.words.size() != 2)
        return usage();
    mqi::Admin admin;
    std::string err;
    long depth = 0;
    if (!admin.open(a.words[0], err) || !admin.depth(a.words[1], depth, err))
        return fail(err);
    std::printf("%ld\n", depth);
    return kOk;
}

int cmdClear(const Args& a)
{
    if (a.words.size() != 2)
        return usage();
    mqi::Admin admin;
    std::string err;
    // Admin::clear needs somewhere to put its count; the command does not print it.
    long removed = 0;
    if (!admin.open(a.words[0], err) || !admin.clear(a.words[1], removed, err))
        return fail(err);
    return kOk;
}

int cmdPut(const Args& a)
{
    bool fromFile = a.opts.count("--file") != 0;
    // With --file the text must not also be given as a word, so exactly one source is accepted.
    if (a.words.size() != (fromFile ? 2u : 3u))
        return usage();
    std::string text, err;
    if (fromFile) {
        // Reading comes before connecting, so an unreadable file ends the command without touching
        // the queue manager.
        if (!readWhole(a.opts.at("--file"), text, err))
            return fail(err);
    } else {
        text = a.words[2];
    }
    std::string msgId;
    if (a.opts.count("--msgid"))
        msgId = a.opts.at("--msgid");
    // Points into a.opts, which outlives the send; null means no attachment.
    const std::string* attach = a.opts.count("--attach") ? &a.opts.at("--attach") : nullptr;
    MQHCONN h;
    int status = kOk;
    if (!connect(a.words[0], h, status))
        return status;
    mqi::SendResult r = mqi::sendMessage(h, a.words[1], msgId, text, attach);
    disconnect(h);
    return r.error.empty() ? kOk : fail(r.error);
}

int cmdGet(const Args& a)
{
    if (a.words.size() != 2)
        return usage();
    long waitMs = 0;
    auto w = a.opts.find("--wait");
    if (w != a.opts.end()) {
        char* end = nullptr;
        double secs = std::strtod(w->second.c_str(), &end);
        if (w->second.empty() || *end || secs < 0)
            return fail("--wait needs a number of seconds");
        // Rounds to the nearest millisecond: 1.5 gives 1500, and 0.0004 gives 0, which means no
        // wait. Negative numbers are refused above, since receiveMessage reads -1 as unlimited.
        waitMs = static_cast<long>(secs * 1000 + 0.5);
    }
    bool browse = a.opts.count("--browse") != 0;
    const std::string* out = a.opts.count("--attach-out") ? &a.opts.at("--attach-out") : nullptr;
    MQHCONN h;
    int status = kOk;
    if (!connect(a.words[0], h, status))
        return status;
    mqi::ReceiveResult r = mqi::receiveMessage(h, a.words[1], waitMs, browse);
    // The result holds its own strings, so the connection can go before the outcome is looked at.
    disconnect(h);
    if (r.outcome == mqi::ReceiveResult::kNoMessage)
        return kNoMessage;
    if (r.outcome == mqi::ReceiveResult::kFailed)
        return fail(r.error);
    if (r.hasAttachment) {
        if (out) {
            int fd = ::open(out->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            // close() is checked as well because some file systems report a failed write only
            // then.
            if (fd < 0 || !writeWhole(fd, r.attachment) || ::close(fd) != 0)
                return fail("cannot write " + *out + ": " + std::strerror(errno));
        } else {
            // Goes to stderr to keep stdout equal to the message text; the command still succeeds.
            std::fprintf(stderr, "mqadmin: attached file of %zu bytes not saved (no --attach-out)\n",
                         r.attachment.size());
        }
    }
    // The bytes go out unchanged with no newline added, so a redirected text matches what was
    // received.
    if (!writeWhole(STDOUT_FILENO, r.text))
        return fail("cannot write the text to standard output");
    return kOk;
}

// Ties a command word to the options parse() accepts for it and to its handler. An option missing
// from both lists is rejected before the handler runs.
struct Command {
    const char* name;
    std::vector<std::string> valued;
    std::vector<std::string> flags;
    int (*run)(const Args&);
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"create", {}, {}, cmdCreate},
        {"define", {"--maxdepth", "--maxmsgl"}, {}, cmdDefine},
        {"delete", {}, {}, cmdDelete},
        {"list", {}, {}, cmdList},
        {"depth", {}, {}, cmdDepth},
        {"put", {"--msgid", "--attach", "--file"}, {}, cmdPut},
        {"get", {"--wait", "--attach-out"}, {"--browse"}, cmdGet},
        {"clear", {}, {}, cmdClear},
    };
    return table;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    for (const Command& c : commands()) {
        // One side is made a std::string so that the characters are compared, not the two
        // pointers.
        if (c.name != std::string(argv[1]))
            continue;
        Args a;
        std::string err;
        if (!parse(argc, argv, c.valued, c.flags, a, err)) {
            // Names the bad option first, then shows the usage; both return the same status.
            fail(err);
            return usage();
        }
        try {
            return c.run(a);
        } catch (const std::exception& e) {
            return fail(e.what());
        }
    }
    // Reached when no row matches the command word.
    return usage();
}

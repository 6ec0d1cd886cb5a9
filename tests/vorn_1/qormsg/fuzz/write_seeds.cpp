// Writes the seed corpus of the message-text fuzz target: the hand-written
// sample text of every message type, and a few texts the reader refuses.
#include "SampleTexts.h"

#include <cstdio>
#include <string>

static bool WriteSeed(const std::string& dir, const std::string& name, const std::string& text)
{
    std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && ok;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    bool ok = true;
    for (const SampleText& s : kSampleTexts)
        ok &= WriteSeed(dir, std::string("sample-") + s.type, SampleMessage(s.type));
    const std::string header = SampleHeader("001");
    ok &= WriteSeed(dir, "file-block", WholeText(header, "{F:body.mbd}"));
    ok &= WriteSeed(dir, "blocks", WholeText(header, "{B:0000000001000000000200000000030000000004}"
                                                     "{X:001 sign}{2::A:%3A%7B}{Z:q}{2:}"));
    ok &= WriteSeed(dir, "escapes", "{2::CLZ:%25%3a%41:DTN:\x81%7B}");
    // Service texts the readers refuse: a logout naming its bank with SBN, a
    // login without its password, an answer whose state has one digit.
    ok &= WriteSeed(dir, "logout-sbn", WholeText(SampleHeader("503"), "{2::WD0:20240305:SBN:10000001      }"));
    ok &= WriteSeed(dir, "login-no-lpw", WholeText(SampleHeader("501"), "{2::SBN:10000001      :CLZ:1:WD0:20240305}"));
    ok &= WriteSeed(dir, "status-ost", WholeText(SampleHeader("208"), "{2::CLZ:1:OST:0:72A:%3A}"));
    return ok ? 0 : 1;
}

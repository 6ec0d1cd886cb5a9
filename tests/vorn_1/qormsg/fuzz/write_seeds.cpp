// Writes the seed corpus of the message-text fuzz target: the hand-written
// sample text of every message type, the body files of the detail types,
// and a few texts the reader refuses.
#include "DetailSamples.h"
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

    // The second tree's types, read by its own factory.
    const std::string rec819 = "000000010000" + std::string(60, 'r');
    const std::string rec833 = "01861CNY00000003000000000030000" "00000001000000000010000";
    const struct {
        const char* type;
        std::string body;
    } second[] = {
        {"863", "{2::CLZ:SEQ1:WD0:20240301:SBN:CENTRE0000001 :RBN:BANK0000000001:52A:PART000000001 "
                ":OLZ:B1:02B:861:52B:BANK0000000001:72H:1:CUN:CNY:32A:1250:72A:x}"},
        {"833", "{2::WD0:20240301:051:20240229:CLZ:N1:ECD:BANK0000000001:CUN:CNY:DJN:3:DJA:30000"
                ":JJN:1:JJA:10000:AFL:C:92A:000000000020000:DZN:1:DTM:" + rec833 + "}"},
        {"819", "{2::CLZ:S1:051:20240301:RBN:BANK0000000001:PID:P1:CDZ:1:CMM:100:CDN:1:CEM:100"
                ":DF2:" + rec819 + "}"},
        {"821", "{2::WD0:20240301:CLZ:C1:DTN:0}"},
        {"836", "{2::WD0:20240301:CLZ:T1:RBN:BANK0000000001:DTN:0}"},
    };
    for (const auto& s : second)
        ok &= WriteSeed(dir, std::string("second-") + s.type, WholeText(SampleHeader(s.type, 'S'), s.body));
    // The service tag blocks as texts, the body files as they are (the
    // target also reads every input as a body file).
    for (const TagSample& s : ServiceTagSamples())
        ok &= WriteSeed(dir, std::string("sample-") + s.type, WholeText(SampleHeader(s.type), s.body));
    for (const BodySample& s : BodySamples())
        ok &= WriteSeed(dir, std::string("body-") + s.type, s.body);
    return ok ? 0 : 1;
}

/*
 * Builds complete messages from a 142-byte header, a tag block and a 36-byte tail. SampleMessage
 * looks a type up in the table, has SampleHeader lay out a header for it and hands both to
 * WholeText, which appends the tail and fills in the total length. The length goes in last because
 * it counts all three parts. The functions keep no state, so each call returns a fresh string that
 * a test may patch by offset.
 */
#include "SampleTexts.h"

#include <cstdio>
#include <stdexcept>

// Adjacent literals join with nothing between them, so line breaks add no bytes, but blanks before
// a closing quote belong to the value: SBN is eight digits and six blanks, 14 bytes. A colon ends
// a value, so one inside a value is written escaped, as in 72C, where a%3Ab stands for a:b.
// Entries 009 and 099 have the same body and differ only by the type put in the header. The vector
// is filled during program start-up, so another file's static initialiser must not rely on it.
const std::vector<SampleText> kSampleTexts = {
    {"001",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":52A:10000011      :50C:6222000011112222:50A:张三:RBN:20000002      "
         ":58A:20000022      :59C:6222000033334444:ACT:1:59A:李四:CUN:CNY"
         ":32A:12345:CEF:01:CET:02:30B:20240301:21A:12345678:PPD:8888"
         ":SIG:SIGNATURE0001:PUR:1:72A:货款:72C:a%3Ab"
         "}"},
    {"002",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":58A:20000022      :59C:6222000033334444:59A:李四:RBN:20000002      "
         ":52A:10000011      :50C:6222000011112222:50A:张三:ACT:1:CUN:CNY"
         ":32A:12345:CEF:01:CET:02:30B:20240301:21A:12345678:PPD:8888"
         ":SIG:SIGNATURE0001:FLG:0:72A:货款:72C:a%3Ab"
         "}"},
    {"003",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":52A:10000011      :RBN:20000002      :58A:20000022      :CUN:CNY"
         ":32A:12345:051:20240301:02B:001:OLZ:00000000000000000000000000000456"
         ":CQ1:6222000011112222:CR2:张三:SIG:SIGNATURE0001:C42:0000:72A:货款"
         "}"},
    {"004",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":RBN:20000002      :58A:20000022      :52A:10000011      "
         ":50C:6222000011112222:32A:12345:CET:02:30B:20240301:21A:12345678"
         ":PPD:8888:59C:6222000033334444:59A:李四:SIG:SIGNATURE0001:72A:货款"
         "}"},
    {"006",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":02B:001:051:20240301:OLZ:00000000000000000000000000000456"
         ":OSB:10000001      :ORB:20000002      :ORO:20000022      "
         ":ORA:6222000033334444:OPE:李四:OPO:10000011      :OSA:6222000011112222"
         ":OPR:张三:CUN:CNY:32A:12345:72A:货款"
         "}"},
    {"007",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":52A:10000011      :50C:6222000011112222:50A:张三:RBN:20000002      "
         ":58A:20000022      :58C:某银行:59C:6222000033334444:ACT:1:59A:李四:CUN:CNY"
         ":32A:12345:CEF:01:CET:02:30B:20240301:21A:12345678:PPD:8888"
         ":SIG:SIGNATURE0001:PUR:1:72A:货款:72C:a%3Ab"
         "}"},
    {"009",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":RBN:20000002      :OLZ:00000000000000000000000000000456:02B:001"
         ":C42:0000:72A:货款"
         "}"},
    {"011",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":52A:10000011      :51C:FTN6222000011112222:50A:张三:RBN:20000002      "
         ":58A:20000022      :60C:FTN6222000033334444:ACT:1:59A:李四:AEF:A001"
         ":CUN:CNY:32A:12345:CEF:01:CET:02:30B:20240301:21A:12345678:PPD:8888"
         ":SIG:SIGNATURE0001:PUR:1:72A:货款:72C:a%3Ab"
         "}"},
    {"012",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":58A:20000022      :60C:FTN6222000033334444:59A:李四:RBN:20000002      "
         ":52A:10000011      :51C:FTN6222000011112222:50A:张三:ACT:1:CUN:CNY"
         ":32A:12345:AEF:A001:CEF:01:CET:02:30B:20240301:21A:12345678:PPD:8888"
         ":SIG:SIGNATURE0001:FLG:0:72A:货款:72C:a%3Ab"
         "}"},
    {"013",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":52A:10000011      :RBN:20000002      :58A:20000022      :CUN:CNY"
         ":32A:12345:051:20240301:02B:001:OLZ:00000000000000000000000000000456"
         ":CQ2:FTN6222000011112222:CR2:张三:SIG:SIGNATURE0001:C42:0000:72A:货款"
         "}"},
    {"016",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":02B:001:051:20240301:OLZ:00000000000000000000000000000456"
         ":OSB:10000001      :ORB:20000002      :ORO:20000022      "
         ":ORM:FTN6222000033334444:OPE:李四:OPO:10000011      "
         ":OSM:FTN6222000011112222:OPR:张三:CUN:CNY:32A:12345:72A:货款"
         "}"},
    {"017",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":52A:10000011      :51C:FTN6222000011112222:50A:张三:RBN:20000002      "
         ":58A:20000022      :58C:某银行:60C:FTN6222000033334444:ACT:1:59A:李四"
         ":AEF:A001:CUN:CNY:32A:12345:CEF:01:CET:02:30B:20240301:21A:12345678"
         ":PPD:8888:SIG:SIGNATURE0001:PUR:1:72A:货款:72C:a%3Ab"
         "}"},
    {"031",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":CBA:BKCHCNBJ300:CBB:BANK OF A:CBC:INTA0001:CBD:INTERMEDIARY A"
         ":CBE:INTB0002:CBF:INTERMEDIARY B:51C:FTN6222000011112222:CBG:ZHANG SAN"
         ":CBH:1 MAIN ROAD:RBN:20000002      :CBI:BKCHHKHH:CBJ:BANK OF B"
         ":CBK:INTC0003:CBL:INTERMEDIARY C:CBM:INTD0004:CBN:INTERMEDIARY D"
         ":60C:FTN6222000033334444:ACT:1:CBO:LI SI:CBP:2 HARBOUR ROAD:AEF:A001"
         ":CUN:CNY:32A:12345:CBQ:SHA:CBR:100:CBS:200:ITD:20240306:CEF:01"
         ":SIG:SIGNATURE0001:PUR:1:CBT:121010:CBU:INVOICE 42:CBV:PLEASE CREDIT"
         ":CBW:EXTRA FIELD"
         "}"},
    {"033",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":CBA:BKCHCNBJ300:CBB:BANK OF A:RBN:20000002      :CBI:BKCHHKHH"
         ":CBJ:BANK OF B:CUN:CNY:32A:12345:051:20240301:02B:001"
         ":OLZ:00000000000000000000000000000456:CQ2:FTN6222000011112222"
         ":CBG:ZHANG SAN:SIG:SIGNATURE0001:C42:0000:72A:货款"
         "}"},
    {"037",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":CBA:BKCHCNBJ300:CBB:BANK OF A:CBC:INTA0001:CBD:INTERMEDIARY A"
         ":CBE:INTB0002:CBF:INTERMEDIARY B:51C:FTN6222000011112222:CBG:ZHANG SAN"
         ":CBH:1 MAIN ROAD:RBN:20000002      :CBI:BKCHHKHH:CBJ:BANK OF B"
         ":60C:FTN6222000033334444:ACT:1:CBO:LI SI:CBP:2 HARBOUR ROAD:AEF:A001"
         ":CUN:CNY:32A:12345:CBQ:SHA:CBR:100:CBS:200:ITD:20240306:CEF:01"
         ":SIG:SIGNATURE0001:PUR:1:CBT:121010:CBU:INVOICE 42:CBV:PLEASE CREDIT"
         ":CBW:EXTRA FIELD"
         "}"},
    {"099",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":RBN:20000002      :OLZ:00000000000000000000000000000456:02B:001"
         ":C42:0000:72A:货款"
         "}"},
    {"209",
         "{2:"
         ":CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
         ":RBN:20000002      :IFT:1:72A:测试信息:52A:10000011      "
         ":58A:20000022      "
         "}"},
    {"999",
         "{2:"
         ":WD0:20240305:OLZ:00000000000000000000000000000456:02B:001"
         ":051:20240301:RBN:20000002      :C42:0000:72A:货款"
         "}"},

};

// The type must be exactly three characters: the fields have no separators, so any other length
// would shift everything behind it. With "001" and the default initiator, bytes 10 to 17 are B001
// and four blanks. The chain starts from a std::string so that each + appends, the single
// character included. Work date, sender and receiver repeat the WD0, SBN and RBN values of the
// bodies, so they change together.
std::string SampleHeader(const std::string& type, char initiator)
{
    // Field by field, at the offsets of the header layout.
    return std::string("{1:")               // 0  block mark
           + " "                            // 3  version
           + "000000"                       // 4  total length
           + initiator                      // 10 initiator sub-system
           + type                           // 11 message type
           + " "                            // 14 destination sub-system
           + "   "                          // 15 type extension
           + "10000001      "               // 18 sender
           + "20000002      "               // 32 receiver
           + " "                            // 46 purpose
           + " "                            // 47 out-form
           + "MSG00000000000000001"         // 48 message identifier
           + "                    "         // 68 reference identifier
           + "20240305"                     // 88 work date
           + "20240305101112"               // 96 send time
           + "    "                         // 110 expiry
           + "      "                       // 114 delivery
           + "9"                            // 120 priority
           + "                    "         // 121 reserve
           + "}";                           // 141
}

// Three bytes of block mark, 32 of checksum and the end mark make 36, the count by which tests cut
// the tail off. The checksum is a fixed pattern, not computed from the message.
const char* const kSampleTail = "{C:0123456789abcdef0123456789abcdef}";

// The parts are joined unchecked, so a test can pass a damaged header or a body of several blocks.
// A length already in the header is overwritten.
std::string WholeText(const std::string& header, const std::string& body, const std::string& tail)
{
    // Joined before measuring. The size is in bytes, not characters: a header of 142, the 10-byte
    // body {2::CLZ:1} and a tail of 36 give 188.
    std::string text = header + body + tail;
    char len[16];
    // Zero-padded, so 188 becomes 000188; sizes up to 999999 keep the six-digit width.
    snprintf(len, sizeof(len), "%06zu", text.size());
    // Six bytes replace the six at offset 4, behind the block mark and the version, so the size
    // just measured still holds.
    text.replace(4, 6, len);
    return text;
}

std::string SampleMessage(const std::string& type)
{
    // The first entry of a type wins, so a second one with the same type would never be returned.
    // The comparison is by content, because one side is a std::string.
    for (const SampleText& s : kSampleTexts)
        if (type == s.type)
            return WholeText(SampleHeader(type), s.body);
    // A type without an entry, such as 005, stops the caller here instead of giving it an empty
    // text to test with.
    throw std::invalid_argument("no sample text of type " + type);
}

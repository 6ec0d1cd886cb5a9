/*
 * Builds tagged message bodies by merging a case's overrides into an ordered list of defaults,
 * then has MessageText wrap the result with header data. CreditText picks the list for its type
 * and hands it to TaggedText, which does the merging and also takes lists from other callers. The
 * functions share no mutable state, so they can be called in any order. DuplicateRecordLog stands
 * apart and composes an expected log line.
 */
#include "HandlerCreditTexts.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "vorn_test/CentreFixture.h"

namespace credit_test {

namespace {

using Tags = std::vector<std::pair<std::string, std::string>>;

// A default of "-" keeps a tag's place in the order while leaving it out: 58C is absent from a 001
// until a case overrides it, whereas a 007 carries it from the start.
Tags DefaultTags(const std::string& type, const std::string& s, const std::string& r)
{
    if (type == "001" || type == "007")
        return {{"CLZ", kSeq32}, {"WD0", "20240102"}, {"SBN", s}, {"52A", s},
                {"50C", "6222000011112222"}, {"50A", "张三"}, {"RBN", r}, {"58A", r},
                {"58C", type == "007" ? "某银行" : "-"}, {"59C", "6222000033334444"}, {"ACT", "1"},
                {"59A", "李四"}, {"CUN", "CNY"}, {"32A", "12345"}, {"CEF", type == "007" ? "02" : "01"},
                {"SIG", "SIGNATURE0001"}, {"PUR", "1"}, {"72A", "货款"}};
    if (type == "011" || type == "017")
        return {{"CLZ", kSeq32}, {"WD0", "20240102"}, {"SBN", s}, {"52A", s},
                {"51C", "FTN6222000011112222"}, {"50A", "张三"}, {"RBN", r}, {"58A", r},
                {"58C", type == "017" ? "某银行" : "-"}, {"60C", "FTN6222000033334444"}, {"ACT", "1"},
                {"59A", "李四"}, {"AEF", "4141"}, {"CUN", "CNY"}, {"32A", "12345"}, {"CEF", "02"},
                {"SIG", "SIGNATURE0001"}, {"PUR", "1"}, {"72A", "货款"}, {"72C", "-"}};
    if (type == "003" || type == "013")
        return {{"CLZ", kSeq32}, {"WD0", "20240102"}, {"SBN", s}, {"52A", s}, {"RBN", r}, {"58A", r},
                {"CUN", "CNY"}, {"32A", "12345"}, {"051", "20240101"}, {"02B", type == "003" ? "001" : "011"},
                {"OLZ", "00000000000000000000000000000456"},
                {type == "003" ? "CQ1" : "CQ2", "6222000011112222"}, {"CR2", "张三"},
                {"SIG", "SIGNATURE0001"}, {"C42", "0001"}, {"72A", "退汇"}};
    // An unlisted type throws, so a mistyped one cannot pass as a message with an empty body.
    throw std::invalid_argument("no credit type " + type);
}

} // namespace

std::string TaggedText(const std::string& type, const std::string& sender, const std::string& receiver,
                       const std::vector<std::pair<std::string, std::string>>& defaults, const TagOverrides& over,
                       char outForm)
{
    std::string tags;
    // Only listed tags are visited, so an override for any other tag has no effect.
    for (auto [tag, value] : defaults) {
        auto it = over.find(tag);
        if (it != over.end())
            value = it->second;
        // Tested after the override, so "-" can drop a default and a real value can revive a
        // dropped one; an empty value still writes its tag.
        if (value != "-")
            tags += ":" + tag + ":" + value;
    }
    // Header values ignore the overrides: changing SBN or WD0 alters the body alone, which makes
    // header and body disagree.
    return vorn::test::MessageText(type, sender, receiver, tags, "MSG00000000000000001", "20240102", outForm);
}

std::string CreditText(const std::string& type, const std::string& sender, const std::string& receiver,
                       const TagOverrides& over, char outForm)
{
    return TaggedText(type, sender, receiver, DefaultTags(type, sender, receiver), over, outForm);
}

std::string DuplicateRecordLog(const std::string& type, const std::string& bank, const std::string& seqNo,
                               char rsFlag)
{
    // The work date in the key is fixed, so this fits only records of 20240102; 23505 is
    // PostgreSQL's unique violation.
    return type + "|1601|9|[" + bank + "][" + seqNo + "]写消息通讯表失败，返回码[2], SqlCode:23505, " +
           "Error:duplicate key value violates unique constraint \"pk_message_record\" (Key (sendsapbank, seqno, " +
           "rsflag, wrkdate)=(" + bank + ", " + seqNo + ", " + rsFlag + ", 20240102) already exists.)";
}

} // namespace credit_test

/*
 * Builds tagged message texts and matching database rows for tests of the cross-border types.
 * CrossText takes a type's default tag list and passes it with the caller's overrides to
 * TaggedText, while CrossCredit returns SQL that seeds an earlier business. The two meet in type
 * 033, whose defaults point back at the row CrossCredit writes, so their literals have to change
 * together.
 */
#include "HandlerCrossTexts.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace credit_test {

namespace {

using Tags = std::vector<std::pair<std::string, std::string>>;

// Tags are kept as an ordered vector of pairs, not a map, so they stay in the order written here.
Tags DefaultTags(const std::string& type, const std::string& s, const std::string& r)
{
    if (type == "031" || type == "037") {
        Tags tags = {{"CLZ", kSeq32}, {"WD0", "20240102"}, {"SBN", s}, {"CBA", "PAYERBANK01"},
                     {"CBB", "付款人开户行"}, {"CBC", "-"}, {"CBD", "-"}, {"CBE", "-"}, {"CBF", "-"},
                     {"51C", "FTN6222000011112222"}, {"CBG", "张三"}, {"CBH", "-"}, {"RBN", r},
                     {"CBI", "PAYEEBANK02"}, {"CBJ", "收款人开户行"}};
        // Only 031 carries these four tags. They are appended at this point so that they fall
        // between CBJ and 60C; a 037 goes straight from one to the other.
        if (type == "031")
            tags.insert(tags.end(), {{"CBK", "-"}, {"CBL", "-"}, {"CBM", "-"}, {"CBN", "-"}});
        tags.insert(tags.end(), {{"60C", "FTN6222000033334444"}, {"ACT", "1"}, {"CBO", "李四"}, {"CBP", "-"},
                                 {"AEF", "4141"}, {"CUN", "CNY"}, {"32A", "12345"}, {"CBQ", "SHA"}, {"CBR", "-"},
                                 {"CBS", "-"}, {"ITD", "20240102"}, {"CEF", "02"}, {"SIG", "SIGNATURE0001"},
                                 {"PUR", "1"}, {"CBT", "121010"}, {"CBU", "-"}, {"CBV", "-"}, {"CBW", "-"}});
        return tags;
    }
    // 051, OLZ, CQ2 and CBG repeat CrossCredit's SUBDATE, SNDEQ, PAYERACC and PAYERNAME. OLZ is
    // the stored 456 zero-padded to 32 digits, and 32A 12345 is its 123.45 without the decimal
    // point.
    if (type == "033")
        return {{"CLZ", kSeq32}, {"WD0", "20240102"}, {"SBN", s}, {"CBA", "-"}, {"CBB", "-"}, {"RBN", r},
                {"CBI", "-"}, {"CBJ", "-"}, {"CUN", "CNY"}, {"32A", "12345"}, {"051", "20240101"},
                {"02B", "031"}, {"OLZ", "00000000000000000000000000000456"}, {"CQ2", "6222000011112222"},
                {"CBG", "张三"}, {"SIG", "SIGNATURE0001"}, {"C42", "0001"}, {"72A", "退汇"}};
    // A receipt from the business's receiver s to its sender r, for the
    // business of 20240102 with sequence number 456.
    if (type == "099")
        return {{"CLZ", "00000000000000000000000000000789"}, {"WD0", "20240102"}, {"SBN", s}, {"RBN", r},
                {"OLZ", "00000000000000000000000000000456"}, {"02B", "031"}, {"C42", "0000"}, {"72A", "处理成功"}};
    // A mistyped type stops the test here instead of yielding a text without defaults.
    throw std::invalid_argument("no cross-border type " + type);
}

} // namespace

std::string CrossText(const std::string& type, const std::string& sender, const std::string& receiver,
                      const TagOverrides& over, char outForm)
{
    return TaggedText(type, sender, receiver, DefaultTags(type, sender, receiver), over, outForm);
}

std::string CrossCredit(const std::string& type, const std::string& from, const std::string& to,
                        const std::string& state)
{
    // Both statements end in a semicolon, so further setup SQL can be appended to the result.
    return "INSERT INTO FTCREDITREMITINFO (WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, TRANSCODE, PAYERACC, "
           "PAYERNAME, MONEY, CURTYPE, PROCSTATE) VALUES ('20240101', '20240101', '" + from + "', '456', '" + to +
           "', '" + type + "', '6222000011112222', '张三', 123.45, 'CNY', '" + state + "');"
           "INSERT INTO KJTRANSTYPELST (WRKDATE, SUBDATE, TRANSCODE, SNODENO, SNDEQ, PAYERNAME) VALUES "
           "('20240101', '20240101', '" + type + "', '" + from + "', '456', '张三');";
}

} // namespace credit_test

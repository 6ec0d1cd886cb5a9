#include "HandlerDebitTexts.h"

#include <stdexcept>
#include <utility>
#include <vector>


namespace credit_test {

namespace {

using Tags = std::vector<std::pair<std::string, std::string>>;

Tags DefaultTags(const std::string& type, const std::string& s, const std::string& r)
{
    const bool ft = type == "012" || type == "016";
    if (type == "002" || type == "012")
        return {{"CLZ", kSeq32}, {"WD0", "20240102"}, {"SBN", s}, {"58A", s},
                {ft ? "60C" : "59C", "6222000033334444"}, {"59A", "李四"}, {"RBN", r}, {"52A", r},
                {ft ? "51C" : "50C", "6222000011112222"}, {"50A", "张三"}, {"ACT", "1"}, {"CUN", "CNY"},
                {"32A", "12345"}, {"AEF", ft ? "4141" : "-"}, {"CEF", "01"}, {"CET", "1"}, {"30B", "20240101"},
                {"21A", "10000001"}, {"PPD", kPayPassword}, {"SIG", "SIGNATURE0001"}, {"FLG", "1"},
                {"72A", "借记"}, {"72C", "-"}};
    if (type == "004")
        return {{"CLZ", kSeq32}, {"WD0", "20240102"}, {"SBN", s}, {"RBN", r}, {"58A", s}, {"52A", r},
                {"50C", "6222000011112222"}, {"32A", "12345"}, {"CET", "1"}, {"30B", "20240101"},
                {"21A", "10000001"}, {"PPD", kPayPassword}, {"59C", "6222000033334444"}, {"59A", "李四"},
                {"SIG", "SIGNATURE0001"}, {"72A", "圈存"}};
    // A reversal from the debit's sender s to its payer bank r, naming the
    // default debit (sequence 123 of 20240102).
    if (type == "006" || type == "016")
        return {{"CLZ", "00000000000000000000000000000321"}, {"WD0", "20240102"}, {"SBN", s},
                {"02B", ft ? "012" : "002"}, {"051", "20240102"}, {"OLZ", kSeq32}, {"OSB", r}, {"ORB", s},
                {"ORO", "-"}, {ft ? "ORM" : "ORA", "6222000033334444"}, {"OPE", "李四"}, {"OPO", r},
                {ft ? "OSM" : "OSA", "6222000011112222"}, {"OPR", "张三"}, {"CUN", "CNY"}, {"32A", "12345"},
                {"72A", "冲正"}};
    // A receipt from the business's receiver s to its sender r.
    if (type == "009")
        return {{"CLZ", "00000000000000000000000000000789"}, {"WD0", "20240102"}, {"SBN", s}, {"RBN", r},
                {"OLZ", "00000000000000000000000000000456"}, {"02B", "001"}, {"C42", "0000"}, {"72A", "处理成功"}};
    throw std::invalid_argument("no debit type " + type);
}

} // namespace

std::string DebitText(const std::string& type, const std::string& sender, const std::string& receiver,
                      const TagOverrides& over, char outForm)
{
    return TaggedText(type, sender, receiver, DefaultTags(type, sender, receiver), over, outForm);
}

} // namespace credit_test

#include "ServiceTexts.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "vorn_test/CentreFixture.h"

namespace credit_test {

namespace {

using Tags = std::vector<std::pair<std::string, std::string>>;

Tags DefaultTags(const std::string& type, const std::string& s, const std::string& r)
{
    if (type == "501")
        return {{"SBN", s}, {"CLZ", "1"}, {"WD0", "20240102"}, {"LPW", "12345678"}, {"LPN", "-"}};
    if (type == "503")
        return {{"WD0", "20240102"}, {"SND", s}};
    if (type == "101")
        return {{"CLZ", "1"}, {"WD0", "20240102"}, {"SBN", s}, {"RBN", "-"}, {"50C", "110001000000001"},
                {"ACT", "1"}};
    if (type == "201")
        return {{"CLZ", "1"}, {"WD0", "20240102"}, {"SBN", s}, {"52A", s}, {"RBN", r}, {"58A", r},
                {"051", "20240101"}, {"OSB", s}, {"ORB", r}, {"02B", "001"}, {"OLZ", "456"}, {"ODN", "1"},
                {"CUN", "CNY"}, {"32A", "12345"}, {"MSG", "请查询"}};
    if (type == "202")
        return {{"CLZ", "7"}, {"WD0", "20240102"}, {"SBN", s}, {"52A", s}, {"RBN", r}, {"58A", r},
                {"AWK", "20240102"}, {"ASE", "1"}, {"051", "20240101"}, {"OSB", r}, {"ORB", s}, {"02B", "001"},
                {"OLZ", "456"}, {"ODN", "1"}, {"CUN", "CNY"}, {"32A", "12345"}, {"MSG", "已查复"}};
    if (type == "207")
        return {{"CLZ", "1"}, {"WD0", "20240102"}, {"SBN", s}, {"52A", s}, {"OBN", s}, {"OLZ", "456"},
                {"051", "20240101"}, {"02B", "001"}};
    if (type == "209")
        return {{"CLZ", "1"}, {"WD0", "20240102"}, {"SBN", s}, {"RBN", r}, {"IFT", "1"}, {"72A", "通知"},
                {"52A", s}, {"58A", "-"}};
    if (type == "999")
        return {{"WD0", "20240102"}, {"OLZ", "1"}, {"02B", "209"}, {"051", "20240102"}, {"RBN", r},
                {"C42", "0000"}, {"72A", "-"}};
    throw std::invalid_argument("no service type " + type);
}

} // namespace

std::string ServiceText(const std::string& type, const std::string& sender, const std::string& receiver,
                        const TagOverrides& over, char outForm, const std::string& msgId)
{
    std::string tags;
    for (auto [tag, value] : DefaultTags(type, sender, receiver)) {
        auto it = over.find(tag);
        if (it != over.end())
            value = it->second;
        if (value != "-")
            tags += ":" + tag + ":" + value;
    }
    return vorn::test::MessageText(type, sender, receiver, tags, msgId, "20240102", outForm);
}

} // namespace credit_test

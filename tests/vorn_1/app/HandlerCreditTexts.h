// Message texts of the credit-side types for the handlers' tests: every tag
// the type needs with a default value (a credit of 123.45 CNY, sequence
// number 123, the work date 20240102 of the seeded centre), any of which a
// case overrides or drops.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace credit_test {

// Tag -> value replacing the default; the value "-" drops the tag.
using TagOverrides = std::map<std::string, std::string>;

// A whole text of type 001, 003, 007, 011, 013 or 017 from sender to
// receiver (header addresses and the body's SBN / RBN alike), out-form
// outForm, with the type's default tags changed by `over`.
std::string CreditText(const std::string& type, const std::string& sender, const std::string& receiver,
                       const TagOverrides& over = {}, char outForm = ' ');

// A whole text of any type: the default tags in their order, changed by
// `over`.
std::string TaggedText(const std::string& type, const std::string& sender, const std::string& receiver,
                       const std::vector<std::pair<std::string, std::string>>& defaults, const TagOverrides& over,
                       char outForm);

// The default sequence number of a text, as the codec keeps it.
constexpr const char* kSeq = "123";
// ... and as a forward writes it again.
constexpr const char* kSeq32 = "00000000000000000000000000000123";

// The system-log row of a message record that is already stored (same bank,
// sequence number, direction and work date): a repeated message, whose record
// the receiver cannot write again.
std::string DuplicateRecordLog(const std::string& type, const std::string& bank, const std::string& seqNo,
                               char rsFlag = '1');

} // namespace credit_test

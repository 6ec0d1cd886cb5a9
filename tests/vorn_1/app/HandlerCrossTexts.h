// Message texts of the cross-border types for the handlers' tests: the
// credit 031, the re-remittance 037 and the return 033, every tag with a
// default value (a credit of 123.45 CNY, sequence number 123, the work date
// 20240102 of the seeded centre), any of which a case overrides or drops
// ("-"), as CreditText does for the other credit types.
#pragma once

#include <string>

#include "HandlerCreditTexts.h"

namespace credit_test {

// A whole text of type 031, 037, 033 or 099 from sender to receiver (header
// addresses and the body's SBN / RBN alike). A 033 returns the 031 of
// 20240101 with sequence number 456 (CrossCredit) from its receiver; a 099
// (sequence number 789) answers "0000" for the 031 of 20240102 with
// sequence number 456 from its receiver.
std::string CrossText(const std::string& type, const std::string& sender, const std::string& receiver,
                      const TagOverrides& over = {}, char outForm = ' ');

// The rows of a cross-border business of 20240101, sequence number 456,
// from `from` to `to`, in `state`: its FTCREDITREMITINFO row (123.45 CNY,
// payer account and name those of a default 033) and its KJTRANSTYPELST row.
std::string CrossCredit(const std::string& type, const std::string& from, const std::string& to,
                        const std::string& state = "00");

} // namespace credit_test

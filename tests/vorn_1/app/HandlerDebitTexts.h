// Message texts of the debit-side types and the business receipt for the
// handlers' tests: every tag the type needs with a default value (a debit of
// 123.45 CNY with sequence number 123 and payment password "PW123456", a
// receipt 789 answering business 456, the work date 20240102 of the seeded
// centre), any of which a case overrides or drops ("-").
#pragma once

#include <string>

#include "HandlerCreditTexts.h"

namespace credit_test {

// A whole text of type 002, 004, 006, 009, 012 or 016 from sender to
// receiver (header addresses and the body's SBN alike; RBN for the types
// that carry it), out-form outForm.
std::string DebitText(const std::string& type, const std::string& sender, const std::string& receiver,
                      const TagOverrides& over = {}, char outForm = ' ');

// The payment password of the default texts.
constexpr const char* kPayPassword = "PW123456";

} // namespace credit_test

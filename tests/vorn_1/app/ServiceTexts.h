// Message texts of the service types for the handlers' tests: every tag the
// type needs with a default value (sequence number 1, the work date
// 20240102 of the seeded centre), any of which a case overrides or drops.
#pragma once

#include <string>

#include "HandlerCreditTexts.h"

namespace credit_test {

// A whole text of type 101, 201, 202, 207, 209, 501, 503 or 999 from sender
// to receiver (the header addresses; the body's bank tags default to them),
// with the type's default tags changed by `over` ("-" drops a tag).
std::string ServiceText(const std::string& type, const std::string& sender, const std::string& receiver,
                        const TagOverrides& over = {}, char outForm = ' ',
                        const std::string& msgId = "MSG00000000000000001");

} // namespace credit_test

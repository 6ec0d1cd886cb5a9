// Message texts written by hand from the text format, one per message type
// of the payment, receipt, free-format, general-receipt and service classes.
// They are shared by the message tests and the fuzz target's seed corpus.
#pragma once

#include <string>
#include <vector>

struct SampleText {
    const char* type;
    const char* body;  // the tag block, as it stands in the text
};

// One sample per message type, every tag of the type's list present.
extern const std::vector<SampleText> kSampleTexts;

// The sample header of a message of the given type: sender 10000001,
// receiver 20000002, identifier MSG00000000000000001, work date 20240305,
// priority 9; the length field holds zeros until WholeText fills it.
std::string SampleHeader(const std::string& type, char initiator = 'B');
// The sample tail, with a 32-character checksum.
extern const char* const kSampleTail;
// header + body + tail with the six-digit length field filled.
std::string WholeText(const std::string& header, const std::string& body,
                      const std::string& tail = kSampleTail);
// The complete sample text of a type.
std::string SampleMessage(const std::string& type);

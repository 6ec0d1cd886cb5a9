// Hand-written texts and body files of the service types with records: the
// account uploads 205 / 215 and their replies 305 / 315, the download
// replies 614 / 514, the business-code list 541 / 542 and the download
// requests 613 / 413. Shared by the detail-file tests and the fuzz target's
// seed corpus.
#pragma once

#include <string>
#include <vector>

// s left-justified and blank-filled to w bytes (s must fit).
std::string Pad(const std::string& s, size_t w);

// Record lines laid out field by field at the documented offsets.
std::string Line205(const std::string& account, const std::string& clsBank,
                    const std::string& accName, const std::string& type,
                    const std::string& indSort, const std::string& change);
std::string Line215(const std::string& account, const std::string& clsBank,
                    const std::string& accName, const std::string& type,
                    const std::string& kind, const std::string& indSort,
                    const std::string& change);
std::string Line614(int serNo, const std::string& type, const std::string& payerName, char purpose);
std::string Line514(int serNo, const std::string& type, const std::string& payerName,
                    const std::string& bankContent, char purpose);

// Body files: head, ":DET:", the lines, "}".
std::string UploadBody(const std::string& dtn, const std::vector<std::string>& lines);
std::string DownloadBody(const std::string& dtn, const std::vector<std::string>& lines);

struct BodySample {
    const char* type;
    std::string body;  // the whole body file
};
// One body file per detail-file type with two records, and the 542 list.
std::vector<BodySample> BodySamples();

struct TagSample {
    const char* type;
    std::string body;  // the tag block, as it stands in the text
};
// Tag-block texts of 305, 315, 541, 542, 613 and 413.
std::vector<TagSample> ServiceTagSamples();
// The three 15-byte records of the 542 body file sample: (1, "01", "001"),
// (2, "02", "002"), (3, "1001", "11"); the tag sample carries the same rows
// left-aligned.
std::string Detail542Records();

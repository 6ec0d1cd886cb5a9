/*
 * Builds sample records and message bodies from fixed-width fields. Pad brings a value to its
 * width, the Line functions join the fields into one record, and the body functions put a head
 * before the records and a brace after them. Records follow each other without a separator, so one
 * field of the wrong width shifts everything behind it. Widths count bytes, not characters, which
 * matters for the Chinese texts.
 */
#include "DetailSamples.h"

#include <cstdio>
#include <stdexcept>

std::string Pad(const std::string& s, size_t w)
{
    // The check must come before the subtraction: w - s.size() is unsigned and would wrap to a
    // huge count for a value that is too long.
    if (s.size() > w)
        throw std::invalid_argument("sample value too long: " + s);
    return s + std::string(w - s.size(), ' ');
}

// A record is 246 bytes: 32+14+60+14+60+60+1+2+2+1.
std::string Line205(const std::string& account, const std::string& clsBank,
                    const std::string& accName, const std::string& type,
                    const std::string& indSort, const std::string& change)
{
    return Pad(account, 32) + Pad(clsBank, 14) + Pad("工商银行上海分行", 60) + Pad("102290000011", 14) +
           Pad("工商银行浦东支行", 60) + Pad(accName, 60) + Pad(type, 1) + Pad(indSort, 2) +
           Pad("00", 2) + Pad(change, 1);
}

// Five bytes longer than a 205 record, 251 in all: the account has 35 bytes instead of 32, and a
// two-byte kind follows the type.
std::string Line215(const std::string& account, const std::string& clsBank,
                    const std::string& accName, const std::string& type,
                    const std::string& kind, const std::string& indSort,
                    const std::string& change)
{
    return Pad(account, 35) + Pad(clsBank, 14) + Pad("工商银行上海分行", 60) + Pad("102290000011", 14) +
           Pad("工商银行浦东支行", 60) + Pad(accName, 60) + Pad(type, 1) + Pad(kind, 2) +
           Pad(indSort, 2) + Pad("00", 2) + Pad(change, 1);
}

namespace {
std::string Serial(int n)
{
    char sz[16];
    // Zero-filled to eight digits, so 1 becomes 00000001. A number above 99999999 would take a
    // ninth digit and shift the record.
    snprintf(sz, sizeof sz, "%08d", n);
    return sz;
}
} // namespace

// The type is joined without padding, so the caller must pass exactly three characters; the record
// is then 571 bytes. The runs of 29 and 31 zeros fill the digits after them to 32.
std::string Line614(int serNo, const std::string& type, const std::string& payerName, char purpose)
{
    return Serial(serNo) + type + "20240304" + Pad("10000001", 14) + Pad("10000011", 14) +
           Pad("6222000011112222", 32) + Pad(payerName, 60) + std::string(29, '0') + "123" +
           Pad("20000002", 14) + Pad("20000022", 14) + Pad("", 60) + Pad("6222000033334444", 32) +
           Pad("李四", 60) + std::string(31, '0') + "9" + "000000000012345" + "01" + "02" +
           "20240301" + Pad("12345678", 32) + Pad("货款", 128) + std::string(1, purpose);
}

// With a three-character type the record is 1076 bytes. Accounts take 35 bytes and names 140 here,
// and bankContent adds a field of 210 before the purpose.
std::string Line514(int serNo, const std::string& type, const std::string& payerName,
                    const std::string& bankContent, char purpose)
{
    return Serial(serNo) + type + "20240304" + Pad("10000001", 14) + Pad("10000011", 35) +
           Pad("FTE6222000011112222", 35) + Pad(payerName, 140) + std::string(29, '0') + "123" +
           Pad("20000002", 14) + Pad("20000022", 35) + Pad("境外银行", 140) +
           Pad("FTN6222000033334444", 35) + Pad("李四", 140) + std::string(31, '0') + "9" +
           "000000000012345" + "01" + "02" + "20240301" + Pad("12345678", 32) + Pad("货款", 135) +
           Pad(bankContent, 210) + std::string(1, purpose);
}

// dtn is written as given and not counted from the lines, so the caller has to keep the two in
// step.
std::string UploadBody(const std::string& dtn, const std::vector<std::string>& lines)
{
    std::string body = "{2::CLZ:00000000000000000000000000000123:WD0:20240305"
                       ":SBN:10000001      :DTN:" + dtn + ":DET:";
    for (const std::string& l : lines)
        body += l;
    return body + "}";
}

std::string DownloadBody(const std::string& dtn, const std::vector<std::string>& lines)
{
    std::string body = "{2::CCD:20240305:CID:00000000000000000000000000000077:WD0:20240304"
                       ":RBN:10000001      :CFL:1:C42:0000:72A:明细下载成功:DTN:" + dtn + ":DET:";
    for (const std::string& l : lines)
        body += l;
    return body + "}";
}

std::vector<BodySample> BodySamples()
{
    // A field meant to be blank is passed as two blanks or as an empty string; Pad makes both the
    // same.
    return {
        {"205", UploadBody("2", {Line205("6222000011112222", "10000001", "上海某某贸易有限公司", "1", "01", "0"),
                                 Line205("6222000033334444", "10000001", "张三", "2", "  ", "9")})},
        {"215", UploadBody("2", {Line215("FTE6222000011112222", "10000001", "自贸区某某公司", "1", "11", "01", "0"),
                                 Line215("6222000033334444", "10000001", "张三", "2", "41", "  ", "1")})},
        {"614", DownloadBody("2", {Line614(1, "001", "上海某某贸易有限公司", '0'),
                                   Line614(2, "002", "张三", '0')})},
        {"514", DownloadBody("2", {Line514(1, "031", "境外某某公司", "银行附言", '1'),
                                   Line514(2, "012", "张三", "", '0')})},
        {"542", "{2::CLZ:00000000000000000000000000000088:WD0:20240305:DTN:3:DET:" +
                    Detail542Records() + "}"},
    };
}

namespace {
// The body file's records (codes right-aligned) and the text form's (every
// field left-aligned) of the same three rows.
const std::string k542Records = "00000001  01001" "00000002  02002" "000000031001 11";
// Each record splits into 8, 4 and 3 bytes. In the third row the four-byte code is full, so the
// two forms differ only in the last field: " 11" in the body file, "11 " here. Both strings are
// built at program start, so the functions that use them must not be called from another file's
// static initialisers.
const std::string k542TextRecords = "0000000101  001" "0000000202  002" "00000003100111 ";
} // namespace

std::string Detail542Records() { return k542Records; }

std::vector<TagSample> ServiceTagSamples()
{
    const std::string dtm305 = Pad("6222000099990000", 32) + Pad("10000001", 14) + "1" +
                               Pad("不能变更其他行的帐号", 60);
    // Two records of 110 bytes each, matching C43:0002 below; the 305 text has one record and
    // C43:0001.
    const std::string dtm315 = Pad("FTE6222000099990000", 35) + Pad("10000001", 14) + "1" +
                               Pad("账号与账号种类不匹配", 60) + Pad("6222000011112222", 35) +
                               Pad("10000001", 14) + "1" + Pad("主键重复(该账号已存在)", 60);
    const std::string head = ":CLZ:00000000000000000000000000000088:WD0:20240305:RBN:10000001      "
                             ":OLZ:00000000000000000000000000000123:051:20240305";
    return {
        {"305", "{2:" + head + ":C42:0002:C43:0001:DTM:" + dtm305 + "}"},
        {"315", "{2:" + head + ":C42:0001:C43:0002:DTM:" + dtm315 + "}"},
        {"541", "{2::SBN:10000001      :CLZ:00000000000000000000000000000123:WD0:20240305}"},
        {"542", "{2::WD0:20240305:CLZ:00000000000000000000000000000088:DTN:3:DET:" + k542TextRecords +
                    "}"},
        {"613", "{2::SBN:10000001      :CLZ:00000000000000000000000000000123:WD0:20240304"
                ":DLC:100100021003:DLN:003}"},
        {"413", "{2::SBN:10000001      :CLZ:00000000000000000000000000000123:WD0:20240304"
                ":DLC:0011:DLN:001}"},
    };
}

#include "CfgImage.h"

#include "CfgFields.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Where the message-program table goes: directly behind the record.
const int kTableOffset = sizeof(SysRefData);
const int kTableMax = (SRD_SHM_SIZE - kTableOffset) / SRD_PROG_ENTRY_SIZE;

std::string Trim(const std::string& s)
{
    const char* blanks = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

bool ParseInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool SetField(const CfgField& field, const std::string& value, CfgImage& image, std::string& why)
{
    unsigned char* p = image.bytes + field.offset;
    switch (field.kind) {
    case CfgKind::Text:
    case CfgKind::Char:
        if (value.size() > field.width) {
            why = "value longer than " + std::to_string(field.width) + " bytes";
            return false;
        }
        memset(p, 0, field.width);
        memcpy(p, value.data(), value.size());
        return true;
    case CfgKind::Int: {
        int v;
        if (!ParseInt(value, v)) {
            why = "not a whole number";
            return false;
        }
        memcpy(p, &v, sizeof v);
        return true;
    }
    }
    return false;
}

bool AddProgram(const std::string& value, CfgImage& image, std::string& why)
{
    size_t sp = value.find_first_of(" \t");
    std::string type = value.substr(0, sp);
    std::string prog = sp == std::string::npos ? std::string() : Trim(value.substr(sp));
    if (type.size() != SRD_PROG_TYPE_LEN || type.find_first_not_of("0123456789") != std::string::npos) {
        why = "message type must be three digits";
        return false;
    }
    if (prog.empty() || prog.size() > SRD_PROG_NAME_LEN || prog.find_first_of(" \t") != std::string::npos) {
        why = "program name must be 1 to 10 bytes without blanks";
        return false;
    }
    if (image.progCount >= kTableMax) {
        why = "more than " + std::to_string(kTableMax) + " message programs";
        return false;
    }
    unsigned char* entry = image.bytes + kTableOffset + image.progCount * SRD_PROG_ENTRY_SIZE;
    memcpy(entry, type.data(), SRD_PROG_TYPE_LEN);
    memset(entry + SRD_PROG_TYPE_LEN, ' ', SRD_PROG_NAME_LEN);
    memcpy(entry + SRD_PROG_TYPE_LEN, prog.data(), prog.size());
    ++image.progCount;
    return true;
}

} // namespace

bool ParseCfgFile(const std::string& path, CfgImage& image, std::string& err)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err = path + ": cannot open: " + strerror(errno);
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string text = Trim(line);
        if (text.empty() || text[0] == '#')
            continue;
        std::string where = path + ":" + std::to_string(lineNo) + ": ";
        size_t eq = text.find('=');
        if (eq == std::string::npos) {
            err = where + "no '=' in line";
            return false;
        }
        std::string name = Trim(text.substr(0, eq));
        std::string value = Trim(text.substr(eq + 1));
        std::string why;
        if (name == "MsgProg") {
            if (!AddProgram(value, image, why)) {
                err = where + "MsgProg: " + why;
                return false;
            }
            continue;
        }
        const CfgField* field = FindCfgField(name.c_str());
        if (field == nullptr) {
            err = where + "unknown field '" + name + "'";
            return false;
        }
        if (!SetField(*field, value, image, why)) {
            err = where + name + ": " + why;
            return false;
        }
        if (name == "MaxTranCount")
            image.hasTranCount = true;
    }
    image.record()->m_nMsgProcCount = image.progCount;
    image.record()->m_nMsgProcOffset = kTableOffset;
    return true;
}

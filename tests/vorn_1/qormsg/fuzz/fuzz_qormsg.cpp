// Fuzz target: message texts read by the codec and by CBaseQOR::FromString,
// of the first tree and of the second tree (vorn2), each through its own
// codec dialect and factory.
//
// Every input is read as a raw QORMsg and as a message object. The text
// written from a good object (status 0, body in the text) must read again
// into an object, and when that object is good too, write back unchanged. (A
// value that passed its length test before trimming may fail it once
// trimmed: the second object may then carry status 1.) A failure of that
// property aborts, so the fuzzer reports it like a crash.
//
// Every input is also taken as the body file of each type whose details
// travel in a file (205, 215, 614, 514) and of the code list 542, and read
// through a text whose file block names it: the head readers and the record
// walk. A 205 or 215 head that is accepted must walk exactly its DTN records.
#include "BaseQOR.h"
#include "QOR205.h"
#include "QOR215.h"
#include "QOR514.h"
#include "QOR614.h"
#include "qormsg.h"
#include "Exception.h"
#include "vorn2/BaseQOR.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void ReadRaw(const char* text)
{
    try {
        QORMsg msg(text);
        msg.GetBody(0);
        msg.ToString(0);
    } catch (CommException&) {
    }
}

std::string Written(CBaseQOR& obj)
{
    CString text;
    if (obj.ToString(text, 0) != 0)
        return std::string();
    return std::string(text);
}

void CheckRoundTrip(const char* text)
{
    CBaseQOR* obj = CBaseQOR::FromString(text, 0);
    if (obj == nullptr)
        return;
    if (obj->m_nStatus == 0 && !obj->m_bExistFileBlock) {
        std::string first = Written(*obj);
        if (first.empty())
            abort();
        CBaseQOR* again = CBaseQOR::FromString(first.c_str(), 0);
        if (again == nullptr)
            abort();
        if (again->m_nStatus == 0 && Written(*again) != first)
            abort();
        delete again;
    }
    delete obj;
}

void ReadRaw2(const char* text)
{
    try {
        vorn2::QORMsg msg(text);
        msg.GetBody(0);
        msg.ToString(0);
    } catch (CQORSException&) {
    }
}

std::string Written2(vorn2::CBaseQOR& obj)
{
    CString text;
    if (obj.ToString(text, 0) != 0)
        return std::string();
    return std::string(text);
}

void CheckRoundTrip2(const char* text)
{
    vorn2::CBaseQOR* obj = vorn2::CBaseQOR::FromString(text, 0);
    if (obj == nullptr)
        return;
    CString strPath;
    if (obj->m_nStatus == 0 && obj->GetBodyFilePath(strPath) != 0) {
        std::string first = Written2(*obj);
        if (first.empty())
            abort();
        vorn2::CBaseQOR* again = vorn2::CBaseQOR::FromString(first.c_str(), 0);
        if (again == nullptr)
            abort();
        if (again->m_nStatus == 0 && Written2(*again) != first)
            abort();
        delete again;
    }
    delete obj;
}

// A text of the given type whose body is the file at path.
std::string FileText(const char* type, const std::string& path)
{
    std::string head = std::string("{1: 000000B") + type + "    " + "10000001      " +
                       "20000002      " + "  " + "MSG00000000000000001" + std::string(20, ' ') +
                       "20240305" + "20240305101112" + std::string(10, ' ') + "9" +
                       std::string(20, ' ') + "}";
    if (head.size() != 142)
        abort();
    std::string text = head + "{F:" + path + "}" + "{C:" + std::string(32, '0') + "}";
    char len[8];
    snprintf(len, sizeof len, "%06zu", text.size());
    text.replace(4, 6, len);
    return text;
}

// Walks the records of an accepted head; an upload's walk must match DTN.
template <class T, class R> void Walk(CBaseQOR* obj)
{
    T* msg = dynamic_cast<T*>(obj);
    if (msg == nullptr || msg->m_nStatus != 0)
        return;
    R rec;
    long long n = 0;
    int nRet;
    while ((nRet = msg->GetNextDetail(rec)) == 0)
        ++n;
    if constexpr (T::kKind.bUpload) {
        // The count test holds the file to DTN records; the last byte may
        // still be other than "}", which ends the walk with 1.
        if (n != atoll(msg->m_strDetailCount) || (nRet != 2 && nRet != 1))
            abort();
    }
}

void ReadBodyFile(const std::string& content)
{
    const char* path = "fuzz_body.mbd";
    FILE* f = fopen(path, "wb");
    if (f == nullptr)
        return;
    fwrite(content.data(), 1, content.size(), f);
    fclose(f);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr)
        return;
    const std::string full = std::string(cwd) + "/" + path;
    for (const char* type : {"205", "215", "614", "514", "542"}) {
        CBaseQOR* obj = CBaseQOR::FromString(FileText(type, full).c_str(), 0);
        if (obj == nullptr)
            continue;
        Walk<CQOR205, SDetail205USE>(obj);
        Walk<CQOR215, SDetail215USE>(obj);
        Walk<CQOR614, SDetail614USE>(obj);
        Walk<CQOR514, SDetail514USE>(obj);
        delete obj;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ReadRaw(text.c_str());
    CheckRoundTrip(text.c_str());
    ReadRaw2(text.c_str());
    CheckRoundTrip2(text.c_str());
    ReadBodyFile(text);
    return 0;
}

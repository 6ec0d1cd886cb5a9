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
#include "BaseQOR.h"
#include "qormsg.h"
#include "Exception.h"
#include "vorn2/BaseQOR.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ReadRaw(text.c_str());
    CheckRoundTrip(text.c_str());
    ReadRaw2(text.c_str());
    CheckRoundTrip2(text.c_str());
    return 0;
}

// Probe handlers for the receiver's dispatch tests: one registered for every
// type of the receiver's table but 207 (left unlinked), and one for 418 (a
// type outside the table). Each appends "DealSS<type>|<text>" to the file
// $PROBE_LOG; a text holding PROBE_THROW makes the probe throw a foreign
// exception instead, one holding PROBE_READ makes it first read the
// automatic-reply row of 001 and take whatever the read gives, as a handler
// that swallows a failed read would.
//
// A probe resumer of 001 appends "ResumeSS0001|<text>" and returns; a text
// holding "PROBE_RAISE:<class>:" makes it throw an exception of that class
// of the system instead (RaiseNamed), and with PROBE_AFTER_LOSS it first
// ends its own database session, once per process (the resume after it
// returns).
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "AUTOREPLY_SET.h"
#include "CommException.h"
#include "DbConn.h"
#include "DealReaction.h"
#include "DealRegistry.h"
#include "ExcpPlus.h"
#include "Outbox.h"
#include "ProgramStart.h"
#include "TranException.h"
#include "zub.h"

namespace {

void Log(const std::string& line)
{
    const char* path = std::getenv("PROBE_LOG");
    if (FILE* f = std::fopen(path ? path : "probe.log", "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

template <int Type> void Probe(const char* szMsg, MQAgent*)
{
    if (std::string(szMsg).find("PROBE_THROW") != std::string::npos)
        throw std::runtime_error("probe failure");
    if (std::string(szMsg).find("PROBE_READ") != std::string::npos) {
        try {
            CAUTOREPLY_SET reply;
            reply.m_TRANSCODE = "001";
            reply.findByPK();
        } catch (...) {
        }
    }
    char name[16];
    std::snprintf(name, sizeof name, "DealSS%04d|", Type);
    Log(name + std::string(szMsg));
}

// Throws an exception of the class named: every class of the system's
// exceptions a receiver can meet.
void RaiseNamed(const std::string& name)
{
    if (name == "CQORSException")
        throw CQORSException("9999", "probe");
    if (name == "CMsgException")
        throw CMsgException("1501", "probe");
    if (name == "CTranException")
        throw CTranException("S001", "probe");
    if (name == "CCommonExcp")
        throw CCommonExcp(9999, "probe", ERR_FATAL);
    if (name == "CTranExcpPlus")
        throw CTranExcpPlus(1099, "probe", ERR_B);
    if (name == "CDBExcpPlus")
        throw CDBExcpPlus(-1, CString("probe"), ERR_B_I__DB);
    if (name == "CMsgExcpPlus")
        throw CMsgExcpPlus("1501", "probe");
    if (name == "CCommuException")
        throw CCommuException("9301", "probe");
    if (name == "CDatabaseException")
        throw CDatabaseException("9302", "probe");
    if (name == "zub::Exception")
        throw zub::Exception(-1, "probe");
    if (name == "zub::db::SQLException")
        throw zub::db::SQLException(-1, "probe", "XX000");
    if (name == "outbox::CutOffError")
        throw outbox::CutOffError();
    if (name == "CommException")
        throw CommException(-1, "probe");
    throw std::runtime_error("probe");
}

void ProbeResume(const char* szMsg, MQAgent*)
{
    const std::string text(szMsg);
    const size_t at = text.find("PROBE_RAISE:");
    static bool s_bLost = false;
    if (at != std::string::npos && !(text.find("PROBE_AFTER_LOSS") != std::string::npos && s_bLost)) {
        if (text.find("PROBE_AFTER_LOSS") != std::string::npos) {
            s_bLost = true;
            try {
                entity::dbConn().execute("SELECT pg_terminate_backend(pg_backend_pid())");
            } catch (...) {
            }
        }
        const size_t from = at + 12;
        RaiseNamed(text.substr(from, text.find(':', from) - from));
    }
    Log("ResumeSS0001|" + text);
}

const CDealResumerRegistrar s_probeResumer(1, ProbeResume);

// The descriptors and their registrations, one per type. A probe reacts to
// nothing itself; each descriptor names a row only because every
// registration must.
template <int Type>
constexpr DealHandler kProbe{.nType = Type, .pFunc = Probe<Type>, .pReaction = &kReactLogOnly};

const CDealRegistrar s_probes[] = {
    CDealRegistrar(kProbe<1>),   CDealRegistrar(kProbe<2>),   CDealRegistrar(kProbe<3>),
    CDealRegistrar(kProbe<4>),   CDealRegistrar(kProbe<6>),   CDealRegistrar(kProbe<7>),
    CDealRegistrar(kProbe<9>),   CDealRegistrar(kProbe<11>),  CDealRegistrar(kProbe<12>),
    CDealRegistrar(kProbe<13>),  CDealRegistrar(kProbe<16>),  CDealRegistrar(kProbe<17>),
    CDealRegistrar(kProbe<31>),  CDealRegistrar(kProbe<33>),  CDealRegistrar(kProbe<37>),
    CDealRegistrar(kProbe<99>),  CDealRegistrar(kProbe<101>), CDealRegistrar(kProbe<201>),
    CDealRegistrar(kProbe<202>), CDealRegistrar(kProbe<205>), CDealRegistrar(kProbe<209>),
    CDealRegistrar(kProbe<215>), CDealRegistrar(kProbe<413>), CDealRegistrar(kProbe<501>),
    CDealRegistrar(kProbe<503>), CDealRegistrar(kProbe<541>), CDealRegistrar(kProbe<613>),
    CDealRegistrar(kProbe<999>), CDealRegistrar(kProbe<418>),
};

} // namespace

// Probe handlers for the receiver's dispatch tests: one registered for every
// type of the receiver's table but 207 (left unlinked), and one for 418 (a
// type outside the table). Each appends "DealSS<type>|<text>" to the file
// $PROBE_LOG; a text holding PROBE_THROW makes the probe throw a foreign
// exception instead, one holding PROBE_READ makes it first read the
// automatic-reply row of 001 and take whatever the read gives, as a handler
// that swallows a failed read would.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "AUTOREPLY_SET.h"
#include "DealReaction.h"
#include "DealRegistry.h"

namespace {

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
    const char* path = std::getenv("PROBE_LOG");
    if (FILE* f = std::fopen(path ? path : "probe.log", "a")) {
        std::fprintf(f, "DealSS%04d|%s\n", Type, szMsg);
        std::fclose(f);
    }
}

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

// Probe handlers for the receiver's dispatch tests: one registered for every
// type of the receiver's table but 207 (left unlinked), and one for 418 (a
// type outside the table). Each appends "DealSS<type>|<text>" to the file
// $PROBE_LOG; a text holding PROBE_THROW makes the probe throw a foreign
// exception instead.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "DealRegistry.h"

namespace {

template <int Type> void Probe(const char* szMsg, MQAgent*)
{
    if (std::string(szMsg).find("PROBE_THROW") != std::string::npos)
        throw std::runtime_error("probe failure");
    const char* path = std::getenv("PROBE_LOG");
    if (FILE* f = std::fopen(path ? path : "probe.log", "a")) {
        std::fprintf(f, "DealSS%04d|%s\n", Type, szMsg);
        std::fclose(f);
    }
}

} // namespace

// The registrations, one static object per type.
static CDealRegistrar s_probe001(1, Probe<1>), s_probe002(2, Probe<2>), s_probe003(3, Probe<3>),
    s_probe004(4, Probe<4>), s_probe006(6, Probe<6>), s_probe007(7, Probe<7>), s_probe009(9, Probe<9>),
    s_probe011(11, Probe<11>), s_probe012(12, Probe<12>), s_probe013(13, Probe<13>), s_probe016(16, Probe<16>),
    s_probe017(17, Probe<17>), s_probe031(31, Probe<31>), s_probe033(33, Probe<33>), s_probe037(37, Probe<37>),
    s_probe099(99, Probe<99>), s_probe101(101, Probe<101>), s_probe201(201, Probe<201>),
    s_probe202(202, Probe<202>), s_probe205(205, Probe<205>), s_probe209(209, Probe<209>),
    s_probe215(215, Probe<215>), s_probe413(413, Probe<413>), s_probe501(501, Probe<501>),
    s_probe503(503, Probe<503>), s_probe541(541, Probe<541>), s_probe613(613, Probe<613>),
    s_probe999(999, Probe<999>), s_probe418(418, Probe<418>);

// A program whose handler registration the registry refuses, for the
// handler table test: linked with the whole application library (so the
// real DealSS0001 is registered) it registers a second handler for type 1,
// or with VORN_WITHOUT_ROW a handler that names no reaction row.
#include <cstdio>

#include "DealReaction.h"
#include "DealRegistry.h"

namespace {

void Second(const char*, MQAgent*) {}

#ifdef VORN_WITHOUT_ROW
constexpr DealHandler kBad{.nType = 418, .pFunc = Second};
#else
constexpr DealHandler kBad{.nType = 1, .pFunc = Second, .pReaction = &kReactPayment};
#endif
const CDealRegistrar s_bad(kBad);

} // namespace

int main()
{
    std::printf("main reached\n");
    return 0;
}

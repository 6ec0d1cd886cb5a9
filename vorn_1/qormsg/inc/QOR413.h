// CQOR413: message type 413, the free-trade-zone detail download request, answered by 514
// (QORDownloadReq.h).
#pragma once

#include "QORDownloadReq.h"

class CQOR413 : public CQORDownloadReq<CQOR413> {
public:
    CQOR413() { InitBody(); }

    static constexpr const char* kQORType = "413";
};

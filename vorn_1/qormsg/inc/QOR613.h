// CQOR613: message type 613, the domestic detail download request, answered by 614
// (QORDownloadReq.h).
#pragma once

#include "QORDownloadReq.h"

class CQOR613 : public CQORDownloadReq<CQOR613> {
public:
    CQOR613() { InitBody(); }

    static constexpr const char* kQORType = "613";
};

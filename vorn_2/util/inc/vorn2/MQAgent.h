// vorn2::MQAgent: the first tree's MQ agent (MQAgent.h) as the second tree
// uses it. Differences: progress goes to the short trace Trace at level 9
// ("MQAgent::PutMsg  向队列[...]发送报文[...]", "发送文件[...]"); a get
// without a message prints nothing; received segments go to a new file
// MakeExclusiveFilePath($DSFBIGMSGPATH, "MQ") (a date directory below it),
// announced on standard output as "开始接收文件保存到[...]"; and
// GetQueueReason tells a full receiving queue (2053) from other failures.
#pragma once

// Angle brackets: the first tree's header of the same name, not this one.
#include <MQAgent.h>

namespace vorn2 {

class MQAgent : public ::MQAgent {
public:
    MQAgent();
    explicit MQAgent(const char* szMgrName);

    // The reason code of the last MQ call on the current queue (the queue of
    // the latest OpenQueue, which every PutMsg and GetMsg makes), or -3 when
    // there is none.
    int GetQueueReason() const { return CurrentQueueReason(); }
};

} // namespace vorn2

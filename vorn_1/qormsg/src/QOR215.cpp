#include "QOR215.h"

#include "QORTagMsg.h"

CQOR215::CQOR215(int bBuildMsg) : CQORUploadMsg(bBuildMsg)
{
    InitBody();
    m_bBuildMsg = bBuildMsg;
}

QOR_REGISTER_CLASS(CQOR215, "215");

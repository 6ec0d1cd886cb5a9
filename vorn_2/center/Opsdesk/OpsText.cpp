#include "OpsText.h"

#include <cstring>

#include "GbkText.h"
#include "vorn2/EnvPath.h"
#include "vorn2/StrUtil.h"
#include "vorn2/apppub.h"

namespace opsdesk {

void PutField(char* dst, int width, const std::string& v)
{
    const int n = GbkCutLength(v.data(), static_cast<int>(v.size()), width);
    memcpy(dst, v.data(), static_cast<size_t>(n));
}

CString NewMsgID()
{
    CString id;
    id.Format("Msg%s%05d", (const char*)vorn2::GetTime("YYMMDDHHMMSS"), vorn2::GetOnlyIndex());
    return id;
}

void FillHeader(vorn2::CBaseQOR& m, const char* type, const CString& strCentre, const CString& strMsgID,
                const CString& strWorkDate)
{
    m.m_strQORCode = type;
    m.m_cSubSysID = 'S';
    m.m_strScrAddr = strCentre;
    m.m_strMsgID = strMsgID;
    m.m_strWorkDateH = strWorkDate;
    m.m_cPriLevel = '9';
    vorn2::GetCurrentTime(m.m_strSendTime);
}

} // namespace opsdesk

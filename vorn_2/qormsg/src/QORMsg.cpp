#include "vorn2/QORMsg.h"

#include "Exception.h"
#include "vorn2/EnvPath.h"
#include "vorn2/StrUtil.h"

namespace vorn2 {

namespace {

const char* const kSecondTreeBankTags[] = {"SBN", "52A", "RBN", "58A", "OSB", "ORB", "ORO",
                                           "OPO", "OBN", "ECD", "EBN", "SND", "CHB", "53A",
                                           "58B", "52B", "52C", "82A", "88A", "GBN", "PBN",
                                           nullptr};

int IsDate8(const char* p) { return IsDateString(p, 0); }
int IsDigits(const char* p) { return IsNumberString(p, 0); }

CString SecondTreeBodyFileName()
{
    return MakeExclusiveFilePath(GetMsgBodyFilePath(), "mbd", nullptr);
}

::QORBusinessData* NewSecondTreeBusinessData(const char* lpBlock)
{
    return new QORBusinessData(lpBlock);
}

void Raise(int iCode, const char* lpTagName, const char* lpErrText)
{
    ThrowMsgException(iCode, lpTagName, lpErrText);
}

} // namespace

const QORDialect& SecondTreeDialect()
{
    static const QORDialect kDialect = {
        .Raise = Raise,
        .IsDate = IsDate8,
        .IsNumber = IsDigits,
        .IsChinese = nullptr,
        .IsBankNo = nullptr,
        .bPositiveLimitsOnly = 1,
        .ppBankTags = kSecondTreeBankTags,
        .szHeaderNoEnd = "报头块定长格式有误",
        .bWriteOutForm = 0,
        .nTrue = -1,
        .NewBodyFileName = SecondTreeBodyFileName,
        .IsMessageFile = vorn2::IsMessageFolderFile,
        .NewBusinessData = NewSecondTreeBusinessData,
    };
    return kDialect;
}

void ThrowMsgException(int iCode, const char* lpTagName, const char* lpErrText)
{
    CString strText(lpErrText);
    if (lpTagName != nullptr) {
        strText += "--tag(";
        strText += lpTagName;
        strText += ")";
    }
    throw CQORSException("1501", strText);
}

} // namespace vorn2

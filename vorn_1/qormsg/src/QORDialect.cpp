#include "QORDialect.h"

#include "CommException.h"
#include "EnvPath.h"
#include "ExclusiveFilePath.h"
#include "QORBusinessData.h"
#include "QORText.h"

#include <cstdlib>

namespace {

const char* const kFirstTreeBankTags[] = {"SBN", "52A", "RBN", "58A", "OSB", "ORB",
                                          "ORO", "OPO", "OBN", "ECD", "EBN", "SND",
                                          "CHB", "53A", "58B", "GBN", "PBN", nullptr};

CString FirstTreeBodyFileName()
{
    return MakeExclusiveFilePath(GetMsgBodyFilePath(), "mbd", nullptr);
}

QORBusinessData* NewFirstTreeBusinessData(const char* lpBlock)
{
    return new QORBusinessData(lpBlock);
}

} // namespace

const QORDialect& FirstTreeDialect()
{
    static const QORDialect kDialect = {
        .Raise = ThrowMsgException,
        .IsDate = IsDateString,
        .IsNumber = IsNumberString,
        .IsChinese = IsChineseString,
        .IsBankNo = IsBankNoString,
        .bPositiveLimitsOnly = 0,
        .ppBankTags = kFirstTreeBankTags,
        .szHeaderNoEnd = "报头块没有结束符",
        .bWriteOutForm = 1,
        .nTrue = 1,
        .NewBodyFileName = FirstTreeBodyFileName,
        .IsMessageFile = IsMessageFolderFile,
        .NewBusinessData = NewFirstTreeBusinessData,
    };
    return kDialect;
}

void RaiseCodec(const QORDialect& d, int iCode, const char* lpTagName, const char* lpErrText)
{
    d.Raise(iCode, lpTagName, lpErrText);
    abort();  // a Raise that returned
}

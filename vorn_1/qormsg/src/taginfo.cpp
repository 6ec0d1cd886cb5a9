#include "taginfo.h"

#include "CommException.h"
#include "GbkText.h"

#include <cstdio>
#include <cstring>

const TagDictRow g_TagDict[TI_MAX + 1] = {
    {"CID", TAG_TEXT, 1, 32, "中心流水"}, // TI_CID
    {"OCN", TAG_TEXT, 1, 32, "原中心流水"}, // TI_OCN
    {"CLZ", TAG_TEXT, 1, 32, "业务流水"}, // TI_CLZ
    {"DTN", TAG_NUMBER, 1, 8, "明细笔数"}, // TI_DTN
    {"DET", TAG_TEXT, 0, 0, "明细信息"}, // TI_DET
    {"CLZ", TAG_TEXT, 1, 32, "业务流水"}, // TI_CLZ_MAC
    {"WD0", TAG_DATE, 8, 8, "工作日期/扣费日期/提交日期"}, // TI_WD0
    {"WD0", TAG_DATE, 8, 8, "工作日期/扣费日期/提交日期"}, // TI_WD0_MAC
    {"PWD", TAG_DATE, 8, 8, "前一个工作日"}, // TI_PWD
    {"CCH", TAG_NUMBER, 1, 1, "当前场次"}, // TI_CCH
    {"PCN", TAG_NUMBER, 1, 1, "前一场次"}, // TI_PCN
    {"051", TAG_DATE, 8, 8, "原委托日期"}, // TI_051
    {"02B", TAG_NUMBER, 3, 3, "原委托交易QOR编码"}, // TI_02B
    {"OLZ", TAG_TEXT, 1, 32, "原交易流水"}, // TI_OLZ
    {"CQ1", TAG_TEXT, 1, 32, "原付款人账号"}, // TI_CQ1
    {"CQ1", TAG_TEXT, 1, 32, "原付款人账号"}, // TI_CQ1_MAC
    {"CR2", TAG_TEXT, 1, 60, "原付款人名称"}, // TI_CR2
    {"OSB", TAG_BANKNO, 14, 14, "原付款行行号"}, // TI_OSB
    {"ORB", TAG_BANKNO, 14, 14, "原收款行行号"}, // TI_ORB
    {"ORO", TAG_BANKNO, 14, 14, "原收款人开户行"}, // TI_ORO
    {"ORA", TAG_TEXT, 1, 32, "原收款人账号"}, // TI_ORA
    {"OPE", TAG_TEXT, 1, 60, "原收款人名称"}, // TI_OPE
    {"OPO", TAG_BANKNO, 14, 14, "原付款人开户行"}, // TI_OPO
    {"OSA", TAG_TEXT, 1, 32, "原付款人账号"}, // TI_OSA
    {"OPR", TAG_TEXT, 1, 60, "原付款人名称"}, // TI_OPR
    {"SBN", TAG_BANKNO, 14, 14, "发起行行号"}, // TI_SBN
    {"SBN", TAG_BANKNO, 14, 14, "发起行行号"}, // TI_SBN_MAC
    {"RBN", TAG_BANKNO, 14, 14, "接收行行号"}, // TI_RBN
    {"RBN", TAG_BANKNO, 14, 14, "接收行行号"}, // TI_RBN_MAC
    {"58A", TAG_BANKNO, 14, 14, "收款人开户行机构号"}, // TI_58A
    {"58C", TAG_TEXT, 1, 60, "收款人开户行名称"}, // TI_58C
    {"59C", TAG_TEXT, 1, 32, "收款人账号"}, // TI_59C
    {"59C", TAG_TEXT, 1, 32, "收款人账号"}, // TI_59C_MAC
    {"59A", TAG_TEXT, 1, 60, "收款人名称"}, // TI_59A
    {"52A", TAG_BANKNO, 14, 14, "付款人开户行机构号"}, // TI_52A
    {"50C", TAG_TEXT, 1, 32, "付款人账号"}, // TI_50C
    {"50C", TAG_TEXT, 1, 35, "自贸区账号"}, // TI_50C_ZMQ
    {"50C", TAG_TEXT, 1, 32, "付款人账号"}, // TI_50C_MAC
    {"50A", TAG_TEXT, 1, 60, "付款人名称"}, // TI_50A
    {"52A", TAG_BANKNO, 14, 14, "接收方开户行机构号"}, // TI_52A_A
    {"50C", TAG_TEXT, 1, 32, "接收方账号"}, // TI_50C_A
    {"50A", TAG_TEXT, 1, 60, "接收方名称"}, // TI_50A_A
    {"ACT", TAG_NUMBER, 1, 1, "付款人账户类型"}, // TI_ACT
    {"CUN", TAG_TEXT, 3, 3, "货币符号"}, // TI_CUN
    {"32A", TAG_NUMBER, 1, 15, "金额"}, // TI_32A
    {"32A", TAG_NUMBER, 1, 15, "金额"}, // TI_32A_MAC
    {"CEF", TAG_TEXT, 1, 2, "业务种类"}, // TI_CEF
    {"CET", TAG_NUMBER, 1, 2, "票据种类"}, // TI_CET
    {"30B", TAG_DATE, 8, 8, "票据日期"}, // TI_30B
    {"21A", TAG_TEXT, 1, 20, "票据号码"}, // TI_21A
    {"PPD", TAG_TEXT, 1, 32, "支付密码"}, // TI_PPD
    {"C42", TAG_NUMBER, 1, 4, "返回结果代码"}, // TI_C42
    {"C42", TAG_NUMBER, 1, 1, "返回结果代码"}, // TI_C42_1n
    {"SIG", TAG_TEXT, 1, 1024, "密押"}, // TI_SIG
    {"FLG", TAG_NUMBER, 1, 1, "背书转让标志"}, // TI_FLG
    {"PUR", TAG_TEXT, 1, 1, "用途"}, // TI_PUR
    {"72A", TAG_TEXT, 1, 60, "附言"}, // TI_72A
    {"72A", TAG_TEXT, 1, 128, "附言"}, // TI_72A_128g
    {"72A", TAG_TEXT, 1, 256, "附言"}, // TI_72A_256g
    {"72A", TAG_TEXT, 1, 255, "信息内容"}, // TI_72A_255g
    {"72C", TAG_TEXT, 0, 0, "附加域"}, // TI_72C
    {"CI4", TAG_NUMBER, 1, 2, "变更前系统状态"}, // TI_CI4
    {"CI5", TAG_NUMBER, 1, 2, "变更后系统状态"}, // TI_CI5
    {"TYP", TAG_TEXT, 1, 1, "变更后系统状态"}, // TI_TYP
    {"LPW", TAG_TEXT, 1, 16, "登录密码"}, // TI_LPW
    {"LPN", TAG_TEXT, 1, 16, "新密码"}, // TI_LPN
    {"OWD", TAG_DATE, 8, 8, "前一个工作日"}, // TI_OWD
    {"CMK", TAG_TEXT, 1, 16, "当前工作日MAC Key"}, // TI_CMK
    {"OMK", TAG_TEXT, 1, 16, "上一工作日MAC Key"}, // TI_OMK
    {"CPK", TAG_TEXT, 1, 16, "当前工作日密码 Key"}, // TI_CPK
    {"OPK", TAG_TEXT, 1, 16, "上一工作日密码 Key"}, // TI_OPK
    {"CRN", TAG_NUMBER, 1, 2, "当前场次"}, // TI_CRN
    {"SND", TAG_BANKNO, 14, 14, "发起行行号"}, // TI_SND
    {"CCD", TAG_DATE, 8, 8, "中心处理日期"}, // TI_CCD
    {"CCT", TAG_NUMBER, 1, 6, "中心处理时间"}, // TI_CCT
    {"CWD", TAG_DATE, 8, 8, "中心委托日期"}, // TI_CWD
    {"CWT", TAG_NUMBER, 1, 6, "中心委托时间"}, // TI_CWT
    {"CHB", TAG_BANKNO, 14, 14, "变更行行号"}, // TI_CHB
    {"CHN", TAG_TEXT, 14, 14, "变更行网点号"}, // TI_CHN
    {"CHF", TAG_TEXT, 1, 1, "变更类型"}, // TI_CHF
    {"BNN", TAG_TEXT, 1, 60, "行号名称/网点名称"}, // TI_BNN
    {"ADD", TAG_TEXT, 1, 60, "地址"}, // TI_ADD
    {"LKN", TAG_TEXT, 1, 60, "联系人姓名"}, // TI_LKN
    {"LTN", TAG_TEXT, 1, 30, "联系人电话"}, // TI_LTN
    {"SST", TAG_TEXT, 1, 2, "状态"}, // TI_SST
    {"PSC", TAG_TEXT, 1, 6, "邮编"}, // TI_PSC
    {"EML", TAG_TEXT, 1, 60, "电邮"}, // TI_EML
    {"CTA", TAG_TEXT, 1, 32, "中心手续费账户"}, // TI_CTA
    {"EBN", TAG_BANKNO, 14, 14, "中心手续费开户行行号"}, // TI_EBN
    {"CDZ", TAG_NUMBER, 1, 4, "总收费数"}, // TI_CDZ
    {"CMM", TAG_NUMBER, 1, 14, "总金额"}, // TI_CMM
    {"DF2", TAG_NUMBER, 0, 0, "收费明细"}, // TI_DF2
    {"RNM", TAG_TEXT, 1, 60, "接收清算行行名"}, // TI_RNM
    {"BNM", TAG_TEXT, 1, 60, "收款人开户行名称"}, // TI_BNM
    {"BNT", TAG_NUMBER, 1, 1, "接收清算行行号类型"}, // TI_BNT
    {"IFT", TAG_NUMBER, 1, 1, "信息类型"}, // TI_IFT
    {"MSG", TAG_TEXT, 1, 255, "查询内容"}, // TI_MSG
    {"C43", TAG_NUMBER, 1, 4, "失败笔数"}, // TI_C43
    {"DTM", TAG_TEXT, 0, 0, "失败明细"}, // TI_DTM
    {"DLN", TAG_NUMBER, 1, 3, "明细下载数目"}, // TI_DLN
    {"DLC", TAG_TEXT, 0, 0, "申请下载的指令代码"}, // TI_DLC
    {"AWK", TAG_DATE, 8, 8, "原查询日期"}, // TI_AWK
    {"ASE", TAG_TEXT, 1, 32, " 原查询书号"}, // TI_ASE
    {"T5A", TAG_TEXT, 1, 60, "真实付款人名称"}, // TI_T5A
    {"T5C", TAG_TEXT, 1, 32, "真实付款人账号"}, // TI_T5C
    {"30E", TAG_DATE, 8, 8, "提示付款日期"}, // TI_30E
    {"OBN", TAG_BANKNO, 14, 14, "原业务发起行号"}, // TI_OBN
    {"QST", TAG_NUMBER, 1, 1, "查询结果"}, // TI_QST
    {"OST", TAG_NUMBER, 2, 2, "原交易状态"}, // TI_OST
    {"XYH", TAG_TEXT, 1, 56, "协议号"}, // TI_XYH
    {"62A", TAG_NUMBER, 1, 16, "余额"}, // TI_62A
    {"ODN", TAG_TEXT, 1, 8, " 原明细序号"}, // TI_ODN
    {"51C", TAG_TEXT, 1, 35, "自贸区付款人账号"}, // TI_51C_35g
    {"60C", TAG_TEXT, 1, 35, "自贸区收款人账号"}, // TI_60C
    {"CQ2", TAG_TEXT, 1, 35, "自贸区贷记退汇原付款人账号"}, // TI_CQ2
    {"ORM", TAG_TEXT, 1, 35, "自贸区原收款人账号"}, // TI_ORM
    {"OSM", TAG_TEXT, 1, 35, "自贸区原付款人账号"}, // TI_OSM
    {"72C", TAG_TEXT, 1, 420, "附加域"}, // TI_72C_21g
    {"AEF", TAG_TEXT, 4, 4, "交易种类"}, // TI_AEF
    {"52C", TAG_TEXT, 1, 11, "收款人开户行的swiftcode"}, // TI_52C
    {"ITD", TAG_TEXT, 8, 8, "起息日"}, // TI_ITD
    {"CBA", TAG_TEXT, 1, 35, "跨境付款人开户行机构号"}, // TI_CBA
    {"CBB", TAG_TEXT, 1, 140, "跨境付款人开户行名称"}, // TI_CBB
    {"CBC", TAG_TEXT, 1, 35, "跨境付款中介机构号1"}, // TI_CBC
    {"CBD", TAG_TEXT, 1, 140, "跨境付款中介机构1名称"}, // TI_CBD
    {"CBE", TAG_TEXT, 1, 35, "跨境付款中介机构号2"}, // TI_CBE
    {"CBF", TAG_TEXT, 1, 140, "跨境付款中介机构2名称"}, // TI_CBF
    {"CBG", TAG_TEXT, 1, 140, "跨境付款人户名"}, // TI_CBG
    {"CBH", TAG_TEXT, 1, 140, "跨境付款人地址"}, // TI_CBH
    {"CBI", TAG_TEXT, 1, 35, "跨境收款人开户行机构号"}, // TI_CBI
    {"CBJ", TAG_TEXT, 1, 140, "跨境收款人开户行名称"}, // TI_CBJ
    {"CBK", TAG_TEXT, 1, 35, "跨境收款中介机构号1"}, // TI_CBK
    {"CBL", TAG_TEXT, 1, 140, "跨境收款中介机构1名称"}, // TI_CBL
    {"CBM", TAG_TEXT, 1, 35, "跨境收款中介机构号2"}, // TI_CBM
    {"CBN", TAG_TEXT, 1, 140, "跨境收款中介机构2名称"}, // TI_CBN
    {"CBO", TAG_TEXT, 1, 140, "跨境收款人户名"}, // TI_CBO
    {"CBP", TAG_TEXT, 1, 140, "跨境收款人地址"}, // TI_CBP
    {"CBQ", TAG_TEXT, 3, 3, "跨境费用承担方式"}, // TI_CBQ
    {"CBR", TAG_NUMBER, 1, 15, "跨境发报行的收费"}, // TI_CBR
    {"CBS", TAG_NUMBER, 1, 15, "跨境收报行的收费"}, // TI_CBS
    {"CBT", TAG_TEXT, 6, 6, "跨境业务种类编码"}, // TI_CBT
    {"CBU", TAG_TEXT, 1, 135, "跨境客户附言"}, // TI_CBU
    {"CBV", TAG_TEXT, 1, 210, "跨境银行附言"}, // TI_CBV
    {"CBW", TAG_TEXT, 1, 420, "跨境附加域"}, // TI_CBW
    {"DJN", TAG_NUMBER, 1, 8, "总收费数"}, // TI_DJN
    {"DJA", TAG_NUMBER, 1, 15, "总金额"}, // TI_DJA
    {"JJN", TAG_NUMBER, 1, 8, "总收费数"}, // TI_JJN
    {"JJA", TAG_NUMBER, 1, 15, "总金额"}, // TI_JJA
    {"AFL", TAG_TEXT, 1, 1, "变更类型"}, // TI_AFL
    {"92A", TAG_NUMBER, 1, 15, "总金额"}, // TI_92A
    {"DTN", TAG_NUMBER, 1, 2, "明细笔数"}, // TI_DTN_2g
    {"ACK", TAG_TEXT, 2, 2, "账号种类"}, // TI_ACK
    {nullptr, TAG_TEXT, 0, 0, nullptr}, // TI_MAX
};

const TagDictColumn<const char*> TagInfo::tagname(&TagDictRow::name);
const TagDictColumn<const char*> TagInfo::tagdesc(&TagDictRow::desc);
const TagDictColumn<int> TagInfo::tagtype(&TagDictRow::type);
const TagDictColumn<int> TagInfo::minlen(&TagDictRow::minlen);
const TagDictColumn<int> TagInfo::maxlen(&TagDictRow::maxlen);

const char TagInfo::blanks[blen + 1] =
    "                                                                "
    "                                                                ";
const char TagInfo::zeros[blen + 1] =
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000";

namespace {

// The serial-number rows: trimmed of leading zeros when read, zero-padded to
// their maximum when written.
bool IsSerialRow(TI_IDX idx)
{
    return idx == TI_CID || idx == TI_OCN || idx == TI_CLZ || idx == TI_OLZ || idx == TI_ASE;
}

} // namespace

void TagInfo::gettag(TI_IDX idx, CString& value, int myflag)
{
    const TagDictRow& row = g_TagDict[idx];
    int bOptional = myflag != 0;
    pBusData->GetTag(row.name, value, bOptional, row.type, row.minlen, row.maxlen);
    if (IsSerialRow(idx))
        value.TrimLeftChar('0');
    else
        value.Trim();
    if (value.IsEmpty() && !bOptional) {
        char szText[64];
        snprintf(szText, sizeof(szText), "TAG[%s]不能为空", row.name);
        throw CommException(1512, szText);
    }
}

void TagInfo::addtag(TI_IDX idx, CString& value)
{
    const TagDictRow& row = g_TagDict[idx];
    int nLen = value.GetLength();
    int nMax = row.maxlen;
    if (nLen < nMax && IsSerialRow(idx)) {
        // The serial rows have a maximum of 32, well within the zeros.
        value = CString(zeros, nMax - nLen) + value;
    }
    if (nMax > 0 && nLen > nMax)
        value = value.Left(GbkCutLength(value, nLen, nMax));
    if (nLen > 0)
        pBusData->AddTag(row.name, value);
}

// The second tree's tag dictionary: its 170 rows, and gettag and addtag on
// the cases that differ from the first tree's.
#include "Msg2TestUtil.h"

#include "vorn2/TagInfo.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace msg2test;

namespace {

// index name kind min max, the whole table ("-": the end row).
const char* const kRows[] = {
    "0 CID 0 1 32",
    "1 OCN 0 1 32",
    "2 CLZ 0 1 32",
    "3 OLZ 0 1 32",
    "4 WD0 1 8 8",
    "5 PWD 1 8 8",
    "6 051 1 8 8",
    "7 CCH 3 1 1",
    "8 PCN 3 1 1",
    "9 AGT 3 1 1",
    "10 DTD 3 16 16",
    "11 02B 3 3 3",
    "12 BKN 0 1 60",
    "13 FTN 0 1 60",
    "14 SBN 0 14 14",
    "15 RBN 0 14 14",
    "16 58A 0 14 14",
    "17 58C 0 1 60",
    "18 59C 0 1 32",
    "19 59A 0 1 60",
    "20 52A 0 14 14",
    "21 50C 0 1 32",
    "22 51C 0 1 32",
    "23 50A 0 1 60",
    "24 ACT 3 1 1",
    "25 CUN 0 1 3",
    "26 32A 3 1 15",
    "27 CEF 0 1 2",
    "28 CET 3 1 2",
    "29 30B 1 8 8",
    "30 21A 0 1 20",
    "31 PPD 0 1 32",
    "32 C42 3 1 4",
    "33 SIG 0 1 1024",
    "34 FLG 3 1 1",
    "35 FLA 3 1 1",
    "36 PUR 0 1 1",
    "37 72A 0 1 60",
    "38 72A 0 1 128",
    "39 72C 0 0 0",
    "40 CI4 3 1 2",
    "41 CI5 3 1 2",
    "42 TYP 0 1 1",
    "43 LPW 0 1 16",
    "44 LPN 0 1 16",
    "45 OWD 1 8 8",
    "46 CMK 0 1 16",
    "47 OMK 0 1 16",
    "48 CPK 0 1 16",
    "49 OPK 0 1 16",
    "50 CRN 3 1 2",
    "51 SND 0 14 14",
    "52 CCD 1 8 8",
    "53 CCT 3 1 6",
    "54 CWD 1 8 8",
    "55 CWT 3 1 6",
    "56 CHB 0 14 14",
    "57 CHN 0 14 14",
    "58 CHF 0 1 1",
    "59 BNN 0 1 60",
    "60 ADD 0 1 60",
    "61 LKN 0 1 60",
    "62 LTN 0 1 30",
    "63 SST 0 1 2",
    "64 PSC 0 1 6",
    "65 EML 0 1 60",
    "66 CTA 0 1 32",
    "67 EBN 0 14 14",
    "68 CDZ 3 1 8",
    "69 CMM 3 1 15",
    "70 DF2 0 0 0",
    "71 RNM 0 1 60",
    "72 BNM 0 1 60",
    "73 BNT 3 1 1",
    "74 IFT 3 1 1",
    "75 MSG 0 1 255",
    "76 C43 3 1 4",
    "77 DTM 0 0 0",
    "78 DLN 3 1 3",
    "79 DLC 0 0 0",
    "80 AWK 1 8 8",
    "81 ASE 0 1 32",
    "82 T5A 0 1 60",
    "83 T5C 0 1 32",
    "84 30E 1 8 8",
    "85 OBN 0 14 14",
    "86 QST 3 1 1",
    "87 OST 3 2 2",
    "88 62A 3 1 15",
    "89 63A 3 1 15",
    "90 PID 0 1 32",
    "91 OFL 0 1 32",
    "92 GBN 0 14 14",
    "93 PBN 0 14 14",
    "94 53A 0 14 14",
    "95 58B 0 14 14",
    "96 ORO 0 14 14",
    "97 OPO 0 14 14",
    "98 PZK 3 3 3",
    "99 PZN 0 1 30",
    "100 PZH 3 1 9",
    "101 TOK 3 1 1",
    "102 EPH 0 1 20",
    "103 EPR 0 1 20",
    "104 EPN 0 1 35",
    "105 CBI 0 1 5",
    "106 DBI 0 1 5",
    "107 CPC 0 9 9",
    "108 SCC 0 9 9",
    "109 CPN 0 1 60",
    "110 AGN 0 40 40",
    "111 COL 0 1 32",
    "112 PUK 0 1 2000",
    "113 RQT 3 14 14",
    "114 AUT 3 1 1",
    "115 CTU 3 1 8",
    "116 DTN 3 1 8",
    "117 DET 0 0 0",
    "118 DN1 3 1 8",
    "119 DT1 0 0 0",
    "120 DN2 3 1 8",
    "121 DT2 0 0 0",
    "122 DN3 3 1 8",
    "123 DT3 0 0 0",
    "124 DN4 3 1 8",
    "125 DT4 0 0 0",
    "126 8ED 0 5 5",
    "127 OED 0 0 5",
    "128 LIM 3 0 15",
    "129 BFT 3 1 1",
    "130 OFT 0 1 1",
    "131 RW0 1 8 8",
    "132 DJN 3 1 8",
    "133 DJA 3 1 15",
    "134 JJN 3 1 8",
    "135 JJA 3 1 15",
    "136 AFL 0 1 1",
    "137 92A 3 1 15",
    "138 DUM 3 1 8",
    "139 ODN 3 1 8",
    "140 30D 1 8 8",
    "141 CDN 3 1 8",
    "142 CEM 3 1 15",
    "143 CEQ 3 1 15",
    "144 ECD 0 14 14",
    "145 CFL 3 1 1",
    "146 DZN 3 1 2",
    "147 51C 0 1 35",
    "148 60C 0 1 35",
    "149 CQ2 0 1 35",
    "150 ORM 0 1 35",
    "151 OSM 0 1 35",
    "152 72C 0 1 420",
    "153 AEF 0 4 4",
    "154 52C 0 1 11",
    "155 ITD 0 8 8",
    "156 RTY 0 1 1",
    "157 RTN 0 1 60",
    "158 RID 0 1 20",
    "159 82A 0 1 14",
    "160 88A 0 1 14",
    "161 52B 0 1 14",
    "162 72H 0 1 1",
    "163 OSO 0 1 14",
    "164 OLS 0 1 32",
    "165 50C 0 1 35",
    "166 FLG 3 1 1",
    "167 52C 0 1 14",
    "168 50C 0 1 60",
    "169 - 0 0 0",
};

// Rows are checked by position, not by name, because names repeat: 72A stands at 37 and 38, FLG at
// 34 and 166, 50C at 21, 165 and 168. Such rows can differ in length limits, so code must pick the
// index it means.
TEST(TagInfo2, TheTableHoldsEveryRowAsDesigned)
{
    // Checked with ASSERT before the loop: the loop reads kRows up to TI_MAX inclusive, so a
    // shorter table would be read past its end.
    ASSERT_EQ(sizeof kRows / sizeof kRows[0], 170u);
    ASSERT_EQ(vorn2::TI_MAX, 169);
    for (int i = 0; i <= vorn2::TI_MAX; ++i) {
        // The stream splits on blanks, so an empty name could not be written in a row. The end row
        // uses "-" for it, which the name check below turns back into the empty string.
        std::istringstream in(kRows[i]);
        int idx, type, min, max;
        std::string name;
        in >> idx >> name >> type >> min >> max;
        vorn2::TI_IDX t = static_cast<vorn2::TI_IDX>(i);
        EXPECT_EQ(idx, i);
        EXPECT_EQ(std::string(vorn2::TagInfo::tagname(t)), name == "-" ? "" : name) << i;
        EXPECT_EQ(vorn2::TagInfo::tagtype(t), type) << i;
        EXPECT_EQ(vorn2::TagInfo::minlen(t), min) << i;
        EXPECT_EQ(vorn2::TagInfo::maxlen(t), max) << i;
    }
    // The leading blank is part of the stored description.
    EXPECT_STREQ(vorn2::TagInfo::tagdesc(vorn2::TI_ASE), " 原查询书号");
    EXPECT_STREQ(vorn2::TagInfo::tagdesc(vorn2::TI_SBN), "发起行清算行号");
}

// Returns the code and text of the refusal as one string, or an empty string when gettag throws
// nothing. The member v is passed by reference, so the caller can look afterwards at what gettag
// left in it.
std::string Error(vorn2::QORBusinessData& b, vorn2::TI_IDX idx, CString& v, int optional)
{
    try {
        vorn2::TagInfo(&b).gettag(idx, v, optional);
    } catch (CQORSException& e) {
        return Str(e.GetErrCode()) + " " + Str(e.GetErrInfo());
    }
    return "";
}

TEST(TagInfo2, GettagTrimsAllButTheDetailTagsAndRefusesBlankMandatoryTags)
{
    // One block for the cases below: CLZ has blanks on both sides, RBN is 14 blanks, DET ends in
    // two blanks, CMM has exactly its 15 digits and 50A is blank. OLZ is left out on purpose.
    vorn2::QORBusinessData b("{2::CLZ: 00123 :RBN:              :DET:ab  :CUN:Y:CMM:123456789012345:50A:   }");
    CString v;
    EXPECT_EQ(Error(b, vorn2::TI_CLZ, v, 0), "");
    EXPECT_EQ(Str(v), "00123");
    // The 14 blanks have the length RBN asks for, yet the value counts as empty. The code 1512
    // tells a blank mandatory tag from an absent one, which gives 1501 below.
    EXPECT_EQ(Error(b, vorn2::TI_RBN, v, 0), "1512 TAG[RBN]不能为空");
    // An absent optional tag does not clear the member: the old value stays, but it is still
    // trimmed.
    v = " kept ";
    EXPECT_EQ(Error(b, vorn2::TI_OLZ, v, 1), "");
    EXPECT_EQ(Str(v), "kept");
    // DET carries fixed-width records whose last slot may end in blanks; trimming them would spoil
    // the record length.
    EXPECT_EQ(Error(b, vorn2::TI_DET, v, 0), "");
    EXPECT_EQ(Str(v), "ab  ");
    EXPECT_EQ(Error(b, vorn2::TI_CUN, v, 0), "");
    EXPECT_EQ(Error(b, vorn2::TI_CMM, v, 0), "");
    // A blank optional tag that is present does overwrite the member, here "ab  " from DET, with
    // an empty value.
    EXPECT_EQ(Error(b, vorn2::TI_50A, v, 1), "");
    EXPECT_EQ(Str(v), "");
    EXPECT_EQ(Error(b, vorn2::TI_OLZ, v, 0), "1501 缺少TAG--tag(OLZ)");
}

TEST(TagInfo2, AddtagCutsTextsInTheMemberAndRefusesLongCounts)
{
    vorn2::QORBusinessData b;
    vorn2::TagInfo ti(&b);
    // addtag shortens the caller's own string, not just the value in the block: 40 characters
    // become the 32 allowed for CLZ.
    CString clz(std::string(40, '7').c_str());
    ti.addtag(vorn2::TI_CLZ, clz);
    EXPECT_EQ(clz.GetLength(), 32);
    // DET has a maximum of 0 in the table, which means no limit rather than no content.
    CString det(std::string(5000, 'd').c_str());
    ti.addtag(vorn2::TI_DET, det);
    EXPECT_EQ(det.GetLength(), 5000);
    // The limit of 60 falls between two double-byte characters here, so exactly one character is
    // lost.
    CString name("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一");  // 62 bytes
    ti.addtag(vorn2::TI_50A, name);
    EXPECT_EQ(name.GetLength(), 60);
    // The leading single byte shifts the pairs: 1 + 29 * 2 = 59, and the next character would take
    // bytes 60 and 61. The cut therefore steps back to 59.
    CString gbk("a一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一");  // 63 bytes
    ti.addtag(vorn2::TI_59A, gbk);
    EXPECT_EQ(gbk.GetLength(), 59);  // never half a character
    // The same tag is added twice, first with an empty value. The read below must give "00005", so
    // the empty one may not stand in its way.
    CString empty;
    ti.addtag(vorn2::TI_OLZ, empty);
    CString five("00005");
    ti.addtag(vorn2::TI_OLZ, five);
    CString v;
    EXPECT_EQ(b.GetTag("OLZ", v, 0, 0, 0, 0), -1);
    EXPECT_EQ(Str(v), "00005");

    // A count cut short would be a different number, so it is refused instead. The values are one
    // digit too long: nine digits for CDZ and DTN, three for DZN.
    for (vorn2::TI_IDX count : {vorn2::TI_CDZ, vorn2::TI_DTN, vorn2::TI_DZN}) {
        CString n(std::string(vorn2::TagInfo::maxlen(count) + 1, '9').c_str());
        // Starts empty in each round, so an addtag that does not throw fails the comparison below.
        std::string error;
        try {
            ti.addtag(count, n);
        } catch (CQORSException& e) {
            error = Str(e.GetErrCode()) + " " + Str(e.GetErrInfo());
        }
        char want[64];
        // For DZN this gives "1501 长度大于2--tag(DZN)".
        snprintf(want, sizeof want, "1501 长度大于%d--tag(%s)", vorn2::TagInfo::maxlen(count),
                 vorn2::TagInfo::tagname(count));
        EXPECT_EQ(error, want);
        // A refused count leaves the member as it was, unlike a text, which is cut in place.
        EXPECT_EQ(n.GetLength(), vorn2::TagInfo::maxlen(count) + 1);
    }
}

} // namespace

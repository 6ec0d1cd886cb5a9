// vorn2::TagInfo: the second tree's tag dictionary (170 rows; the first
// tree's dictionary of taginfo.h is another table and its indexes mean
// nothing here). A message class names each tag by its row: the row gives
// the name, the kind (0 text, 1 date YYYYMMDD, 3 digits) and the length
// limits (0 or less: not checked).
//
// gettag reads a tag of one block: the codec's checks ("1501" errors: "缺少TAG",
// "长度小于%d", "长度大于%d", "格式错误", each "--tag(NAME)"), then trims the
// value (the detail tags DF2, DTM and DET keep their blanks) and raises
// CQORSException "1512" "TAG[NAME]不能为空" for a mandatory tag left empty.
// addtag cuts a text longer than its row's maximum in the caller's string
// (never through a double-byte character) and adds it when not empty; a
// count too long for its tag (CDZ, DTN, DZN) is refused with "1501"
// "长度大于%d--tag(NAME)" instead of being cut.
#pragma once

#include "cstring.h"
#include "vorn2/QORMsg.h"

namespace vorn2 {

enum TI_IDX {
    TI_CID = 0,
    TI_OCN = 1,
    TI_CLZ = 2,
    TI_OLZ = 3,
    TI_WD0 = 4,
    TI_PWD = 5,
    TI_051 = 6,
    TI_CCH = 7,
    TI_PCN = 8,
    TI_AGT = 9,
    TI_DTD = 10,
    TI_02B = 11,
    TI_BKN = 12,
    TI_FTN = 13,
    TI_SBN = 14,
    TI_RBN = 15,
    TI_58A = 16,
    TI_58C = 17,
    TI_59C = 18,
    TI_59A = 19,
    TI_52A = 20,
    TI_50C = 21,
    TI_51C = 22,
    TI_50A = 23,
    TI_ACT = 24,
    TI_CUN = 25,
    TI_32A = 26,
    TI_CEF = 27,
    TI_CET = 28,
    TI_30B = 29,
    TI_21A = 30,
    TI_PPD = 31,
    TI_C42 = 32,
    TI_SIG = 33,
    TI_FLG = 34,
    TI_FLA = 35,
    TI_PUR = 36,
    TI_72A = 37,
    TI_72A_128 = 38,
    TI_72C = 39,
    TI_CI4 = 40,
    TI_CI5 = 41,
    TI_TYP = 42,
    TI_LPW = 43,
    TI_LPN = 44,
    TI_OWD = 45,
    TI_CMK = 46,
    TI_OMK = 47,
    TI_CPK = 48,
    TI_OPK = 49,
    TI_CRN = 50,
    TI_SND = 51,
    TI_CCD = 52,
    TI_CCT = 53,
    TI_CWD = 54,
    TI_CWT = 55,
    TI_CHB = 56,
    TI_CHN = 57,
    TI_CHF = 58,
    TI_BNN = 59,
    TI_ADD = 60,
    TI_LKN = 61,
    TI_LTN = 62,
    TI_SST = 63,
    TI_PSC = 64,
    TI_EML = 65,
    TI_CTA = 66,
    TI_EBN = 67,
    TI_CDZ = 68,
    TI_CMM = 69,
    TI_DF2 = 70,
    TI_RNM = 71,
    TI_BNM = 72,
    TI_BNT = 73,
    TI_IFT = 74,
    TI_MSG = 75,
    TI_C43 = 76,
    TI_DTM = 77,
    TI_DLN = 78,
    TI_DLC = 79,
    TI_AWK = 80,
    TI_ASE = 81,
    TI_T5A = 82,
    TI_T5C = 83,
    TI_30E = 84,
    TI_OBN = 85,
    TI_QST = 86,
    TI_OST = 87,
    TI_62A = 88,
    TI_63A = 89,
    TI_PID = 90,
    TI_OFL = 91,
    TI_GBN = 92,
    TI_PBN = 93,
    TI_53A = 94,
    TI_58B = 95,
    TI_ORO = 96,
    TI_OPO = 97,
    TI_PZK = 98,
    TI_PZN = 99,
    TI_PZH = 100,
    TI_TOK = 101,
    TI_EPH = 102,
    TI_EPR = 103,
    TI_EPN = 104,
    TI_CBI = 105,
    TI_DBI = 106,
    TI_CPC = 107,
    TI_SCC = 108,
    TI_CPN = 109,
    TI_AGN = 110,
    TI_COL = 111,
    TI_PUK = 112,
    TI_RQT = 113,
    TI_AUT = 114,
    TI_CTU = 115,
    TI_DTN = 116,
    TI_DET = 117,
    TI_DN1 = 118,
    TI_DT1 = 119,
    TI_DN2 = 120,
    TI_DT2 = 121,
    TI_DN3 = 122,
    TI_DT3 = 123,
    TI_DN4 = 124,
    TI_DT4 = 125,
    TI_8ED = 126,
    TI_OED = 127,
    TI_LIM = 128,
    TI_BFT = 129,
    TI_OFT = 130,
    TI_RW0 = 131,
    TI_DJN = 132,
    TI_DJA = 133,
    TI_JJN = 134,
    TI_JJA = 135,
    TI_AFL = 136,
    TI_92A = 137,
    TI_DUM = 138,
    TI_ODN = 139,
    TI_30D = 140,
    TI_CDN = 141,
    TI_CEM = 142,
    TI_CEQ = 143,
    TI_ECD = 144,
    TI_CFL = 145,
    TI_DZN = 146,
    TI_51C_35g = 147,
    TI_60C = 148,
    TI_CQ2 = 149,
    TI_ORM = 150,
    TI_OSM = 151,
    TI_72C_21g = 152,
    TI_AEF = 153,
    TI_52C = 154,
    TI_ITD = 155,
    TI_RTY = 156,
    TI_RTN = 157,
    TI_RID = 158,
    TI_82A = 159,
    TI_88A = 160,
    TI_52B = 161,
    TI_72H = 162,
    TI_OSO = 163,
    TI_OLS = 164,
    TI_50C_35g = 165,
    TI_FLG_ENT = 166,
    TI_52C_14g = 167,
    TI_50C_60g = 168,
    TI_MAX = 169,
};

// One row of the dictionary.
struct TagRow {
    const char* name;  // empty in the end row
    int type;          // 0 text, 1 date, 3 digits
    int min;
    int max;
    const char* desc;
};

class TagInfo {
public:
    explicit TagInfo(::QORBusinessData* pBusData) : pBusData(pBusData) {}

    // myflag 0: mandatory; any other value: optional (value left as it
    // was, trimmed, when the tag is absent or empty).
    void gettag(TI_IDX idx, CString& value, int myflag);
    void addtag(TI_IDX idx, CString& value);

    // The rows in TI_IDX order, and their columns.
    static const TagRow rows[TI_MAX + 1];
    static const char* tagname(TI_IDX idx) { return rows[idx].name; }
    static const char* tagdesc(TI_IDX idx) { return rows[idx].desc; }
    static int minlen(TI_IDX idx) { return rows[idx].min; }
    static int maxlen(TI_IDX idx) { return rows[idx].max; }
    static int tagtype(TI_IDX idx) { return rows[idx].type; }

    ::QORBusinessData* pBusData;
};

} // namespace vorn2

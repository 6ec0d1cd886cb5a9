// The tag dictionary and TagInfo, the accessor through which the message
// classes read and write the tags of a tag block by dictionary row.
//
// A class names a row (TI_IDX), never a tag of its own: the row gives the
// tag's name in the text, its kind, its length limits in bytes and a
// description. One name may stand in several rows with other limits (72A
// with 60, 128, 255 or 256 bytes); the name written is the row's name.
//
// gettag: the block's lookup with the row's kind and limits (mandatory when
// myflag is 0), then the value trimmed (leading "0"s for the serial-number
// rows CID, OCN, CLZ, OLZ and ASE, blanks at both ends for every other row);
// a mandatory value empty after trimming is refused with code 1512
// "TAG[name]不能为空". An absent optional tag leaves value as it was (then
// trimmed). Failures are thrown as CommException.
//
// addtag: the serial-number rows shorter than their maximum are left-padded
// with "0" to it; a value longer than the row's maximum is cut to it, never
// through a double-byte character; an empty value adds no tag. value is
// changed in place. A name already in the block is not added again, silently.
#pragma once

#include "QORBusinessData.h"
#include "cstring.h"

enum TI_IDX {
    TI_CID = 0,
    TI_OCN = 1,
    TI_CLZ = 2,
    TI_DTN = 3,
    TI_DET = 4,
    TI_CLZ_MAC = 5,
    TI_WD0 = 6,
    TI_WD0_MAC = 7,
    TI_PWD = 8,
    TI_CCH = 9,
    TI_PCN = 10,
    TI_051 = 11,
    TI_02B = 12,
    TI_OLZ = 13,
    TI_CQ1 = 14,
    TI_CQ1_MAC = 15,
    TI_CR2 = 16,
    TI_OSB = 17,
    TI_ORB = 18,
    TI_ORO = 19,
    TI_ORA = 20,
    TI_OPE = 21,
    TI_OPO = 22,
    TI_OSA = 23,
    TI_OPR = 24,
    TI_SBN = 25,
    TI_SBN_MAC = 26,
    TI_RBN = 27,
    TI_RBN_MAC = 28,
    TI_58A = 29,
    TI_58C = 30,
    TI_59C = 31,
    TI_59C_MAC = 32,
    TI_59A = 33,
    TI_52A = 34,
    TI_50C = 35,
    TI_50C_ZMQ = 36,
    TI_50C_MAC = 37,
    TI_50A = 38,
    TI_52A_A = 39,
    TI_50C_A = 40,
    TI_50A_A = 41,
    TI_ACT = 42,
    TI_CUN = 43,
    TI_32A = 44,
    TI_32A_MAC = 45,
    TI_CEF = 46,
    TI_CET = 47,
    TI_30B = 48,
    TI_21A = 49,
    TI_PPD = 50,
    TI_C42 = 51,
    TI_C42_1n = 52,
    TI_SIG = 53,
    TI_FLG = 54,
    TI_PUR = 55,
    TI_72A = 56,
    TI_72A_128g = 57,
    TI_72A_256g = 58,
    TI_72A_255g = 59,
    TI_72C = 60,
    TI_CI4 = 61,
    TI_CI5 = 62,
    TI_TYP = 63,
    TI_LPW = 64,
    TI_LPN = 65,
    TI_OWD = 66,
    TI_CMK = 67,
    TI_OMK = 68,
    TI_CPK = 69,
    TI_OPK = 70,
    TI_CRN = 71,
    TI_SND = 72,
    TI_CCD = 73,
    TI_CCT = 74,
    TI_CWD = 75,
    TI_CWT = 76,
    TI_CHB = 77,
    TI_CHN = 78,
    TI_CHF = 79,
    TI_BNN = 80,
    TI_ADD = 81,
    TI_LKN = 82,
    TI_LTN = 83,
    TI_SST = 84,
    TI_PSC = 85,
    TI_EML = 86,
    TI_CTA = 87,
    TI_EBN = 88,
    TI_CDZ = 89,
    TI_CMM = 90,
    TI_DF2 = 91,
    TI_RNM = 92,
    TI_BNM = 93,
    TI_BNT = 94,
    TI_IFT = 95,
    TI_MSG = 96,
    TI_C43 = 97,
    TI_DTM = 98,
    TI_DLN = 99,
    TI_DLC = 100,
    TI_AWK = 101,
    TI_ASE = 102,
    TI_T5A = 103,
    TI_T5C = 104,
    TI_30E = 105,
    TI_OBN = 106,
    TI_QST = 107,
    TI_OST = 108,
    TI_XYH = 109,
    TI_62A = 110,
    TI_ODN = 111,
    TI_51C_35g = 112,
    TI_60C = 113,
    TI_CQ2 = 114,
    TI_ORM = 115,
    TI_OSM = 116,
    TI_72C_21g = 117,
    TI_AEF = 118,
    TI_52C = 119,
    TI_ITD = 120,
    TI_CBA = 121,
    TI_CBB = 122,
    TI_CBC = 123,
    TI_CBD = 124,
    TI_CBE = 125,
    TI_CBF = 126,
    TI_CBG = 127,
    TI_CBH = 128,
    TI_CBI = 129,
    TI_CBJ = 130,
    TI_CBK = 131,
    TI_CBL = 132,
    TI_CBM = 133,
    TI_CBN = 134,
    TI_CBO = 135,
    TI_CBP = 136,
    TI_CBQ = 137,
    TI_CBR = 138,
    TI_CBS = 139,
    TI_CBT = 140,
    TI_CBU = 141,
    TI_CBV = 142,
    TI_CBW = 143,
    TI_DJN = 144,
    TI_DJA = 145,
    TI_JJN = 146,
    TI_JJA = 147,
    TI_AFL = 148,
    TI_92A = 149,
    TI_DTN_2g = 150,
    TI_ACK = 151,
    TI_MAX = 152,
};

// Kinds of a row: the test a present, non-empty value must pass.
enum TagKind {
    TAG_TEXT = 0,    // none
    TAG_DATE = 1,    // a valid date YYYYMMDD
    TAG_CHINESE = 2, // Chinese text (no row has it)
    TAG_NUMBER = 3,  // digits after an optional leading sign
    TAG_BANKNO = 4,  // a bank number: digits, then only padding blanks
};

// One row of the dictionary; the end row has no name.
struct TagDictRow {
    const char* name;
    int type;
    int minlen;  // 0: not tested
    int maxlen;  // 0: not tested
    const char* desc;
};

// The dictionary, TI_MAX + 1 rows indexed by TI_IDX.
extern const TagDictRow g_TagDict[TI_MAX + 1];

// Column view of the dictionary, so TagInfo::tagdesc[idx] reads a row's
// description (and likewise its name, kind and limits).
template <class T> class TagDictColumn {
public:
    constexpr explicit TagDictColumn(T TagDictRow::*field) : m_field(field) {}
    T operator[](int idx) const { return g_TagDict[idx].*m_field; }

private:
    T TagDictRow::*m_field;
};

class TagInfo {
public:
    // pBusData is not owned; a class makes one TagInfo per body it reads or
    // writes.
    explicit TagInfo(QORBusinessData* pBusData) : pBusData(pBusData) {}

    // Reads the tag of row idx into value; myflag 0 mandatory, else optional.
    void gettag(TI_IDX idx, CString& value, int myflag);
    // Writes value (padded or cut in place) as the tag of row idx.
    void addtag(TI_IDX idx, CString& value);

    QORBusinessData* pBusData;

    static const TagDictColumn<const char*> tagname;
    static const TagDictColumn<const char*> tagdesc;
    static const TagDictColumn<int> tagtype;
    static const TagDictColumn<int> minlen;
    static const TagDictColumn<int> maxlen;

    enum { blen = 128 };
    static const char blanks[blen + 1];
    static const char zeros[blen + 1];
};

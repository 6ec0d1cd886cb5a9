// Passwords in message texts never leave in clear: the masker keeps the text's
// length and touches only the password tags' values.
#include "SecretMask.h"
#include "SecretTags.h"

#include <gtest/gtest.h>

TEST(SecretTags, MasksPasswordValuesOnly) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"{2::LPW:secret:PPD:12%3A4}", "{2::LPW:******:PPD:******}"},
        {"{2::CLZ:0001:LPN:new}{C:x}", "{2::CLZ:0001:LPN:***}{C:x}"},
        {"{2::LPWX:keep:XLPW:keep}", "{2::LPWX:keep:XLPW:keep}"},
        {"{1:LPW}{2::AMT:100}", "{1:LPW}{2::AMT:100}"},
        {"{2::LPW:", "{2::LPW:"},
        {"no tags at all", "no tags at all"},
    };
    for (const auto& c : cases) EXPECT_EQ(MaskSecretTags(c.in), c.out) << c.in;
}

TEST(SecretTags, LinkingTheMessageLayerMasksTracedTexts) {
    CString masked = MaskSecrets(CString("{2::PPD:123456}"));
    EXPECT_STREQ(static_cast<const char*>(masked), "{2::PPD:******}");
}

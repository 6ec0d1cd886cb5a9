// One program of both trees, as Opsdesk and Pactguard are: it links the
// first tree's entity library (and with it the first tree's message layer)
// and the second tree's message layer. Each tree's base message and factory
// knows only its own types, and the two rotating indexes (configuration keys
// 10 and 13) count apart.
#include "BaseQOR.h"
#include "QORFactory.h"
#include "SysRefDataSvr.h"
#include "BNKINFO.h"

#include "vorn2/BaseQOR.h"
#include "vorn2/EnvPath.h"
#include "vorn2/QOR863.h"
#include "vorn2/QORFactory.h"
#include "vorn2/SysRefDataSvr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TwoTrees, EachTreeKeepsItsBaseMessageFactoryAndIndex)
{
    // A row class of the first tree's entity library, beside both layers.
    CBNKINFO bank;
    (void)bank;

    // The first tree's factory makes a first-tree message, the second
    // tree's a second-tree one; neither knows the other's types.
    ::CBaseQOR* p1 = ::CreateQORMsgObject("001");
    ASSERT_NE(p1, nullptr);
    vorn2::CBaseQOR* p2 = vorn2::CreateQORMsgObject("863");
    ASSERT_NE(p2, nullptr);
    EXPECT_NE(dynamic_cast<vorn2::CQOR863*>(p2), nullptr);
    EXPECT_EQ(::CreateQORMsgObject("863"), nullptr);
    EXPECT_EQ(vorn2::CreateQORMsgObject("001"), nullptr);

    // A second-tree text is read by the second tree only.
    vorn2::CQOR863 m;
    m.m_strQORCode = "863";
    CString text;
    ASSERT_EQ(m.ToString(text, 0), 0);
    EXPECT_EQ(::CBaseQOR::FromString(text, 0), nullptr);
    vorn2::CBaseQOR* back = vorn2::CBaseQOR::FromString(text, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_strQORCode, "863");
    delete back;
    delete p1;
    delete p2;

    // Keys 10 and 13: two segments, two counters.
    {
        ::SysRefDataSvr first(true, -1);
        first.m_pSysRefData->m_nMaxTranCount = 500;
    }
    EXPECT_EQ(::GetOnlyIndex(), 501);
    EXPECT_EQ(vorn2::GetOnlyIndex(), 1);
    EXPECT_EQ(vorn2::GetOnlyIndex(), 2);
    EXPECT_EQ(::GetOnlyIndex(), 502);
    ::SysRefDataSvr first(false, 0);
    vorn2::SysRefDataSvr second(false, 0);
    EXPECT_EQ(first.m_pSysRefData->m_nMaxTranCount, 502);
    EXPECT_EQ(second.m_pSysRefData->m_nMaxTranCount, 2);
    EXPECT_NE(static_cast<void*>(first.m_pSysRefData), static_cast<void*>(second.m_pSysRefData));
}

} // namespace

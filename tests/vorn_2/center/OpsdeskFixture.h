// The fixture of Opsdesk's operations in-process: a seeded centre with the
// participants' file queues, the big-message folder in key 13, fee items,
// corporations and their fee items, the process-wide connection and an MQ
// agent.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "Exception.h"
#include "OpsdeskRecords.h"
#include "TagField.h"
#include "vorn2/MQAgent.h"
#include "vorn2/SysRefDataSvr.h"
#include "vorn_test/CentreFixture.h"
#include "zub.h"

namespace opsdesk_test {

using namespace vorn::test;

// Runs the tested operations inside the test process, against a centre built anew for each test.
// SetUp ends early at a failed assertion; the test body is then skipped but TearDown still runs,
// so it must cope with a null agent.
class OpsdeskOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::testing::internal::CaptureStderr();
        centre = std::make_unique<CentreWork>();
        centre->applyEnv();
        for (const char* q : {"QORTC01FQ", "QORTC02FQ"})
            centre->defineQueue(q);
        {
            vorn2::SysRefDataSvr srd(true, 0);
            ASSERT_NE(srd.m_pSysRefData, nullptr);
            const std::string big = centre->file("big");
            // Blanks fill the whole field first, so nothing of an earlier path remains behind the
            // new one; no terminating zero is written.
            memset(srd.m_pSysRefData->m_szBigMsgPath, ' ', sizeof srd.m_pSysRefData->m_szBigMsgPath);
            memcpy(srd.m_pSysRefData->m_szBigMsgPath, big.data(), big.size());
        }
        Sql(kFeeItemSeed);
        ASSERT_NE(nullptr, zub::GlobalData::dbConn(centre->db().name(), "qors", "qors"))
            << zub::GlobalData::lastConnectError();
        agent = std::make_unique<vorn2::MQAgent>();
        ASSERT_EQ(0, agent->Init(CentreWork::kQmgr));
    }
    void TearDown() override
    {
        // The capture must be ended in every test, because gtest allows one stderr capture at a
        // time and SetUp starts another.
        writeFile(centre->file("stderr.log"), ::testing::internal::GetCapturedStderr());
        agent.reset();
        zub::GlobalData::closeDbConn();
    }
    std::string Sql(const std::string& sql) { return centre->db().psql(sql); }
    // Gives "code text" for a thrown CQORSException, so a failed count starts with "1601", and ""
    // when nothing was thrown; other exceptions pass through.
    std::string Refusal(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const CQORSException& e) {
            return std::string(e.GetErrCode()) + " " + static_cast<const char*>(e.GetErrInfo());
        }
        return "";
    }

    // Declared before the agent, so it is destroyed after it.
    std::unique_ptr<CentreWork> centre;
    std::unique_ptr<vorn2::MQAgent> agent;
};


} // namespace opsdesk_test

// CBatFTNet: the fixed-time batch netting of one work date's collection-and-
// payment batches. Opsdesk runs it on command 102 (one object for the life
// of the process, date and number set before each run); Pactguard at the
// time of system parameter "220" (one object per run).
//
// One run (DoSelfWork): marks the date "30" in DSF_BATNETSTATUS and commits;
// gives the open details of the date their default outcome and stamps the
// netted ones with the run's number (one unit of work for the bank details,
// one for the participants'); then, each in a unit of work of its own, every
// waiting bank batch (DSF_BTRANS) and participant batch (DSF_PARTBTRANS_CL)
// gets its success figures and its receipt (819, 867; a participant's
// partly failed batch also a settlement row and an 863 to its custodian
// bank, put after the 867); then the netting procedure dsf_bat_net; then
// "10" and a commit.
//
// Each batch row is locked (FOR UPDATE) and taken only while it still waits
// ("01"), so a run of Opsdesk and one of Pactguard that overlap report each
// batch once. A receipt that meets a full queue (1751) fails only its batch:
// the batch's unit of work is rolled back (it stays waiting, nothing of it
// sent or committed), the run goes on to the other batches, then ends "20"
// naming it through the failure road below, so the next run nets and
// delivers it once. The two puts of a settled batch go to two queues: when
// the 863 meets a full queue after the 867 has left, the batch is rolled
// back alike and its 867 is sent again by the next run.
//
// A batch's 819, 867 and 863 (and its settlement row's SNDEQ) carry the
// serial number and message id reserved for them before the batch's unit
// of work opens (ReservedIds.h, keyed by the batch's table and key); the
// unit of work ends the reservation. So a batch whose unit of work is
// undone after a put (a full queue, a connection lost at a message record's
// commit, a kill) is sent again by the run that nets it next under the
// same identifiers: a bank sees a repeat, never a second settlement.
//
// Failures: a CQORSException is traced, then the run rolls back, calls the
// netting procedure for its number and commits it when the details may
// already carry that number, records "20" and commits; codes "1601" and
// "2999" are then thrown again as "2999", any other code ends the run
// normally with the date at "20". Any other exception is traced and takes
// the same road, then throws "9000" "unknown error". The procedure sums the
// details by the number they carry and a later run stamps only the details
// still open with its own, so a run that leaves after stamping sums its
// stamped details itself: each once, under its number, whichever road it
// takes. Each step after the trace is guarded: one that fails in turn (the
// database gone) is traced and the road goes on, the date keeping the state
// it had (normally "30"), and the caller still gets the run's own
// exception. The MQ connection stays the caller's; every put is committed
// by the send itself.
#pragma once

#include <cstdint>
#include <string>

#include "cstring.h"

class CDSF_BTRANS;
class CDSF_PARTBTRANS_CL;
class CDSF_PARTSTRANS;

namespace entity {
struct ReservedIds;
}

namespace vorn2 {

class MQAgent;
class CQOR819;
class CQOR863;
class CQOR867;

class CBatFTNet {
public:
    explicit CBatFTNet(MQAgent* pMqAgent);
    CBatFTNet(const CString& strWorkDate, MQAgent* pMqAgent, int nNetNo);
    virtual ~CBatFTNet();
    CBatFTNet(const CBatFTNet&) = delete;
    CBatFTNet& operator=(const CBatFTNet&) = delete;

    // false (nothing set) for an empty date.
    bool SetWorkDateNetNo(const CString& strWorkDate, int nNetNo);
    void DoSelfWork();
    // After a run that returned normally but left the date "20": true with
    // the code and text of the failure that ended it.
    bool LastFailure(CString& strCode, CString& strText) const;

private:
    void CheckBatNetStat();
    void InsertBatNetStat(CString strWorkDate, const char* szStat);
    void UpdBatNetStat(CString strWorkDate, const char* szStat);
    void DoBatNetWork();
    void UpdBatDtlStat();
    void UpdTCBatDtlStat();
    // One batch: true when it was netted and reported, false when it no
    // longer waits (another run took it).
    bool DoBankBatch(CDSF_BTRANS& btrans);
    bool DoPartBatch(CDSF_PARTBTRANS_CL& tc_btrans, int nIndex);
    void UpdBatSuccInfo(CString pid, CString bank, int succCnt, double succMoney);
    // The identifiers of a batch's messages, reserved under strKey before
    // its unit of work (ReservedIds.h), and the reservation's end inside
    // it; "1601" when the database fails.
    void ReserveIds(const std::string& strKey, const char* szKind, entity::ReservedIds& ids);
    void DropIds(const std::string& strKey);
    void SendQor819(CDSF_BTRANS& btrans, int64_t succCnt, double succMoney, const entity::ReservedIds& ids);
    void write819MsgBody(CQOR819& qor819, CDSF_BTRANS& btrans);
    void UpdTCBatSuccInfo(CDSF_PARTBTRANS_CL& tc_btrans, int succCnt, double succMoney);
    // Records the settlement row and makes its 863 ready to put on
    // strQue863: built, the receiving bank's privilege checked, its queue
    // found. The put is the caller's, after the batch's receipt.
    void InsertIntoPartRtrans(CDSF_PARTBTRANS_CL& tc_btrans, const entity::ReservedIds& ids, CQOR863& m863,
                              CString& strQue863);
    void Make863(CDSF_PARTSTRANS& tb_partstrans, const std::string& strMsgId, CQOR863& m863, CString& strQue863);
    void SendQor867(CDSF_PARTBTRANS_CL& btrans, int64_t succCnt, double succMoney, const entity::ReservedIds& ids);
    void write867MsgBody(CQOR867& qor867, CDSF_PARTBTRANS_CL& btrans);
    void RunNetProcedure();
    // The failure road after the cause is traced: rollback, the stamped
    // details summed (once stamped), "20", commit; each step guarded.
    void RecordFailure();
    // The netting procedure for the run's number and its commit, each
    // guarded: a step that fails is traced and not passed on.
    void SumStampedDetails();

    MQAgent* m_pMqAgent;
    CString m_strWorkDate;
    CString m_strMIVNO;
    CString m_strTemp;
    CString m_strBuffer;
    int m_nNetNo;
    CString m_strFailCode;
    CString m_strFailText;
    // The details of the date may carry m_nNetNo (the stamp was committed
    // or its commit attempted).
    bool m_bStamped = false;
};

} // namespace vorn2

-- The send queue, the day switches, the netting results and the per-bank
-- netting details, the settlement details and rescues, and the two netting
-- procedures. Columns in the order the row classes hold them; amounts in
-- currency units. Running this file again changes nothing.

-- Waiting-to-send tasks of Outflow: written from outside, deleted when
-- done, PSTATUS "01" when set aside. A task left without PSTATUS waits.
-- SBNKNO may list several receivers joined by ";".
CREATE TABLE IF NOT EXISTS WAITSINFO (
    CDATE       VARCHAR(8)   NOT NULL,
    CSEQ        INTEGER      NOT NULL,
    TRANSCODE   VARCHAR(8),
    SNDDATE     VARCHAR(8),
    SBNKNO      VARCHAR(256),
    SEQNO       VARCHAR(32),
    CHGBNKNO    VARCHAR(32),
    CHGMODE     VARCHAR(2),
    DLWRKDATE   VARCHAR(32),
    DLTRANSCODE VARCHAR(32),
    PSTATUS     VARCHAR(2)   DEFAULT '00',
    CURRNETNO   INTEGER,
    NEXTNETNO   INTEGER,
    CONSTRAINT PK_WAITSINFO PRIMARY KEY (CDATE, CSEQ)
);

-- One row per day switch; the step flags: "5" to come, "0" done, "1" failed;
-- DSWITCH "0" while the switch is done or under way, "1" when it failed on
-- its own (left for the operator); LNETNO the closed date's last session,
-- which a completion of the switch nets.
CREATE TABLE IF NOT EXISTS DAYSWITCH (
    NDATE       VARCHAR(8)   NOT NULL,
    LDATE       VARCHAR(8),
    DSWITCH     VARCHAR(1),
    BDATESTATUS VARCHAR(1),
    NETSTATUS   VARCHAR(1),
    DAYFEE      VARCHAR(1),
    CHKINFO     VARCHAR(1),
    DSTSTATUS   VARCHAR(1),
    MSTSTATUS   VARCHAR(1),
    DBKSTATUS   VARCHAR(1),
    MBKSTATUS   VARCHAR(1),
    LNETNO      INTEGER,
    CONSTRAINT PK_DAYSWITCH PRIMARY KEY (NDATE)
);
ALTER TABLE DAYSWITCH ADD COLUMN IF NOT EXISTS LNETNO INTEGER;
CREATE INDEX IF NOT EXISTS IX_DAYSWITCH_LDATE ON DAYSWITCH (LDATE);

-- One row per netted session: "2" running, "0" netted, "1" failed.
CREATE TABLE IF NOT EXISTS NETRESULT (
    NETWRKDATE  VARCHAR(8)   NOT NULL,
    NETNO       INTEGER      NOT NULL,
    USRCODE     VARCHAR(20),
    BDTIME      TIMESTAMP(0),
    SDTIME      TIMESTAMP(0),
    EDTIME      TIMESTAMP(0),
    LASTSEQTAG  VARCHAR(1),
    NETSTATUS   VARCHAR(1),
    SETSTATUS   VARCHAR(1),
    CONSTRAINT PK_NETRESULT PRIMARY KEY (NETWRKDATE, NETNO)
);

-- Netting result of one bank, session and transaction code: credit side
-- (the bank receives) and debit side (the bank pays), amounts in yuan.
CREATE TABLE IF NOT EXISTS BNETRESDET (
    NETWRKDATE  VARCHAR(8)   NOT NULL,
    NETNO       INTEGER      NOT NULL,
    BNKCODE     VARCHAR(14)  NOT NULL,
    TRANSCODE   VARCHAR(3)   NOT NULL,
    CNUM        INTEGER,
    CMONEY      NUMERIC(17,2),
    DNUM        INTEGER,
    DMONEY      NUMERIC(17,2),
    CONSTRAINT PK_BNETRESDET PRIMARY KEY (NETWRKDATE, NETNO, BNKCODE, TRANSCODE)
);

-- Settlement details of the 706.
CREATE TABLE IF NOT EXISTS NETSETDET (
    SETWRKDATE  VARCHAR(8)   NOT NULL,
    SETNO       INTEGER      NOT NULL,
    WRKDATE     VARCHAR(8)   NOT NULL,
    BNKNO       VARCHAR(14)  NOT NULL,
    TRANSCODE   VARCHAR(3)   NOT NULL,
    NETNO       INTEGER      NOT NULL,
    CNUM        INTEGER,
    CMONEY      NUMERIC(17,2),
    DNUM        INTEGER,
    DMONEY      NUMERIC(17,2),
    PRINTNUM    INTEGER      DEFAULT 0,
    PBPRINTNUM  INTEGER      DEFAULT 0,
    CONSTRAINT PK_NETSETDET PRIMARY KEY (SETWRKDATE, SETNO, WRKDATE, BNKNO, TRANSCODE, NETNO)
);

-- Settlement rescue history: the rescued settlement and its rescuer.
CREATE TABLE IF NOT EXISTS NETSETRESCUE (
    DSETWRKDATE VARCHAR(8)   NOT NULL,
    DSETNO      INTEGER      NOT NULL,
    ASETWRKDATE VARCHAR(8),
    ASETNO      INTEGER,
    CONSTRAINT PK_NETSETRESCUE PRIMARY KEY (DSETWRKDATE, DSETNO)
);

-- Per-bank netting of one session, in the caller's unit of work (no
-- commit): the BNETRESDET rows of (date, session) are replaced by one row
-- per bank and transaction code of the business rows that the session's
-- marking selects -- settled ("00") domestic rows of the session by NETNO
-- (CREDITINFO 001, DEBITINFO 002, CREDITBACKINFO 003, CREDITREMITINFO 007)
-- and settled free-trade-zone rows by DNETNO under their TRANSCODE. The bank
-- that receives the money counts the row on its credit side, the paying bank
-- on its debit side: RNODENO receives for credits, remittances and returns,
-- SNODENO for the debits 002, 012 and 022. Running it twice gives the same
-- rows; the batch netting's rows of the session (transaction codes 8xx,
-- dsf_bat_net) stay. Code "0" and an empty text on success.
CREATE OR REPLACE PROCEDURE net_bank_transcode(p_date varchar, p_netno integer,
                                               INOUT p_code varchar, INOUT p_text varchar)
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM BNETRESDET WHERE NETWRKDATE = p_date AND NETNO = p_netno AND TRANSCODE NOT LIKE '8%';

    INSERT INTO BNETRESDET (NETWRKDATE, NETNO, BNKCODE, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY)
    WITH settled (code, sender, receiver, money) AS (
        SELECT '001', SNODENO, RNODENO, MONEY FROM CREDITINFO
         WHERE SUBDATE = p_date AND NETNO = p_netno AND PROCSTATE = '00'
        UNION ALL
        SELECT '002', SNODENO, RNODENO, MONEY FROM DEBITINFO
         WHERE SUBDATE = p_date AND NETNO = p_netno AND PROCSTATE = '00'
        UNION ALL
        SELECT '003', SNODENO, RNODENO, MONEY FROM CREDITBACKINFO
         WHERE SUBDATE = p_date AND NETNO = p_netno AND PROCSTATE = '00'
        UNION ALL
        SELECT '007', SNODENO, RNODENO, MONEY FROM CREDITREMITINFO
         WHERE SUBDATE = p_date AND NETNO = p_netno AND PROCSTATE = '00'
        UNION ALL
        SELECT TRANSCODE, SNODENO, RNODENO, MONEY FROM FTCREDITREMITINFO
         WHERE SUBDATE = p_date AND DNETNO = p_netno AND PROCSTATE = '00'
        UNION ALL
        SELECT TRANSCODE, SNODENO, RNODENO, MONEY FROM FTCREDITBACKINFO
         WHERE SUBDATE = p_date AND DNETNO = p_netno AND PROCSTATE = '00'
        UNION ALL
        SELECT TRANSCODE, SNODENO, RNODENO, MONEY FROM FTDEBITINFO
         WHERE SUBDATE = p_date AND DNETNO = p_netno AND PROCSTATE = '00'
    ), sides (code, bank, cnum, cmoney, dnum, dmoney) AS (
        SELECT code,
               CASE WHEN code IN ('002', '012', '022') THEN sender ELSE receiver END,
               1, COALESCE(money, 0), 0, 0
          FROM settled
        UNION ALL
        SELECT code,
               CASE WHEN code IN ('002', '012', '022') THEN receiver ELSE sender END,
               0, 0, 1, COALESCE(money, 0)
          FROM settled
    )
    SELECT p_date, p_netno, bank, code, SUM(cnum), SUM(cmoney), SUM(dnum), SUM(dmoney)
      FROM sides
     WHERE bank IS NOT NULL AND code IS NOT NULL
     GROUP BY bank, code;

    p_code := '0';
    p_text := '';
END;
$$;

-- Batch netting of the collection-and-payment business of (date, netno):
-- replaces its own rows of that netting (transaction codes 8xx in
-- BNETRESDET, all of DSF_PARTBNETRESDET), so a re-run gives the same rows,
-- with the sums of the successful items stamped with netno, per bank (or
-- participant) and transaction code:
--   bank details (DSF_BPAYDETAIL, STATUS and NETSTAT '00', BNETNO netno):
--     808 a debit of RECVSAPBANK and a credit of SENDSAPBANK, 807 and 809
--     the reverse;
--   participant details (DSF_PARTBTRANS_LST, PROSTATE and NETSTATE '00',
--     REVNETNO netno): credits of SNODENO in DSF_PARTBNETRESDET, debits of
--     PAYERSETTBANK in BNETRESDET;
--   settlements 863 (DSF_PARTSTRANS, REVNETNO netno): credits of
--     PAYERSAPBANK in BNETRESDET.
-- Two runs of one netting (Opsdesk's and Pactguard's) take turns: the
-- second waits for the first one's commit, then replaces its rows.
-- Answers code '0'; the caller's unit of work commits.
CREATE OR REPLACE PROCEDURE dsf_bat_net(p_date varchar, p_netno integer,
                                        INOUT p_code varchar, INOUT p_text varchar)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('dsf_bat_net:' || p_date), p_netno);
    DELETE FROM BNETRESDET WHERE NETWRKDATE = p_date AND NETNO = p_netno AND TRANSCODE LIKE '8%';
    DELETE FROM DSF_PARTBNETRESDET WHERE NETWRKDATE = p_date AND NETNO = p_netno;

    INSERT INTO BNETRESDET (NETWRKDATE, NETNO, BNKCODE, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY)
    SELECT p_date, p_netno, bank, code, SUM(cn), SUM(cm), SUM(dn), SUM(dm)
      FROM (SELECT CASE WHEN QORCODE = '808' THEN SENDSAPBANK ELSE RECVSAPBANK END AS bank,
                   QORCODE AS code, 1 AS cn, MONEY AS cm, 0 AS dn, 0 AS dm
              FROM DSF_BPAYDETAIL
             WHERE WORKDATE = p_date AND STATUS = '00' AND NETSTAT = '00' AND BNETNO = p_netno
               AND QORCODE IN ('807', '808', '809')
            UNION ALL
            SELECT CASE WHEN QORCODE = '808' THEN RECVSAPBANK ELSE SENDSAPBANK END,
                   QORCODE, 0, 0, 1, MONEY
              FROM DSF_BPAYDETAIL
             WHERE WORKDATE = p_date AND STATUS = '00' AND NETSTAT = '00' AND BNETNO = p_netno
               AND QORCODE IN ('807', '808', '809')
            UNION ALL
            SELECT PAYERSETTBANK, QORCODE, 0, 0, 1, MONEY
              FROM DSF_PARTBTRANS_LST
             WHERE WRKDATE = p_date AND PROSTATE = '00' AND NETSTATE = '00' AND REVNETNO = p_netno
            UNION ALL
            SELECT PAYERSAPBANK, '863', 1, MONEY, 0, 0
              FROM DSF_PARTSTRANS
             WHERE WRKDATE = p_date AND QORCODE = '863' AND REVNETNO = p_netno) AS legs
     WHERE bank IS NOT NULL AND code IS NOT NULL
     GROUP BY bank, code;

    INSERT INTO DSF_PARTBNETRESDET (NETWRKDATE, NETNO, BNKCODE, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY)
    SELECT p_date, p_netno, SNODENO, QORCODE, COUNT(*), SUM(MONEY), 0, 0
      FROM DSF_PARTBTRANS_LST
     WHERE WRKDATE = p_date AND PROSTATE = '00' AND NETSTATE = '00' AND REVNETNO = p_netno
       AND QORCODE IS NOT NULL
     GROUP BY SNODENO, QORCODE;

    p_code := '0';
    p_text := '';
END;
$$;

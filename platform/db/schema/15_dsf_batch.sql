-- Collection-and-payment batch tables and the queue of manual commands.
-- Columns in the order the row classes hold them; date-time columns keep whole
-- seconds; amounts in currency units with two decimals. Running this file
-- again changes nothing.

-- The state of each work date's fixed-time batch netting.
CREATE TABLE IF NOT EXISTS DSF_BATNETSTATUS (
    WORKDATE      VARCHAR(8) NOT NULL,
    BATNETSTATUS  VARCHAR(2),
    NETSTARTTIME  TIMESTAMP(0),
    NETENDTIME    TIMESTAMP(0),
    NETNO         INTEGER,
    CONSTRAINT PK_DSF_BATNETSTATUS PRIMARY KEY (WORKDATE)
);

-- The details of the collection-and-payment batches.
CREATE TABLE IF NOT EXISTS DSF_BPAYDETAIL (
    SEQNO         VARCHAR(32) NOT NULL,
    WORKDATE      VARCHAR(8) NOT NULL,
    SENDSAPBANK   VARCHAR(14) NOT NULL,
    SENDBANKNO    VARCHAR(14),
    QORCODE       VARCHAR(3),
    RECVSAPBANK   VARCHAR(14),
    PID           VARCHAR(32),
    DETAILNO      INTEGER,
    PACTNO        VARCHAR(60),
    CORPCODE      VARCHAR(60),
    FEECODE       VARCHAR(60),
    CORPACCT      VARCHAR(40),
    CORPNAME      VARCHAR(100),
    CUSUID        VARCHAR(40),
    RECVBANKNO    VARCHAR(14),
    RECVBANKNAME  VARCHAR(100),
    ACCTNO        VARCHAR(40),
    ACCTNAME      VARCHAR(100),
    CURSYM        VARCHAR(8),
    MONEY         NUMERIC(18,2),
    STATUS        VARCHAR(2),
    NETNO         INTEGER,
    BNETNO        INTEGER,
    NETSTAT       VARCHAR(2),
    SAPSTAT       VARCHAR(2),
    RETCODE       VARCHAR(4),
    REMARK        VARCHAR(256),
    COMMENTS      VARCHAR(256),
    ERRDESC       VARCHAR(256),
    RECVSEQ       VARCHAR(32),
    ASKTIME       TIMESTAMP(0),
    PDTIME        TIMESTAMP(0),
    ANSTIME       TIMESTAMP(0),
    CONSTRAINT PK_DSF_BPAYDETAIL PRIMARY KEY (SEQNO, WORKDATE, SENDSAPBANK)
);

-- The collection-and-payment batches.
CREATE TABLE IF NOT EXISTS DSF_BTRANS (
    SUBDATE      VARCHAR(8),
    PID          VARCHAR(32) NOT NULL,
    WORKDATE     VARCHAR(8) NOT NULL,
    SENDSAPBANK  VARCHAR(14) NOT NULL,
    SENDBANKNO   VARCHAR(14),
    QORCODE      VARCHAR(3),
    CORPCODE     VARCHAR(60),
    FEECODE      VARCHAR(60),
    CORPACCT     VARCHAR(40),
    CORPNAME     VARCHAR(100),
    DETAILCNT    INTEGER,
    CURSYM       VARCHAR(8),
    TOTALMONEY   NUMERIC(18,2),
    SUCCDETCNT   INTEGER,
    SUCCMONEY    NUMERIC(18,2),
    STATUS       VARCHAR(2),
    NETNO        INTEGER,
    BNETNO       INTEGER,
    NETSTAT      VARCHAR(2),
    SAPSTAT      VARCHAR(2),
    BACKMSG      TEXT,
    ERRCODE      VARCHAR(4),
    ERRDESC      VARCHAR(256),
    RECVSEQ      VARCHAR(32),
    ASKTIME      TIMESTAMP(0),
    PDTIME       TIMESTAMP(0),
    ANSTIME      TIMESTAMP(0),
    CONSTRAINT PK_DSF_BTRANS PRIMARY KEY (PID, WORKDATE, SENDSAPBANK)
);

-- The entrusted payments.
CREATE TABLE IF NOT EXISTS DSF_ENTRUSTPAY (
    SUBDATE       VARCHAR(8),
    SEQNO         VARCHAR(32) NOT NULL,
    WORKDATE      VARCHAR(8) NOT NULL,
    SENDSAPBANK   VARCHAR(14) NOT NULL,
    SENDBANKNO    VARCHAR(14),
    RECVSAPBANK   VARCHAR(14),
    RECVBANKNO    VARCHAR(14),
    PRESEQNO      VARCHAR(32),
    PRESENDBANK   VARCHAR(14),
    PAYACCTNO     VARCHAR(40),
    PAYACCTNAME   VARCHAR(100),
    GAINACCTNO    VARCHAR(40),
    GAINACCTNAME  VARCHAR(100),
    CURSYM        VARCHAR(8),
    MONEY         NUMERIC(18,2),
    STATUS        VARCHAR(2),
    NETNO         INTEGER,
    BNETNO        INTEGER,
    NETSTAT       VARCHAR(2),
    SAPSTAT       VARCHAR(2),
    REMARK        VARCHAR(256),
    ERRCODE       VARCHAR(4),
    ERRDESC       VARCHAR(256),
    RECVSEQ       VARCHAR(32),
    ASKTIME       TIMESTAMP(0),
    PDTIME        TIMESTAMP(0),
    ANSTIME       TIMESTAMP(0),
    CONSTRAINT PK_DSF_ENTRUSTPAY PRIMARY KEY (SEQNO, WORKDATE, SENDSAPBANK)
);

-- The queue of manual commands for Opsdesk, run in ascending SEQNO. The
-- code's column is wider than the three-digit codes: a mistyped code with a
-- trailing blank ("102 ") is stored as typed and refused by Opsdesk, where
-- varchar(3) would silently cut it to a valid one.
CREATE TABLE IF NOT EXISTS DSF_HANDWORK (
    SEQNO     INTEGER NOT NULL,
    CMDCODE   VARCHAR(8),
    CMDPARAM  VARCHAR(256),
    USRCODE   VARCHAR(20),
    SENDTIME  TIMESTAMP(0),
    STATUS    VARCHAR(2),
    CONSTRAINT PK_DSF_HANDWORK PRIMARY KEY (SEQNO)
);

-- Inquiry, free-format, free-trade-zone reversal and fund-flow tables.
-- Columns in the order the row classes hold them; date-time columns keep whole
-- seconds; amounts in currency units with two decimals. Running this file
-- again changes nothing.

-- The inquiries (type 201) between banks and whether each still waits for its
-- answer (ANSTAG).
CREATE TABLE IF NOT EXISTS INQBOOK (
    TRANSCODE   VARCHAR(3),
    INQDATE     VARCHAR(8) NOT NULL,
    INQTIME     VARCHAR(8),
    INQBNKNO    VARCHAR(14) NOT NULL,
    IBOOKNO     VARCHAR(32) NOT NULL,
    IAGENCYNO   VARCHAR(14),
    ACLERK      VARCHAR(20),
    RBNKNO      VARCHAR(14),
    RAGENCYNO   VARCHAR(14),
    BSUBDATE    VARCHAR(8),
    BSEQNO      VARCHAR(32),
    BDETNO      INTEGER,
    BSENDBNKNO  VARCHAR(14),
    BRECVBNKNO  VARCHAR(14),
    BTRANSCODE  VARCHAR(3),
    BCURRENCY   VARCHAR(8),
    BAMOUNT     NUMERIC(18,2),
    INQCONT     VARCHAR(256),
    CDTIME      TIMESTAMP(0),
    ANSTAG      VARCHAR(2),
    CONSTRAINT PK_INQBOOK PRIMARY KEY (INQDATE, INQBNKNO, IBOOKNO)
);

-- The free-trade-zone debit reversals (type 016) the centre handled.
CREATE TABLE IF NOT EXISTS FTCCANDET (
    SUBDATE     VARCHAR(8) NOT NULL,
    TRANSCODE   VARCHAR(3) NOT NULL,
    SBNKNO      VARCHAR(14) NOT NULL,
    AGENCYNO    VARCHAR(14),
    SNODESEQ    VARCHAR(32) NOT NULL,
    WRKDATE     VARCHAR(8),
    NETNO       INTEGER,
    SUBTIME     VARCHAR(8),
    OTRANSCODE  VARCHAR(3),
    OSUBDATE    VARCHAR(8),
    OBNKNO      VARCHAR(14),
    OASEQ       VARCHAR(32),
    OTRNMONEY   NUMERIC(18,2),
    CDTIME      TIMESTAMP(0),
    PSTATUS     VARCHAR(2),
    PDTIME      TIMESTAMP(0),
    USRCODE     VARCHAR(20),
    GRANTUSER   VARCHAR(20),
    CONSTRAINT PK_FTCCANDET PRIMARY KEY (SUBDATE, TRANSCODE, SBNKNO, SNODESEQ)
);

-- The free-format messages (type 209) and their receipt flag.
CREATE TABLE IF NOT EXISTS FREEINFO (
    TRANSCODE  VARCHAR(3),
    SNDDATE    VARCHAR(8) NOT NULL,
    SNDBNKNO   VARCHAR(14) NOT NULL,
    SEQNO      VARCHAR(32) NOT NULL,
    SAGENCYNO  VARCHAR(14),
    ACLERK     VARCHAR(20),
    RBNKNO     VARCHAR(14),
    RAGENCYNO  VARCHAR(14),
    INFOTYPE   VARCHAR(2),
    INFOCONT   VARCHAR(256),
    RECVFLAG   VARCHAR(2),
    CDTIME     TIMESTAMP(0),
    CONSTRAINT PK_FREEINFO PRIMARY KEY (SNDDATE, SNDBNKNO, SEQNO)
);

-- Reference list of fund-flow codes and the message types each may be used
-- with; its rows come from outside the system.
CREATE TABLE IF NOT EXISTS MFLOW_TRANSCODE_REL (
    MFLOW      VARCHAR(8) NOT NULL,
    TRANSCODE  VARCHAR(3) NOT NULL,
    BEIYONG    VARCHAR(256),
    CONSTRAINT PK_MFLOW_TRANSCODE_REL PRIMARY KEY (MFLOW, TRANSCODE)
);

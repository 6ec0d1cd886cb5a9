-- Replies to inquiries, reconciliation results, bill-image requests, debit
-- reversal details and detail-download requests. Columns in the order the
-- row classes hold them; amounts in currency units with two decimals;
-- date-time columns keep whole seconds. Running this file again changes
-- nothing.

-- The replies (type 202) to inquiries, sent by a bank or given by the centre
-- in a bank's place.
CREATE TABLE IF NOT EXISTS ANSBOOK (
    TRANSCODE   VARCHAR(3),
    ANSDATE     VARCHAR(8) NOT NULL,
    ANSTIME     VARCHAR(8),
    RBNKNO      VARCHAR(14) NOT NULL,
    RAGENCYNO   VARCHAR(14),
    RBOOKNO     VARCHAR(32) NOT NULL,
    BINQDATE    VARCHAR(8),
    BIBNKNO     VARCHAR(14),
    BIBOOKNO    VARCHAR(32),
    ANSCONT     VARCHAR(512),
    CDTIME      TIMESTAMP(0),
    CONSTRAINT PK_ANSBOOK PRIMARY KEY (ANSDATE, RBNKNO, RBOOKNO)
);

-- The banks' reconciliation results by check date; the rows come from
-- outside the system.
CREATE TABLE IF NOT EXISTS BCHKSTATUS (
    CHKDATE     VARCHAR(8) NOT NULL,
    BNKCODE     VARCHAR(14) NOT NULL,
    CNUM        INTEGER,
    CMONEY      NUMERIC(18,2),
    DNUM        INTEGER,
    DMONEY      NUMERIC(18,2),
    CONFLAG     VARCHAR(2),
    CONSTRAINT PK_BCHKSTATUS PRIMARY KEY (CHKDATE, BNKCODE)
);

-- The bill-image requests (type 206), closed by their receipts (999); the
-- rows come from outside the system.
CREATE TABLE IF NOT EXISTS BILLIMAGEINFO (
    WRKDATE         VARCHAR(8),
    SUBDATE         VARCHAR(8) NOT NULL,
    SNODENO         VARCHAR(14) NOT NULL,
    SNDEQ           VARCHAR(32) NOT NULL,
    RNODENO         VARCHAR(14),
    REVEQ           VARCHAR(32),
    NETNO           INTEGER,
    OLDTRANSCODE    VARCHAR(3),
    OLDSNODENO      VARCHAR(14),
    OLDWRKDATE      VARCHAR(8),
    OLDSNDEQ        VARCHAR(32),
    OLDTYPE         VARCHAR(3),
    OLDPAYBANKCODE  VARCHAR(14),
    OLDPAYERACC     VARCHAR(35),
    OLDPAYERNAME    VARCHAR(140),
    CONTENT         VARCHAR(256),
    WARRANTTYPE     VARCHAR(2),
    WARRANTDATE     VARCHAR(8),
    WARRANTNO       VARCHAR(20),
    PROCSTATE       VARCHAR(2),
    PDTIME          TIMESTAMP(0),
    ASKTIME         TIMESTAMP(0),
    ERRCODE         VARCHAR(8),
    ERRDESC         VARCHAR(512),
    CONSTRAINT PK_BILLIMAGEINFO PRIMARY KEY (SUBDATE, SNODENO, SNDEQ)
);

-- The debit reversals (type 006) the centre handled.
CREATE TABLE IF NOT EXISTS CCANDET (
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
    CONSTRAINT PK_CCANDET PRIMARY KEY (SUBDATE, TRANSCODE, SBNKNO, SNODESEQ)
);

-- The detail-download requests (types 613 and 413); ITRANSCODE holds the
-- request's whole list of four-character entries.
CREATE TABLE IF NOT EXISTS DETDLAPLY (
    TRANSCODE   VARCHAR(3) NOT NULL,
    SUBDATE     VARCHAR(8) NOT NULL,
    SUBTIME     VARCHAR(8),
    SBNKNO      VARCHAR(14) NOT NULL,
    ASEQ        VARCHAR(32) NOT NULL,
    IWRKDATE    VARCHAR(8),
    ITRANSCODE  TEXT,
    CDTIME      TIMESTAMP(0),
    PSTATUS     VARCHAR(2),
    PDTIME      TIMESTAMP(0),
    CONSTRAINT PK_DETDLAPLY PRIMARY KEY (TRANSCODE, SUBDATE, SBNKNO, ASEQ)
);

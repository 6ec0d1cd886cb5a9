-- The special participants' batches, the agreement changes of the collecting
-- and the paying side, and the special participants' netting results.
-- Columns in the order the row classes hold them; date-time columns keep
-- whole seconds; amounts in currency units with two decimals. Running this
-- file again changes nothing.

-- The collection-and-payment batches of the sending nodes; their details
-- are the DSF_PARTBTRANS_LST rows of the same BATCHNO, WRKDATE and SNODENO.
CREATE TABLE IF NOT EXISTS DSF_PARTBTRANS_CL (
    WRKDATE        VARCHAR(8),
    SUBDATE        VARCHAR(8)     NOT NULL,
    BATCHNO        VARCHAR(32)    NOT NULL,
    SNODENO        VARCHAR(20)    NOT NULL,
    RNODENO        VARCHAR(20),
    SENDFLAG       VARCHAR(2),
    QORCODE        VARCHAR(3),
    PAYERSETTBANK  VARCHAR(20),
    TOTALNUM       INTEGER,
    CURSIGN        VARCHAR(8),
    TOTALAMT       NUMERIC(18,2),
    SUCCNUM        INTEGER,
    SUCCAMT        NUMERIC(18,2),
    PROSTATE       VARCHAR(2),
    NETSTATE       VARCHAR(2),
    NETDATE        VARCHAR(8),
    NETNO          INTEGER,
    SAPSTATE       VARCHAR(2),
    SAPDATE        VARCHAR(8),
    SAPNO          INTEGER,
    INPUTTIME      TIMESTAMP(0),
    PDTIME         TIMESTAMP(0),
    REVTIME        TIMESTAMP(0),
    REVEQ          VARCHAR(32),
    REVNETNO       INTEGER,
    BACKMSG        TEXT,
    ERRCODE        VARCHAR(4),
    ERRDESC        VARCHAR(256),
    PRINTNUM       INTEGER,
    PRINTTIME      TIMESTAMP(0),
    CONSTRAINT PK_DSF_PARTBTRANS_CL PRIMARY KEY (SUBDATE, BATCHNO, SNODENO)
);

-- Changes of corporations' fee items on the collecting side (for every
-- bank).
CREATE TABLE IF NOT EXISTS DSF_GAINCORPCHG (
    SEQNO         INTEGER       NOT NULL,
    WORKDATE      VARCHAR(8),
    CORPCODE      VARCHAR(20),
    CORPNAME      VARCHAR(60),
    FEECODE       VARCHAR(5),
    FEENAME       VARCHAR(60),
    CHGTYPE       VARCHAR(1),
    CUIDTIPS      VARCHAR(60),
    PACTRECVBANK  VARCHAR(14),
    PDTIME        TIMESTAMP(0),
    CONSTRAINT PK_DSF_GAINCORPCHG PRIMARY KEY (SEQNO)
);

-- Changes of corporations' fee items on the paying side, one clearing bank
-- each.
CREATE TABLE IF NOT EXISTS DSF_PAYCORPCHG (
    SEQNO        INTEGER       NOT NULL,
    WORKDATE     VARCHAR(8),
    CORPCODE     VARCHAR(20),
    CORPNAME     VARCHAR(60),
    FEECODE      VARCHAR(5),
    FEENAME      VARCHAR(60),
    CORPSAPBANK  VARCHAR(14),
    CHGTYPE      VARCHAR(1),
    PDTIME       TIMESTAMP(0),
    FEETYPE      VARCHAR(1),
    CONSTRAINT PK_DSF_PAYCORPCHG PRIMARY KEY (SEQNO)
);

-- The special participants' netting results per work date, session,
-- participant and transaction code.
CREATE TABLE IF NOT EXISTS DSF_PARTBNETRESDET (
    NETWRKDATE  VARCHAR(8)     NOT NULL,
    NETNO       INTEGER        NOT NULL,
    BNKCODE     VARCHAR(14)    NOT NULL,
    TRANSCODE   VARCHAR(3)     NOT NULL,
    CNUM        INTEGER,
    CMONEY      NUMERIC(18,2),
    DNUM        INTEGER,
    DMONEY      NUMERIC(18,2),
    CONSTRAINT PK_DSF_PARTBNETRESDET PRIMARY KEY (NETWRKDATE, NETNO, BNKCODE, TRANSCODE)
);

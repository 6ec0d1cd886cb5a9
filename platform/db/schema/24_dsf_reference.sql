-- The reference and fee tables of the collection-and-payment business: the
-- business calendar, the fee items and their transaction codes, the
-- corporations with their blacklist and fee items, the superseded client
-- agreements, the institutions' settlement accounts, the second tree's bank
-- queues and channel details, the cross-border banks. Columns in the order
-- the row classes hold them; date-time columns keep whole seconds; amounts in
-- currency units. Running this file again changes nothing.

-- The dates without batch business: PROP "0" marks a holiday.
CREATE TABLE IF NOT EXISTS CALENDAR (
    WORKDATE  VARCHAR(8)  NOT NULL,
    PROP      VARCHAR(2),
    CONSTRAINT PK_CALENDAR PRIMARY KEY (WORKDATE)
);

-- Every fee item.
CREATE TABLE IF NOT EXISTS DSF_ALLFEEITEMS (
    FEECODE      VARCHAR(5)    NOT NULL,
    FEENAME      VARCHAR(60),
    FEETYPE      VARCHAR(1),
    MONEY        NUMERIC(18,2),
    SPLITTYPE    VARCHAR(2),
    CENTERRATE   NUMERIC(12,6),
    CENTERMONEY  NUMERIC(18,2),
    REMARK       VARCHAR(128),
    CONSTRAINT PK_DSF_ALLFEEITEMS PRIMARY KEY (FEECODE)
);

-- The second tree's queues of each bank: ordinary and file queue.
CREATE TABLE IF NOT EXISTS DSF_BNKMQINFO (
    BANKNO       VARCHAR(14)  NOT NULL,
    QUENAME      VARCHAR(48),
    FILEQUENAME  VARCHAR(48),
    CONSTRAINT PK_DSF_BNKMQINFO PRIMARY KEY (BANKNO)
);

-- The corporations.
CREATE TABLE IF NOT EXISTS DSF_CORPBINFO (
    CORPCODE        VARCHAR(20)   NOT NULL,
    CORPNAME        VARCHAR(60),
    CORPADDR        VARCHAR(200),
    BUSILICENSE     VARCHAR(40),
    INDUSTRYCODE    VARCHAR(10),
    INDUSTRYSCOPE   VARCHAR(200),
    LEGALPERSON     VARCHAR(60),
    LPADDR          VARCHAR(200),
    LPIDCARDNO      VARCHAR(32),
    LPPOSTCODE      VARCHAR(6),
    CONTACTPERSONA  VARCHAR(60),
    TELA            VARCHAR(30),
    MOBILEA         VARCHAR(20),
    CONTACTPERSONB  VARCHAR(60),
    TELB            VARCHAR(30),
    MOBILEB         VARCHAR(20),
    STATUS          VARCHAR(2),
    REMARK          VARCHAR(256),
    CONSTRAINT PK_DSF_CORPBINFO PRIMARY KEY (CORPCODE)
);

-- The corporations that may not do the business.
CREATE TABLE IF NOT EXISTS DSF_CORPBLACK (
    CORPCODE  VARCHAR(20)  NOT NULL,
    CORPNAME  VARCHAR(60),
    REMARK    VARCHAR(256),
    CONSTRAINT PK_DSF_CORPBLACK PRIMARY KEY (CORPCODE)
);

-- The corporations' fee items, one row per agreement.
CREATE TABLE IF NOT EXISTS DSF_CORPFEE (
    PACTNO        INTEGER       NOT NULL,
    CORPCODE      VARCHAR(20),
    FEECODE       VARCHAR(5),
    CORPSAPBANK   VARCHAR(14),
    FEETYPE       VARCHAR(1),
    PAYMAX        NUMERIC(18,2),
    CUIDTIPS      VARCHAR(60),
    PACTRECVBANK  VARCHAR(14),
    MONEYPERTRAN  NUMERIC(18,2),
    SPLITTYPE     VARCHAR(2),
    CENTERRATE    NUMERIC(12,6),
    CENTERMONEY   NUMERIC(18,2),
    STATUS        VARCHAR(2),
    USERCODE      VARCHAR(20),
    CHECKCODE     VARCHAR(20),
    PDTIME        TIMESTAMP(0),
    CONSTRAINT PK_DSF_CORPFEE PRIMARY KEY (PACTNO)
);

-- The superseded versions of client agreements. The agreement checker copies
-- an agreement here by a statement that does not name DROPTIME, so the
-- column's own default stamps the copy with the time it was set aside.
CREATE TABLE IF NOT EXISTS DSF_DROPCLIENTPACT (
    SEQNO       INTEGER       NOT NULL,
    PACTNO      VARCHAR(32),
    PACTTYPE    VARCHAR(1),
    AUTHTYPE    VARCHAR(1),
    CORPCODE    VARCHAR(20),
    FEECODE     VARCHAR(5),
    CUSUID      VARCHAR(60),
    PAYSAPBANK  VARCHAR(14),
    PAYACCTNO   VARCHAR(40),
    ACCTNAME    VARCHAR(100),
    PAYLMT      NUMERIC(18,2),
    REMARK      VARCHAR(256),
    DROPTIME    TIMESTAMP(0)  DEFAULT LOCALTIMESTAMP(0),
    CONSTRAINT PK_DSF_DROPCLIENTPACT PRIMARY KEY (SEQNO)
);
ALTER TABLE DSF_DROPCLIENTPACT ALTER COLUMN DROPTIME SET DEFAULT LOCALTIMESTAMP(0);

-- The pairs of a fee code and a transaction code that go together.
CREATE TABLE IF NOT EXISTS DSF_FEETRANS (
    FEECODE    VARCHAR(5)    NOT NULL,
    TRANSCODE  VARCHAR(3)    NOT NULL,
    USER_ID    VARCHAR(20),
    CHECKNO    VARCHAR(20),
    PDTIME     TIMESTAMP(0),
    REMARK     VARCHAR(256),
    CONSTRAINT PK_DSF_FEETRANS PRIMARY KEY (FEECODE, TRANSCODE)
);

-- The fund custodian banks and settlement accounts of the institutions;
-- DEFAULTFLAG "0" marks an institution's default custodian bank.
CREATE TABLE IF NOT EXISTS DSF_PARTSETTACCT (
    TRUSTORGANNO    VARCHAR(14)   NOT NULL,
    TRUSTORGANNAME  VARCHAR(100),
    SETTSAPBANKNO   VARCHAR(14)   NOT NULL,
    CORPCODE        VARCHAR(20),
    ACCTNO          VARCHAR(40),
    ACCTNAME        VARCHAR(100),
    LIMITAMT        NUMERIC(18,2),
    DEFAULTFLAG     VARCHAR(1),
    PDTIME          TIMESTAMP(0),
    CONSTRAINT PK_DSF_PARTSETTACCT PRIMARY KEY (TRUSTORGANNO, SETTSAPBANKNO)
);

-- The banks' channel queues and signing details.
CREATE TABLE IF NOT EXISTS DSF_TCBNKMQINFO (
    BANKNO           VARCHAR(14)   NOT NULL,
    BANKNAME         VARCHAR(100),
    ZJC_QUENAME      VARCHAR(48),
    ZJC_FILEQUENAME  VARCHAR(48),
    ZJC_ZIPCODE      VARCHAR(2),
    DW_QUENAME       VARCHAR(48),
    DW_FILEQUENAME   VARCHAR(48),
    DW_ZIPCODE       VARCHAR(2),
    TC_QUENAME       VARCHAR(48),
    TC_FILEQUENAME   VARCHAR(48),
    TC_ZIPCODE       VARCHAR(2),
    MAININDEX        INTEGER,
    BACKUPINDEX      INTEGER,
    MACTYPE          VARCHAR(2),
    BANK_PUBKEYCERT  VARCHAR(512),
    KELD_PUBKEYCERT  VARCHAR(512),
    CONSTRAINT PK_DSF_TCBNKMQINFO PRIMARY KEY (BANKNO)
);

-- The cross-border banks.
CREATE TABLE IF NOT EXISTS INTERNATION_BANKINFO (
    BANKNO    VARCHAR(14)   NOT NULL,
    BANKNAME  VARCHAR(100),
    BEIYONG   VARCHAR(100),
    CONSTRAINT PK_INTERNATION_BANKINFO PRIMARY KEY (BANKNO)
);

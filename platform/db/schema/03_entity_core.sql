-- Entity core: the system parameters, the system log and the message record.
-- Columns in the order the row classes hold them; date-time columns keep whole
-- seconds. Running this file again changes nothing.

CREATE TABLE IF NOT EXISTS SYSPARM (
    CODE        VARCHAR(10)   NOT NULL,
    NAME        VARCHAR(100),
    PARMVALUE   VARCHAR(256),
    UPDATEDBY   VARCHAR(20),
    UPDATEDATE  TIMESTAMP(0),
    REMARK      VARCHAR(256),
    MODIFYFLAG  VARCHAR(1),
    CONSTRAINT PK_SYSPARM PRIMARY KEY (CODE)
);

-- The system log has no key: two equal rows are both kept.
CREATE TABLE IF NOT EXISTS SYSLOG (
    WRKDATE     VARCHAR(8),
    PRONAME     VARCHAR(20),
    LOGCODE     VARCHAR(8),
    LOGTYPE     VARCHAR(1),
    LOGNOTE     VARCHAR(2000),
    READFLAG    VARCHAR(1),
    RECDTIME    TIMESTAMP(0)
);

-- The serial number is whatever stands between the tag name and the next
-- colon of the text, so it gets room beyond the 32 digits of a real one.
CREATE TABLE IF NOT EXISTS MESSAGE_RECORD (
    SENDSAPBANK VARCHAR(14)   NOT NULL,
    SEQNO       VARCHAR(512)  NOT NULL,
    RSFLAG      VARCHAR(1)    NOT NULL,
    WRKDATE     VARCHAR(8)    NOT NULL,
    QORCODE     VARCHAR(3),
    RECVSAPBANK VARCHAR(14),
    MSGCONTENT  TEXT,
    PDTIME      TIMESTAMP(0),
    CONSTRAINT PK_MESSAGE_RECORD PRIMARY KEY (SENDSAPBANK, SEQNO, RSFLAG, WRKDATE)
);

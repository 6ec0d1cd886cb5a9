-- Entity core: the system parameters, the system log, the message record and
-- the reserved message identifiers. Columns in the order the row classes hold
-- them; date-time columns keep whole seconds. Running this file again changes
-- nothing.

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

-- Identifiers reserved for a message before the work that sends it starts:
-- the serial number and the message id drawn for message kind KIND of the
-- work named by RESKEY (a batch, say; a row's key holds a fingerprint of
-- what the row asks, so a number used again names another work). The row
-- is deleted in the unit of work that ends the work, however it ends (done,
-- given up, or found gone by the sweep of the program that owns the work),
-- so it outlives exactly the runs whose work was undone, and their re-runs
-- send the message under the same identifiers.
-- KIND holds the type and, where one work sends a type to several
-- recipients, the recipient ("713|10210000000001").
CREATE TABLE IF NOT EXISTS MSGID_RESERVE (
    RESKEY      VARCHAR(128)  NOT NULL,
    KIND        VARCHAR(32)   NOT NULL,
    SEQNO       VARCHAR(32),
    MSGID       VARCHAR(32),
    INPUTTIME   TIMESTAMP(0),
    CONSTRAINT PK_MSGID_RESERVE PRIMARY KEY (RESKEY, KIND)
);

-- A database made when the kind held the type alone.
ALTER TABLE MSGID_RESERVE ALTER COLUMN KIND TYPE VARCHAR(32);

-- What a receiver still has to do for a received message whose handling
-- commits its business before it answers: one row per handling (ITEMNO 0,
-- the received text; SENTNUM, how many of its sends a receiver that
-- deleted the rows of sends once out counted, or 0) and one per message it
-- has staged (ITEMNO 1, 2, ..., the text exactly as it is put, its
-- identifiers drawn). A send's row is committed with the state change its
-- message announces, before the message leaves, and stays until its
-- handling's rows go, after its handler returned: the rows are the sends
-- the handling committed. PUTFAILED tells what became of the put: "0" out
-- (marked in a later unit of work), "1" failed, "2" put again by a resume
-- and not recorded yet (the next resume records it, and does not put it),
-- none not known to be out (a resume puts it again). OWNERNO is the
-- receiver that owns the rows, alive while it holds its guard (a session
-- lock "OUTBOX|<OWNERNO>"). Whatever a receiver that is gone left is
-- completed by another receiver of the same queue (RECVQNAME), which takes
-- the rows over under that guard.
CREATE TABLE IF NOT EXISTS MSG_OUTBOX (
    RECVQNAME   VARCHAR(48)   NOT NULL,
    HANDLENO    INTEGER       NOT NULL,
    ITEMNO      INTEGER       NOT NULL,
    QORCODE     VARCHAR(3),
    SENTNUM     INTEGER,
    QUENAME     VARCHAR(48),
    DSTADDR     VARCHAR(14),
    MQMSGID     VARCHAR(48),
    FILEPATH    VARCHAR(256),
    MSGTEXT     TEXT,
    INPUTTIME   TIMESTAMP(0),
    PUTFAILED   VARCHAR(1),
    CONSTRAINT PK_MSG_OUTBOX PRIMARY KEY (RECVQNAME, HANDLENO, ITEMNO)
);
ALTER TABLE MSG_OUTBOX ADD COLUMN IF NOT EXISTS PUTFAILED VARCHAR(1);
ALTER TABLE MSG_OUTBOX ADD COLUMN IF NOT EXISTS OWNERNO INTEGER;

-- The handlings of MSG_OUTBOX; never cycles, so a left row is never taken
-- for a later handling. Each value is a block of 100 numbers a receiver
-- hands out itself (a handling costs no draw of its own); a database made
-- when it counted by one moves on to blocks past every number it gave.
CREATE SEQUENCE IF NOT EXISTS msg_outbox_seq
    START WITH 1 INCREMENT BY 100 MINVALUE 1 MAXVALUE 2147483647 NO CYCLE;
ALTER SEQUENCE msg_outbox_seq INCREMENT BY 100;

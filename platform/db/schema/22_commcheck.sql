-- The communication check: the unanswered checks per direct bank and one
-- row per check sent. Columns in the order the row classes hold them.
-- Running this file again changes nothing.

CREATE TABLE IF NOT EXISTS BANKNETSTATUS (
    BANKNO      VARCHAR(14) NOT NULL,
    WAITNUM     INTEGER,
    UPDATETIME  TIMESTAMP(0),
    CONSTRAINT PK_BANKNETSTATUS PRIMARY KEY (BANKNO)
);

CREATE TABLE IF NOT EXISTS COMCHK (
    TRANSCODE   VARCHAR(3),
    SNDDATE     VARCHAR(8)  NOT NULL,
    SNDTIME     VARCHAR(6),
    CSEQNO      VARCHAR(32) NOT NULL,
    RCVBNKNO    VARCHAR(14),
    SNDDTIME    TIMESTAMP(0),
    RCVDTIME    TIMESTAMP(0),
    CONSTRAINT PK_COMCHK PRIMARY KEY (SNDDATE, CSEQNO)
);

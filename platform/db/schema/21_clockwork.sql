-- The timer's own record: the last switch Clockwork began of each kind
-- ('DAY' the day switch, 'NET' the session switch), the minute of its clock
-- it began in (YYYYMMDDHHMM) and the work date and session it switched
-- from. A Clockwork started again within that minute, once the date or the
-- session has moved, does not switch a second time. Running this file
-- again changes nothing.
CREATE TABLE IF NOT EXISTS CLOCKRUN (
    KIND        VARCHAR(8)   NOT NULL,
    MINUTE      VARCHAR(12),
    WORKDATE    VARCHAR(8),
    NETNO       INTEGER,
    CONSTRAINT PK_CLOCKRUN PRIMARY KEY (KIND)
);

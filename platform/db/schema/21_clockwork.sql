-- The timer's own record.
--
-- KIND 'DAY' (the day switch) and 'NET' (the session switch): the last
-- switch Clockwork began of the kind, the minute it fell due
-- (YYYYMMDDHHMM of the clock), the work date and session it switched from,
-- LATE '1' when it began past its minute, DONE '1' once it was made (a late
-- one's system-log row is written in that commit) or failed on its own;
-- TODATE and TONETNO the date and session it made current, written in the
-- unit of work that moved them (none while it moved nothing). A switch
-- begun and neither done nor moved on (its run was killed or lost its
-- connection) is still owed and is taken up again at a following pass; one
-- whose date or session has moved since it began is never begun again, and
-- is recorded done by the next pass -- as made only when its TODATE says
-- so, for another run (an operator's) may have moved them.
--
-- KIND 'PASS': MINUTE is the clock minute up to which every switch time
-- that the clock passed has been seen, WORKDATE and NETNO where that pass
-- left the date and session; a later pass looks at the times passed since
-- then, owed while the date and session still stand there.
--
-- KIND 'DATE' and 'SESSION', written by every day switch and session
-- switch (Clockwork's and Outflow's) in the unit of work that moves the
-- date or the session: MINUTE is the clock minute from which the date
-- (WORKDATE) or the date and session (WORKDATE, NETNO) were current. A time
-- passed since the last pass, or the clock's own minute, is owed too when
-- what stands became current before it, whoever moved it; only a time on
-- the work date or later is ever owed. Running this file again changes
-- nothing.
CREATE TABLE IF NOT EXISTS CLOCKRUN (
    KIND        VARCHAR(8)   NOT NULL,
    MINUTE      VARCHAR(12),
    WORKDATE    VARCHAR(8),
    NETNO       INTEGER,
    LATE        VARCHAR(1),
    DONE        VARCHAR(1),
    TODATE      VARCHAR(8),
    TONETNO     INTEGER,
    CONSTRAINT PK_CLOCKRUN PRIMARY KEY (KIND)
);
ALTER TABLE CLOCKRUN ADD COLUMN IF NOT EXISTS LATE VARCHAR(1);
ALTER TABLE CLOCKRUN ADD COLUMN IF NOT EXISTS DONE VARCHAR(1);
ALTER TABLE CLOCKRUN ADD COLUMN IF NOT EXISTS TODATE VARCHAR(8);
ALTER TABLE CLOCKRUN ADD COLUMN IF NOT EXISTS TONETNO INTEGER;

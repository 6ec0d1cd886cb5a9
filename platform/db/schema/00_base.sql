-- Base objects every program relies on: the one-row DUAL, the centre's
-- sequence, the netting-session start times, and what the Oracle SQL the
-- programs write needs beyond PostgreSQL (the data-access layer rewrites the
-- rest before it prepares a statement).
--
-- Loaded by dbinit as the application role, so the role owns all of it.
-- Running it again changes nothing.

-- One row, as Oracle's DUAL; a view, so it can never gain a second row.
CREATE OR REPLACE VIEW dual AS SELECT CAST('X' AS varchar(1)) AS dummy;

-- The centre's serial numbers (32-digit serials, reply numbers). Read into
-- an int by the programs, hence the ceiling; never cycles, so a number is
-- never handed out twice.
CREATE SEQUENCE IF NOT EXISTS message_seq
    START WITH 1 INCREMENT BY 1 MINVALUE 1 MAXVALUE 2147483647 NO CYCLE;

-- Start time (HHMM) of each netting session of a work date.
CREATE TABLE IF NOT EXISTS nettime (
    netno    integer    NOT NULL PRIMARY KEY,
    strttime varchar(8)
);

-- SUBSTR with Oracle's positions: 0 counts as 1, a negative start counts
-- from the end, and an empty result is NULL (the layer writes SUBSTR as
-- ora_substr).
CREATE OR REPLACE FUNCTION ora_substr(str text, pos numeric, len numeric DEFAULT NULL)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT NULLIF(
        CASE
            WHEN str IS NULL OR pos IS NULL THEN NULL
            WHEN len IS NOT NULL AND trunc(len) < 1 THEN NULL
            WHEN trunc(pos) < 0 AND length(str) + trunc(pos) < 0 THEN NULL
            ELSE substr(str,
                        CASE WHEN trunc(pos) = 0 THEN 1
                             WHEN trunc(pos) > 0 THEN trunc(pos)::int
                             ELSE length(str) + trunc(pos)::int + 1 END,
                        COALESCE(trunc(len)::int, 2147483647))
        END, '')
$$;

-- Oracle's concatenation: a NULL operand counts as the empty string and an
-- empty result is NULL (the layer writes || as |||).
CREATE OR REPLACE FUNCTION ora_concat(text, text)
RETURNS text LANGUAGE sql STABLE AS $$ SELECT NULLIF(concat($1, $2), '') $$;
CREATE OR REPLACE FUNCTION ora_concat(text, anynonarray)
RETURNS text LANGUAGE sql STABLE AS $$ SELECT NULLIF(concat($1, $2), '') $$;
CREATE OR REPLACE FUNCTION ora_concat(anynonarray, text)
RETURNS text LANGUAGE sql STABLE AS $$ SELECT NULLIF(concat($1, $2), '') $$;

-- A date-time plus or minus a number of days, as Oracle's DATE arithmetic
-- (fractions of a day included, rounded to the second).
CREATE OR REPLACE FUNCTION ora_add_days(timestamp, numeric)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT CAST($1 + $2 * interval '1 day' AS timestamp(0)) $$;
CREATE OR REPLACE FUNCTION ora_add_days(timestamp, integer)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT $1 + $2 * interval '1 day' $$;
CREATE OR REPLACE FUNCTION ora_add_days(numeric, timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT CAST($2 + $1 * interval '1 day' AS timestamp(0)) $$;
CREATE OR REPLACE FUNCTION ora_add_days(integer, timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT $2 + $1 * interval '1 day' $$;
CREATE OR REPLACE FUNCTION ora_sub_days(timestamp, numeric)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT CAST($1 - $2 * interval '1 day' AS timestamp(0)) $$;
CREATE OR REPLACE FUNCTION ora_sub_days(timestamp, integer)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT $1 - $2 * interval '1 day' $$;
-- A date (to_date gives one) plus a fraction of a day becomes a date-time;
-- date plus or minus whole days stays PostgreSQL's own date arithmetic.
CREATE OR REPLACE FUNCTION ora_add_days(date, numeric)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT CAST($1 + $2 * interval '1 day' AS timestamp(0)) $$;
CREATE OR REPLACE FUNCTION ora_sub_days(date, numeric)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT CAST($1 - $2 * interval '1 day' AS timestamp(0)) $$;

-- Operators cannot be replaced in place: create the missing ones.
DO $$
DECLARE
    o record;
BEGIN
    FOR o IN SELECT * FROM (VALUES
            ('|||', 'text',        'text',        'ora_concat'),
            ('|||', 'text',        'anynonarray', 'ora_concat'),
            ('|||', 'anynonarray', 'text',        'ora_concat'),
            ('+',   'timestamp',   'numeric',     'ora_add_days'),
            ('+',   'timestamp',   'integer',     'ora_add_days'),
            ('+',   'numeric',     'timestamp',   'ora_add_days'),
            ('+',   'integer',     'timestamp',   'ora_add_days'),
            ('-',   'timestamp',   'numeric',     'ora_sub_days'),
            ('-',   'timestamp',   'integer',     'ora_sub_days'),
            ('+',   'date',        'numeric',     'ora_add_days'),
            ('-',   'date',        'numeric',     'ora_sub_days')
        ) AS v(name, lefttype, righttype, func)
    LOOP
        IF NOT EXISTS (
            SELECT 1 FROM pg_operator
             WHERE oprname = o.name
               AND oprleft = o.lefttype::regtype
               AND oprright = o.righttype::regtype
               AND oprnamespace = current_schema()::regnamespace) THEN
            EXECUTE format('CREATE OPERATOR %I.%s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = %I)',
                           current_schema(), o.name, o.lefttype, o.righttype, o.func);
        END IF;
    END LOOP;
END
$$;

-- The data-access layer's proof of a COMMIT whose answer was lost: one row
-- per server session that wrote, keyed by a random id the session draws at
-- connect; the first writing statement of each unit of work sets `unit` to
-- that unit's number in the unit itself, so the row says which of the
-- session's units committed last, across a server crash too. The owner
-- removes its row when it disconnects; rows left by sessions that ended
-- otherwise are removed after 7 days by any connect.
CREATE TABLE IF NOT EXISTS zub_commit_mark (
    session uuid        NOT NULL PRIMARY KEY,
    unit    bigint      NOT NULL,
    stamp   timestamptz NOT NULL
);

-- The client agreements of the collection-and-payment business and the
-- applications from which the agreement checker makes or rewrites them.
-- Columns in the order the row classes hold them; amounts in currency units.
-- Running this file again changes nothing.

-- The agreements in force.
CREATE TABLE IF NOT EXISTS DSF_CLIENTPACT (
    PACTNO      VARCHAR(32)   NOT NULL,
    PACTTYPE    VARCHAR(1),
    AUTHTYPE    VARCHAR(1),
    CORPCODE    VARCHAR(20),
    FEECODE     VARCHAR(5),
    CUSUID      VARCHAR(60),
    PAYSAPBANK  VARCHAR(14)   NOT NULL,
    PAYACCTNO   VARCHAR(40),
    ACCTNAME    VARCHAR(100),
    PAYLMT      NUMERIC(18,2),
    REMARK      VARCHAR(256),
    CONSTRAINT PK_DSF_CLIENTPACT PRIMARY KEY (PACTNO, PAYSAPBANK)
);

-- The agreement applications (they reach the database from outside).
CREATE TABLE IF NOT EXISTS DSF_CLIENTPACTAPP (
    CORPCODE    VARCHAR(20)   NOT NULL,
    FEECODE     VARCHAR(5)    NOT NULL,
    CUSUID      VARCHAR(60)   NOT NULL,
    PACTTYPE    VARCHAR(1),
    AUTHTYPE    VARCHAR(1),
    PAYSAPBANK  VARCHAR(14),
    PAYACCTNO   VARCHAR(40),
    ACCTNAME    VARCHAR(100),
    PAYLMT      NUMERIC(18,2),
    REMARK      VARCHAR(256),
    CONSTRAINT PK_DSF_CLIENTPACTAPP PRIMARY KEY (CORPCODE, FEECODE, CUSUID)
);

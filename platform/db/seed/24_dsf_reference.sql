-- Reference rows of the second tree's programs with which the centre runs.
-- Rows already present keep their values, so loading this file again
-- changes nothing.

-- The second tree delivers to the seeded banks (see 04_bank.sql) on the
-- queues that BNKINFO names for them.
INSERT INTO DSF_BNKMQINFO (BANKNO, QUENAME, FILEQUENAME) VALUES
    ('10210000000001', 'QORBNK01Q', 'QORBNK01FQ'),
    ('10310000000002', 'QORBNK02Q', 'QORBNK02FQ'),
    ('10410000000003', 'QORBNK03Q', 'QORBNK03FQ')
ON CONFLICT (BANKNO) DO NOTHING;

-- The special participant in effect (see 04_reference.sql) keeps its funds
-- with the bank under test, its default custodian bank; the second
-- participant has none.
INSERT INTO DSF_PARTSETTACCT (TRUSTORGANNO, TRUSTORGANNAME, SETTSAPBANKNO, CORPCODE, ACCTNO, ACCTNAME,
                              LIMITAMT, DEFAULTFLAG, PDTIME) VALUES
    ('20010000000001', '特约参与者一', '10210000000001', NULL, '6222000000000001', '特约参与者一结算户',
     NULL, '0', TIMESTAMP '2024-01-01 00:00:00')
ON CONFLICT (TRUSTORGANNO, SETTSAPBANKNO) DO NOTHING;

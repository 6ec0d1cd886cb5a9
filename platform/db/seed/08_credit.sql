-- Reference rows the credit-side handlers need: the credit remittance (007)
-- checks the receiving bank's privilege under the transaction code "888",
-- so the seeded banks hold it as they hold every other privilege. Rows
-- already present keep their values, so loading this file again changes
-- nothing.
INSERT INTO BNKTRANS (BNKNO, TRANSCODE, AVAILTAG)
SELECT b.bnkno, '888', '0'
FROM (VALUES ('10210000000001'), ('10310000000002'), ('10410000000003')) AS b(bnkno)
ON CONFLICT (BNKNO, TRANSCODE) DO NOTHING;

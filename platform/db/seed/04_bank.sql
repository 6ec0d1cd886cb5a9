-- Banks and automatic replies with which the centre runs. Rows already
-- present keep their values, so loading this file again changes nothing.
-- The bank under test (system parameter 903) is 10210000000001; the second
-- test bank (906) is 10310000000002. The centre's own row (000) holds its
-- certificate name and is not in effect, so no bank selection takes it.
-- PASSWD holds the salted digest of each bank's login password, the
-- built-in default bank password "12345678" (see the entity library's
-- README); change them for anything but a test centre.

INSERT INTO BNKINFO (BNKNO, MANGBNKNO, EXCHGNO, BNKNAME, BNKTYPE, PASSWD, QUENAME, FILEQUENQME,
                     PBNKACCTNO, PACCTNO, PBNKNAME, TMPACCTNO, BNKADDR, TPERSON, TELNO,
                     LOGINSTATUS, BNKSTATUS, COMMSTATUS, ZIPCODE, EMAILADDR, NOTE,
                     MAININDEX, BACKUPINDEX, JOINDSFSYS, MACTYPE, PUBKEYCERT, USERCODE, CHECKCODE, PDTIME) VALUES
    ('99900000000000', NULL, NULL, '清算中心', '1', '$pbkdf2-sha256$100000$g9kabofWtJT7ZBLVq8Powg$0thFtOrZxWdsuHt9sfqdL4PJdbk8wrZKVMdHZX2Twzc', 'QORCENTERQ', 'QORCENTERFQ',
     NULL, NULL, NULL, NULL, '清算中心地址', '中心联系人', '010-00000000',
     '01', '01', '00', '1', NULL, '中心行',
     NULL, NULL, '0', '0', 'CN=QORCENTER', NULL, NULL, NULL),
    ('10210000000001', NULL, NULL, '被测银行', '0', '$pbkdf2-sha256$100000$D+0cl3A0NVlwioPVC10TTA$/r9XW5NQCBsRrxbrgpmXbKJBL9ZRNrNnst7vVhBdntc', 'QORBNK01Q', 'QORBNK01FQ',
     NULL, NULL, NULL, NULL, '被测银行地址', '联系人一', '010-11111111',
     '00', '00', '00', '0', NULL, '被测行',
     NULL, NULL, '1', '0', 'CN=BANK01', NULL, NULL, NULL),
    ('10310000000002', NULL, NULL, '第二测试银行', '0', '$pbkdf2-sha256$100000$spUV0NJ2e51ztdR3QcUuSA$M2g4GKOqvarXFSECV4S/aD30305RQbzJsWRVGL9fc20', 'QORBNK02Q', 'QORBNK02FQ',
     NULL, NULL, NULL, NULL, '第二测试银行地址', '联系人二', '010-22222222',
     '00', '00', '00', '0', NULL, '第二测试行',
     NULL, NULL, '1', '0', 'CN=BANK02', NULL, NULL, NULL),
    ('10410000000003', NULL, NULL, '第三银行', '0', '$pbkdf2-sha256$100000$7o4aktnF4o6loF2/Pe4JJQ$6tnvlQwmORgM14GcsEP1m/OXAMMQ7v/vXgzQq4QEgvA', 'QORBNK03Q', 'QORBNK03FQ',
     NULL, NULL, NULL, NULL, '第三银行地址', '联系人三', '010-33333333',
     '00', '00', '00', '0', NULL, NULL,
     NULL, NULL, '0', '0', 'CN=BANK03', NULL, NULL, NULL)
ON CONFLICT (BNKNO) DO NOTHING;

INSERT INTO AUTOREPLY_SET (TRANSCODE, REPLYFLAG, RETURNCODE, RETURNINFO) VALUES
    ('001', 'Y', '0000', '自动应答:业务处理成功'),
    ('002', 'Y', '0000', '自动应答:业务处理成功'),
    ('003', 'Y', '0000', '自动应答:业务处理成功'),
    ('004', 'Y', '0000', '自动应答:业务处理成功'),
    ('007', 'Y', '0000', '自动应答:业务处理成功'),
    ('011', 'Y', '0000', '自动应答:业务处理成功'),
    ('012', 'Y', '0000', '自动应答:业务处理成功'),
    ('013', 'Y', '0000', '自动应答:业务处理成功'),
    ('017', 'Y', '0000', '自动应答:业务处理成功'),
    ('031', 'Y', '0000', '自动应答:业务处理成功'),
    ('033', 'Y', '0000', '自动应答:业务处理成功'),
    ('037', 'Y', '0000', '自动应答:业务处理成功'),
    ('201', 'Y', '0000', '自动应答:查询已受理')
ON CONFLICT (TRANSCODE) DO NOTHING;

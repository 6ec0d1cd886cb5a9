-- Reference rows of the receiver with which the centre runs: privileges of
-- the seeded banks and participants, the message types, free-trade-zone
-- amount limits and bank queues, two special participants and a few
-- accounts. Rows already present keep their values, so loading this file
-- again changes nothing.
-- Banks (see 04_bank.sql): 10210000000001 the bank under test,
-- 10310000000002 the second test bank, 10410000000003 a third bank.
-- Special participants: 20010000000001 in effect and logged in,
-- 20010000000002 in effect and not logged in.

-- Every seeded bank may send and receive every business and service type.
INSERT INTO BNKTRANS (BNKNO, TRANSCODE, AVAILTAG)
SELECT b.bnkno, t.code, '0'
FROM (VALUES ('10210000000001'), ('10310000000002'), ('10410000000003')) AS b(bnkno)
CROSS JOIN (VALUES ('001'), ('002'), ('003'), ('004'), ('006'), ('007'), ('009'),
                   ('011'), ('012'), ('013'), ('016'), ('017'), ('031'), ('033'), ('037'), ('099'),
                   ('101'), ('201'), ('202'), ('205'), ('207'), ('209'), ('215'),
                   ('413'), ('541'), ('613'), ('999')) AS t(code)
ON CONFLICT (BNKNO, TRANSCODE) DO NOTHING;

-- The participants take part in inquiries, replies, account inquiries and
-- the business-code list.
INSERT INTO BNKTRANS (BNKNO, TRANSCODE, AVAILTAG)
SELECT p.partno, t.code, '0'
FROM (VALUES ('20010000000001'), ('20010000000002')) AS p(partno)
CROSS JOIN (VALUES ('101'), ('201'), ('202'), ('541')) AS t(code)
ON CONFLICT (BNKNO, TRANSCODE) DO NOTHING;

INSERT INTO TRANSTYPE (TRANSCODE, TRANSNAME, NETTAG, PAYTAG, CHARGEFLAG, TIMEOUT, TIMEUNIT, TSTATUS, USRCODE, UPTDTIME) VALUES
    ('001', '贷记业务',             '1', '1', '0', NULL, NULL, '0', 'system', NULL),
    ('002', '借记业务',             '1', '1', '0', NULL, NULL, '0', 'system', NULL),
    ('003', '贷记退汇',             '1', '1', '0', NULL, NULL, '0', 'system', NULL),
    ('004', '支票圈存',             '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('006', '借记冲正',             '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('007', '贷记汇款',             '1', '1', '0', NULL, NULL, '0', 'system', NULL),
    ('009', '业务回执',             '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('011', '自贸区贷记业务',       '1', '1', '0', NULL, NULL, '0', 'system', NULL),
    ('012', '自贸区借记业务',       '1', '1', '0', NULL, NULL, '0', 'system', NULL),
    ('013', '自贸区贷记退汇',       '1', '1', '0', NULL, NULL, '0', 'system', NULL),
    ('016', '自贸区借记冲正',       '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('017', '自贸区贷记汇款',       '1', '1', '0', NULL, NULL, '0', 'system', NULL),
    ('031', '跨境贷记业务',         '1', '1', '0', NULL, NULL, '0', 'system', NULL),
    ('033', '跨境贷记退汇',         '1', '1', '0', NULL, NULL, '0', 'system', NULL),
    ('037', '跨境再汇款',           '1', '1', '0', NULL, NULL, '0', 'system', NULL),
    ('099', '自贸区业务回执',       '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('101', '账户查询',             '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('102', '账户查询应答',         '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('201', '查询',                 '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('202', '查复',                 '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('205', '账户信息上传',         '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('207', '业务状态查询',         '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('208', '业务状态查询应答',     '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('209', '自由格式',             '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('215', '账户分类信息上传',     '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('305', '账户信息上传应答',     '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('315', '账户分类上传应答',     '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('413', '明细查询',             '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('501', '登录',                 '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('502', '登录应答',             '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('503', '签退',                 '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('504', '签退应答',             '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('514', '明细查询应答',         '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('541', '业务代码列表申请',     '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('542', '业务代码列表',         '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('613', '明细下载申请',         '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('614', '明细下载应答',         '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('751', '通讯检查',             '0', '0', '0', NULL, NULL, '0', 'system', NULL),
    ('999', '通用回执',             '0', '0', '0', NULL, NULL, '0', 'system', NULL)
ON CONFLICT (TRANSCODE) DO NOTHING;

-- Transaction natures of the free-trade-zone items: three in force (one
-- without a limit), one whose control is not in force.
INSERT INTO FTTRANSTYPEAMTLIMIT (TRANSTYPE, AMTLIMIT, TRANSTYPENM, STATUS, USRCODE, GRANTUSER) VALUES
    ('121010', 0,          '一般贸易',     '00', 'system', 'system'),
    ('122010', 5000000.00, '服务贸易',     '00', 'system', 'system'),
    ('622011', 1000000.00, '直接投资',     '00', 'system', 'system'),
    ('929070', 100.00,     '其他(停用)',   '01', 'system', 'system')
ON CONFLICT (TRANSTYPE) DO NOTHING;

-- The two test banks take part in the free-trade-zone business; their
-- queues are those of BNKINFO.
INSERT INTO FTBNKMQINFO (BANKNO, QUENAME, FILEQUENAME, MAININDEX, BACKUPINDEX, MACTYPE, PUBKEYCERT, ZIPCODE) VALUES
    ('10210000000001', 'QORBNK01Q', 'QORBNK01FQ', 1, 2, '1', 'CN=BANK01', '2'),
    ('10310000000002', 'QORBNK02Q', 'QORBNK02FQ', 1, 2, '1', 'CN=BANK02', '2')
ON CONFLICT (BANKNO) DO NOTHING;

-- LOGINPWD stays empty: no program compares it, and no password is seeded.
INSERT INTO DSF_PARTINFO (PARTNO, PARTNAME, PARTTYPE, CORPCODE, LOGINPWD, TELPERSON, TELNO, TELADDRESS,
                          ZIPCODE, NOTE, STATUS, LOGINSTATUS, COMMSTATUS, QUENAME, FILEQUENAME,
                          RTRANSQUENAME, RTRANSFILEQUENAME, MACTYPE, MAININDEX, BACKUPINDEX, PUBKEYCERT,
                          INPUTER, INPUTTIME, CHECKER, CHECKTIME, PDTIME) VALUES
    ('20010000000001', '特约参与者一', '01', NULL, NULL, '联系人甲', '010-55555555', '特约参与者一地址',
     NULL, '测试参与者', '00', '00', '00', 'QORTC01Q', 'QORTC01FQ',
     'QORTC01RQ', 'QORTC01RFQ', 1, 1, 2, 'CN=TC01',
     'system', NULL, 'system', NULL, NULL),
    ('20010000000002', '特约参与者二', '01', NULL, NULL, '联系人乙', '010-66666666', '特约参与者二地址',
     NULL, '未登录参与者', '00', '01', '00', 'QORTC02Q', 'QORTC02FQ',
     'QORTC02RQ', 'QORTC02RFQ', 1, 1, 2, 'CN=TC02',
     'system', NULL, 'system', NULL, NULL)
ON CONFLICT (PARTNO) DO NOTHING;

-- Accounts in use at the two test banks (ordinary and free-trade-zone), and
-- one closed account.
INSERT INTO NEW_CORPACCT (BANKNO, ACCT, ACCTNAME, BANKNAME, AGENNAME, AGENCYNO, ACCTSTATUS, ACCTKIND, PROFETYPE) VALUES
    ('10210000000001', '110001000000001', '测试企业一', '被测银行', '被测银行营业部', '10210000000011', '00', '00', '01'),
    ('10210000000001', 'FTE110001000002', '自贸企业一', '被测银行', '被测银行自贸区支行', '10210000000012', '00', '11', '01'),
    ('10210000000001', '110001000000009', '已销户企业', '被测银行', '被测银行营业部', '10210000000011', '01', '00', '01'),
    ('10310000000002', '210001000000001', '测试企业二', '第二测试银行', '第二测试银行营业部', '10310000000021', '00', '00', '02'),
    ('10310000000002', 'FTE210001000002', '自贸企业二', '第二测试银行', '第二测试银行自贸区支行', '10310000000022', '00', '11', '02')
ON CONFLICT (BANKNO, ACCT) DO NOTHING;

INSERT INTO NEW_PERSONACCT (BANKNO, ACCT, ACCTNAME, BANKNAME, AGENNAME, AGENCYNO, ACCTSTATUS, ACCTKIND, PROFETYPE) VALUES
    ('10210000000001', '6222000000000001', '张三', '被测银行', '被测银行营业部', '10210000000011', '00', '00', NULL),
    ('10310000000002', '6222000000000002', '李四', '第二测试银行', '第二测试银行营业部', '10310000000021', '00', '00', NULL)
ON CONFLICT (BANKNO, ACCT) DO NOTHING;

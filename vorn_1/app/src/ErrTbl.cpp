#include "ErrTbl.h"

// Return codes, indexed by QORSMSGIDX.
const int ErrTbl::id_table[ErrTbl::kCount] = {
       0, //   0 ERR_NO_ERR
       0, //   1 ERR_TRANS_SUCC
       1, //   2 ERR_FORWD_SUCC
       5, //   3 ERR_FLUSH_SUCC
    1000, //   4 ERR_LOGIN_FAIL
    1001, //   5 ERR_DUP
    1002, //   6 ERR_WRKDATE_INVL
    1003, //   7 ERR_BUSICODE_INVL
    1005, //   8 ERR_BUSI_ABAN
    1008, //   9 ERR_BUSI_REFU
    1010, //  10 ERR_ASK_BOUNCE
    1011, //  11 ERR_WARR_INVL
    1016, //  12 ERR_CURR_SYMBOL
    1024, //  13 ERR_DUP_UNMATCH
    1025, //  14 ERR_DETL_INVL
    1026, //  15 ERR_DETL_COND_INVL
    1041, //  16 ERR_UNLOGIN_INIT
    1042, //  17 ERR_INDIRECT_ACCPT
    1044, //  18 ERR_UNLOGIN_ACCPT
    1045, //  19 ERR_BADCOMM_ACCPT
    1051, //  20 ERR_SYS_SUSPEND
    1061, //  21 ERR_NO_BUSI_AUTH
    1099, //  22 ERR_MAC_LOGIN
    1043, //  23 ERR_ADD_SIG
    1071, //  24 ERR_SIG_VERIFY
    1099, //  25 ERR_BUSI_OTHERS
    1201, //  26 ERR_BNK_NOT_EXIST
    1201, //  27 ERR_TCBNK_NOT_EXIST
    1202, //  28 ERR_BNK_CACELLED
    1203, //  29 ERR_BNK_UNLOGIN
    1217, //  30 ERR_INIT_FORB
    1218, //  31 ERR_ACCPT_FORB
    1219, //  32 ERR_INIT_STAT_INVL
    1220, //  33 ERR_ACCPT_STAT_INVL
    1221, //  34 ERR_WARR_CLASS_INVL
    1222, //  35 ERR_WARR_DATE_INVL
    1510, //  36 ERR_MSG_PARSE_FAIL
    1511, //  37 ERR_MSG_FIELD_NOT_EXIST
    1512, //  38 ERR_MSG_FIELD_EMPTY
    1513, //  39 ERR_MSG_FIELD_TYPE
    1514, //  40 ERR_MSG_FIELD_LEN
    1515, //  41 ERR_MSG_SRC_ADDR
    1601, //  42 ERR_DB_GEN
    1750, //  43 ERR_CONN
    1751, //  44 ERR_SEND_MSG
    1810, //  45 ERR_TRANS_TIMEOUT
    1999, //  46 ERR_SYS_OTHER
    1501, //  47 ERR_MSG_PARSE_FATAL
    1501, //  48 ERR_MSG_PARSE_REASON
    1501, //  49 ERR_MSG_TRANSFORM
    1099, //  50 ERR_BUSI_CUTOFF
    1099, //  51 ERR_UPD_ACCT_FORB
    1099, //  52 ERR_TRANS_TYPE
    1099, //  53 ERR_INIT_BNK_NOT_EXIST
    1099, //  54 ERR_INIT_TCBNK_NOT_EXIST
    1099, //  55 ERR_INIT_BNK_INVL
    1099, //  56 ERR_INIT_TCBNK_INVL
    1099, //  57 ERR_ACCPT_BNK_INVL
    1099, //  58 ERR_ACCPT_BNK_NOT_EXIST
    1099, //  59 ERR_SEND_MSG_FORWD
    1099, //  60 ERR_SEND_MSG_REPLY
    1099, //  61 ERR_BUSI_UNKNOWN_TYPE
    1099, //  62 ERR_UNKNOWN_SRCQORCODE
    1099, //  63 ERR_WORKDATE_INCONSISTENT
    1099, //  64 ERR_CREDITBACK_WORKDATE_INVL
    1099, //  65 ERR_613_WORKDATE_INVL
    1099, //  66 ERR_INIT_BNK_INCONSISTENT
    1099, //  67 ERR_Dest_BNK_INCONSISTENT
    1602, //  68 ERR_DB_CONNECT
    1603, //  69 ERR_DB_COMMIT
    1604, //  70 ERR_DB_ROLLBACK
    1605, //  71 ERR_DB_GETCONF
    1601, //  72 ERR_SYSPARM_CENTCODE
    1601, //  73 ERR_SYSPARM_CURNETNO
    1601, //  74 ERR_SYSPARM_LSTNETNO
    1601, //  75 ERR_SYSPARM_CURWORKDATE
    1601, //  76 ERR_SYSPARM_LSTWORKDATE
    1601, //  77 ERR_SYSPARM_BUSISTAT
    1601, //  78 ERR_SYSPARM_SYSSTAT
    1601, //  79 ERR_SYSPARM_CUTOFF
    1601, //  80 ERR_SYSPARM_BUSI_PREPARE
    1601, //  81 ERR_SYSPARM_COMM_INTERVAL
    1601, //  82 ERR_SYSPARM_COMM_INTERVAL_GOOD
    1601, //  83 ERR_SYSPARM_COMMCHK_SEQNO
    1601, //  84 ERR_SYSPARM_CENTCODE_UPD
    1601, //  85 ERR_SYSPARM_CURNETNO_UPD
    1601, //  86 ERR_SYSPARM_CURWORKDATE_UPD
    1601, //  87 ERR_SYSPARM_LSTWORKDATE_UPD
    1601, //  88 ERR_SYSPARM_BUSISTAT_UPD
    1601, //  89 ERR_SYSPARM_SYSSTAT_UPD
    1601, //  90 ERR_SYSPARM_COMMCHK_SEQNO_UPD
    1601, //  91 ERR_DB_TRANSTYPE_QUE
    1601, //  92 ERR_DB_BNKINFO_INIT
    1601, //  93 ERR_DB_TCBNKINFO_INIT
    1601, //  94 ERR_DB_BNKINFO_RECV
    1601, //  95 ERR_DB_BNKINFO_UPD
    1601, //  96 ERR_DB_TCBNKINFO_UPD
    1601, //  97 ERR_DB_BNKTRANS_QUE
    1601, //  98 ERR_DB_CREDITINFO_QUE
    1601, //  99 ERR_DB_CREDITINFO_INS
    1601, // 100 ERR_DB_CREDITINFO_UPD
    1601, // 101 ERR_DB_CREDITBACKINFO_QUE
    1601, // 102 ERR_DB_CREDITBACKINFO_INS
    1601, // 103 ERR_DB_CREDITBACKINFO_UPD
    1601, // 104 ERR_DB_DEBITINFO_UPD
    1601, // 105 ERR_DB_DEBITINFO_QUE
    1601, // 106 ERR_DB_MFLOW_TRANSCODE_QUE
    1601, // 107 ERR_DB_DEBITINFO_INS
    1601, // 108 ERR_DB_SYSLOG_INS
    1601, // 109 ERR_DB_OPEN_CURSOR
    1601, // 110 ERR_DB_FETCH_CURSOR
    1601, // 111 ERR_DB_CLOSE_CURSOR
    1601, // 112 ERR_DB_COMMCHK_QUE
    1601, // 113 ERR_DB_COMMCHK_INS
    1601, // 114 ERR_DB_COMMCHK_UPD
    1601, // 115 ERR_DB_BNKCOMMSTATS_UPD
    1601, // 116 ERR_DB_WAITAINFO_INS
    1601, // 117 ERR_DB_WAITAINFO_DEL
    1601, // 118 ERR_DB_DETDLAPLY_INS
    1601, // 119 ERR_DB_DETDLAPLY_DUP
    1601, // 120 ERR_DB_CCANDET_QUE
    1601, // 121 ERR_DB_CCANDET_INS
    1601, // 122 ERR_DB_CCANDET_UPD
    1601, // 123 ERR_DB_ACTINQINFO_QUE
    1601, // 124 ERR_DB_ACTINQINFO_INS
    1601, // 125 ERR_DB_ACTINQINFO_UPD
    1601, // 126 ERR_DB_INQBOOK_INS
    1601, // 127 ERR_DB_INQBOOK_QUE
    1601, // 128 ERR_DB_INQBOOK_UPD
    1601, // 129 ERR_DB_ANSBOOK_INS
    1601, // 130 ERR_DB_ANSBOOK_QUE
    1601, // 131 ERR_DB_FREEINFO_INS
    1601, // 132 ERR_DB_FREEINFO_QUE
    1601, // 133 ERR_DB_FREEINFO_UPD
    1601, // 134 ERR_DB_BILLIMAGE_INS
    1601, // 135 ERR_DB_BILLIMAGE_QUE
    1601, // 136 ERR_DB_BILLIMAGE_UPD
    1601, // 137 ERR_BILLIMAGE_NOT_FOUND
    1601, // 138 ERR_DB_ACCBALANCEINFO_INS
    1601, // 139 ERR_DB_ACCBALANCEINFO_QUE
    1601, // 140 ERR_DB_ACCBALANCEINFO_UPD
    1601, // 141 ERR_DB_SPEPAYMENTINFO_INS
    1601, // 142 ERR_DB_SPEPAYMENTINFO_QUE
    1601, // 143 ERR_DB_SPEPAYMENTINFO_UPD
    1099, // 144 ERR_SPEPAYMENTINFO_NOT_FOUND
    1601, // 145 ERR_DB_NETSETDET_QUE
    1999, // 146 ERR_LOG_RECV_MSG
    1999, // 147 ERR_LOG_ABAN_MSG
    1999, // 148 ERR_GET_BACK_SEQNO
    1999, // 149 ERR_GET_DATETIME
    1999, // 150 ERR_GET_DIFF_TIME
    1099, // 151 ERR_DUP_UNKOWN_CODE
    1999, // 152 ERR_ARGC_INVL
    1999, // 153 ERR_ARGV_INVL
    1999, // 154 ERR_CAUGHT_UNKNOWN_EXCPT
    1099, // 155 ERR_UNKOWN_ERRCODE
    1099, // 156 ERR_NETSETDET_NOT_FOUND
    1099, // 157 ERR_CREDITINFO_NOT_FOUND
    1099, // 158 ERR_CREDITBACKINFO_NOT_FOUND
    1099, // 159 ERR_DEBITINFO_NOT_FOUND
    1099, // 160 ERR_CCANDET_NOT_FOUND
    1099, // 161 ERR_ACTINQINFO_NOT_FOUND
    1099, // 162 ERR_INQBOOK_NOT_FOUND
    1099, // 163 ERR_ANSBOOK_NOT_FOUND
    1099, // 164 ERR_FREEINFO_NOT_FOUND
    1099, // 165 ERR_ACCBALANCEINFO_NOT_FOUND
    1099, // 166 ERR_SRCSTAT_IS_SUC
    1099, // 167 ERR_SRCSTAT_IS_FAILED
    1099, // 168 ERR_STAT_IS_NOT_SUC
    1099, // 169 ERR_STAT_IS_NOT_FORWD
    1099, // 170 ERR_STAT_IS_NOT_WAITING
    1099, // 171 ERR_MATCH_QORCODE
    1099, // 172 ERR_MATCH_PROCSTAT
    1099, // 173 ERR_MATCH_PAYER_ACCT
    1099, // 174 ERR_MATCH_PAYER_NAME
    1099, // 175 ERR_MATCH_PAYER_ACBNK
    1099, // 176 ERR_MATCH_RECVER_BNKNO
    1099, // 177 ERR_MATCH_RECVER_ACCT
    1099, // 178 ERR_MATCH_RECVER_NAME
    1099, // 179 ERR_MATCH_RECVER_ACBNK
    1099, // 180 ERR_MATCH_MONEY
    1099, // 181 ERR_MATCH_CURTYPE
    1099, // 182 ERR_MATCH_ACCTTYPE
    1099, // 183 ERR_BANKACCT_DUP_ACCT
    1099, // 184 ERR_MATCH_ACCT
    1099, // 185 ERR_MATCH_PBNKNO
    1099, // 186 ERR_MATCH_PWD
    1999, // 187 WARN_COMMCHK_FOUND_NO_BNK
    1099, // 188 ERR_CODES_LEN_NOT_EQUAL
    1099, // 189 ERR_CODES_FLAG_INVL
    1099, // 190 ERR_CODES_UNKOWN
    1099, // 191 ERR_MATCH_COMCHK
    1099, // 192 ERR_BANKACCT_NOT_FOUND
    1099, // 193 ERR_ACCT_STATUS
    1099, // 194 ERR_CORPACCT_NOT_FOUND
    1099, // 195 ERR_PERSONACCT_NOT_FOUND
    1099, // 196 ERR_DB_BANKACCT_QUE
    1099, // 197 ERR_DB_BANKACCT_UPD
    1502, // 198 ERR_APPEND_DETAIL
    1099, // 199 ERR_GET_NEXT_DETAIL
    1999, // 200 ERR_OVERFLOW
    1999, // 201 ERR_WAITING_FOR_VERIFY
    1999, // 202 ERR_INIT_COMMTYPE_NOT_CHK
    1999, // 203 ERR_ACCPT_COMMTYPE_NOT_CHK
    1502, // 204 ERR_MK_MSGFILE
    1003, // 205 ERR_REAL_PAYER_NOT_EXIST
    1099, // 206 ERR_UNKNOWN_ACCT_TYPE
    1999, // 207 ERR_MALLOC_FAILED
    1999, // 208 ERR_FILL_LEFT_ZEROS
    1999, // 209 ERR_LOGOFF_FORCED
       0, // 210 ERR_RECVED_FREEMSG
    1099, // 211 ERR_CREDITBACK_MUST_SUC
    1099, // 212 ERR_ACT_NO_FOUND
    1099, // 213 ERR_CREDITBACK_DUP
    1099, // 214 ERR_BCHKSTATUS_QUE
    1099, // 215 ERR_NETSETRESCUE_QUE
    1099, // 216 ERR_NETSETINFO_QUE
       0, // 217 QORSMSG_LASTMSGCODE
};

// Texts, indexed by QORSMSGIDX. Several indices share a text.
const char* const ErrTbl::msg_table[ErrTbl::kCount] = {
    "No Error Found", //   0 ERR_NO_ERR
    "交易成功", //   1 ERR_TRANS_SUCC
    "转发成功", //   2 ERR_FORWD_SUCC
    "冲正成功", //   3 ERR_FLUSH_SUCC
    "登录失败", //   4 ERR_LOGIN_FAIL
    "重票", //   5 ERR_DUP
    "工作日期不正确", //   6 ERR_WRKDATE_INVL
    "无效业务代码", //   7 ERR_BUSICODE_INVL
    "业务被撤销", //   8 ERR_BUSI_ABAN
    "业务被拒", //   9 ERR_BUSI_REFU
    "发起行要求退票", //  10 ERR_ASK_BOUNCE
    "非本行受理票据", //  11 ERR_WARR_INVL
    "货币符号非法", //  12 ERR_CURR_SYMBOL
    "重票，但是与原交易要素不匹配", //  13 ERR_DUP_UNMATCH
    "明细查询业务查询的交易明细不合法", //  14 ERR_DETL_INVL
    "明细查询/下载业务的条件不正确", //  15 ERR_DETL_COND_INVL
    "商业银行未登录，不能发起业务", //  16 ERR_UNLOGIN_INIT
    "间联模式该行不允许接收借记业务", //  17 ERR_INDIRECT_ACCPT
    "商业银行未登录，不能接收业务", //  18 ERR_UNLOGIN_ACCPT
    "接收行通讯异常，暂不能接收业务", //  19 ERR_BADCOMM_ACCPT
    "系统暂停", //  20 ERR_SYS_SUSPEND
    "无此业务权限", //  21 ERR_NO_BUSI_AUTH
    "登录密押卡失败", //  22 ERR_MAC_LOGIN
    "密押错误", //  23 ERR_ADD_SIG
    "核押不通过", //  24 ERR_SIG_VERIFY
    "其他错误", //  25 ERR_BUSI_OTHERS
    "银行不存在", //  26 ERR_BNK_NOT_EXIST
    "特参不存在", //  27 ERR_TCBNK_NOT_EXIST
    "银行已注销", //  28 ERR_BNK_CACELLED
    "银行未登录", //  29 ERR_BNK_UNLOGIN
    "发起清算行不允许发起该业务", //  30 ERR_INIT_FORB
    "接收清算行不允许接收该业务", //  31 ERR_ACCPT_FORB
    "发起行网点状态非法", //  32 ERR_INIT_STAT_INVL
    "接收行网点状态非法", //  33 ERR_ACCPT_STAT_INVL
    "凭证种类错", //  34 ERR_WARR_CLASS_INVL
    "票据日期不合法", //  35 ERR_WARR_DATE_INVL
    "要素解析失败", //  36 ERR_MSG_PARSE_FAIL
    "域不存在", //  37 ERR_MSG_FIELD_NOT_EXIST
    "域不能为空", //  38 ERR_MSG_FIELD_EMPTY
    "域类型错误", //  39 ERR_MSG_FIELD_TYPE
    "域长度错误", //  40 ERR_MSG_FIELD_LEN
    "源地址错误，带上源地址", //  41 ERR_MSG_SRC_ADDR
    "数据库一般错误", //  42 ERR_DB_GEN
    "通讯连接建立失败", //  43 ERR_CONN
    "报文发送失败", //  44 ERR_SEND_MSG
    "交易超时", //  45 ERR_TRANS_TIMEOUT
    "其他错误", //  46 ERR_SYS_OTHER
    "报文解析出现严重错误", //  47 ERR_MSG_PARSE_FATAL
    "解析错误-", //  48 ERR_MSG_PARSE_REASON
    "报文转换出错", //  49 ERR_MSG_TRANSFORM
    "业务截止", //  50 ERR_BUSI_CUTOFF
    "日间处理时只能进行单笔账号上传", //  51 ERR_UPD_ACCT_FORB
    "业务类型审核失败", //  52 ERR_TRANS_TYPE
    "发起行不存在", //  53 ERR_INIT_BNK_NOT_EXIST
    "发起特参不存在", //  54 ERR_INIT_TCBNK_NOT_EXIST
    "发起行未生效", //  55 ERR_INIT_BNK_INVL
    "发起特参机构未生效", //  56 ERR_INIT_TCBNK_INVL
    "接收行未生效", //  57 ERR_ACCPT_BNK_INVL
    "接收行不存在", //  58 ERR_ACCPT_BNK_NOT_EXIST
    "转发报文至接收行出错", //  59 ERR_SEND_MSG_FORWD
    "回复报文至发起行出错", //  60 ERR_SEND_MSG_REPLY
    "无法识别的业务类型", //  61 ERR_BUSI_UNKNOWN_TYPE
    "无法识别的原交易码", //  62 ERR_UNKNOWN_SRCQORCODE
    "工作日期不一致", //  63 ERR_WORKDATE_INCONSISTENT
    "系统不接受当天发起退汇业务", //  64 ERR_CREDITBACK_WORKDATE_INVL
    "系统不接受下载当天明细", //  65 ERR_613_WORKDATE_INVL
    "报文头发起行和报文体发起行不一致", //  66 ERR_INIT_BNK_INCONSISTENT
    "报文头接收行和报文体接收行不一致", //  67 ERR_Dest_BNK_INCONSISTENT
    "数据库连接发生错误", //  68 ERR_DB_CONNECT
    "数据库提交发生错误", //  69 ERR_DB_COMMIT
    "数据库回滚发生错误", //  70 ERR_DB_ROLLBACK
    "取数据库配置(用户名/密码/数据库名)失败", //  71 ERR_DB_GETCONF
    "获取中心编码失败", //  72 ERR_SYSPARM_CENTCODE
    "获取当前场次序号失败", //  73 ERR_SYSPARM_CURNETNO
    "获取上一场次序号失败", //  74 ERR_SYSPARM_LSTNETNO
    "获取当前工作日期失败", //  75 ERR_SYSPARM_CURWORKDATE
    "获取前一个工作日失败", //  76 ERR_SYSPARM_LSTWORKDATE
    "获取业务系统状态失败", //  77 ERR_SYSPARM_BUSISTAT
    "获取系统运行状态失败", //  78 ERR_SYSPARM_SYSSTAT
    "获取系统截止状态失败", //  79 ERR_SYSPARM_CUTOFF
    "获取系统日间状态失败", //  80 ERR_SYSPARM_BUSI_PREPARE
    "获取通讯检查间隔时间失败", //  81 ERR_SYSPARM_COMM_INTERVAL
    "获取通信状态良好的判定时间失败", //  82 ERR_SYSPARM_COMM_INTERVAL_GOOD
    "获取通讯检查指令流水失败", //  83 ERR_SYSPARM_COMMCHK_SEQNO
    "更新中心编码失败", //  84 ERR_SYSPARM_CENTCODE_UPD
    "更新当前场次序号失败", //  85 ERR_SYSPARM_CURNETNO_UPD
    "更新当前工作日期失败", //  86 ERR_SYSPARM_CURWORKDATE_UPD
    "更新前一个工作日失败", //  87 ERR_SYSPARM_LSTWORKDATE_UPD
    "更新业务系统状态失败", //  88 ERR_SYSPARM_BUSISTAT_UPD
    "更新系统运行状态失败", //  89 ERR_SYSPARM_SYSSTAT_UPD
    "更新通讯检查指令流水失败", //  90 ERR_SYSPARM_COMMCHK_SEQNO_UPD
    "查询业务种类表失败", //  91 ERR_DB_TRANSTYPE_QUE
    "从行号表获取付款行信息失败", //  92 ERR_DB_BNKINFO_INIT
    "从特参行号表获取付款行信息失败", //  93 ERR_DB_TCBNKINFO_INIT
    "从行号表获取付款行信息失败", //  94 ERR_DB_BNKINFO_RECV
    "更新行名行号表失败", //  95 ERR_DB_BNKINFO_UPD
    "更新特参信息表失败", //  96 ERR_DB_TCBNKINFO_UPD
    "查询商行业务权限表失败", //  97 ERR_DB_BNKTRANS_QUE
    "从贷记表查询失败", //  98 ERR_DB_CREDITINFO_QUE
    "插入贷记表失败", //  99 ERR_DB_CREDITINFO_INS
    "更新贷记表失败", // 100 ERR_DB_CREDITINFO_UPD
    "从贷记退汇表查询失败", // 101 ERR_DB_CREDITBACKINFO_QUE
    "插入贷记退汇表失败", // 102 ERR_DB_CREDITBACKINFO_INS
    "更新贷记退汇表失败", // 103 ERR_DB_CREDITBACKINFO_UPD
    "更新借记表失败", // 104 ERR_DB_DEBITINFO_UPD
    "从借记表查询失败", // 105 ERR_DB_DEBITINFO_QUE
    "从资金流向表查询失败", // 106 ERR_DB_MFLOW_TRANSCODE_QUE
    "插入借记表失败", // 107 ERR_DB_DEBITINFO_INS
    "写系统日志表失败", // 108 ERR_DB_SYSLOG_INS
    "打开游标失败", // 109 ERR_DB_OPEN_CURSOR
    "游标获取失败", // 110 ERR_DB_FETCH_CURSOR
    "关闭游标失败", // 111 ERR_DB_CLOSE_CURSOR
    "从通信检查表查询失败", // 112 ERR_DB_COMMCHK_QUE
    "插入通信检查表失败", // 113 ERR_DB_COMMCHK_INS
    "更新通信检查表失败", // 114 ERR_DB_COMMCHK_UPD
    "更新通信状态表失败", // 115 ERR_DB_BNKCOMMSTATS_UPD
    "插入Wainainfo表失败", // 116 ERR_DB_WAITAINFO_INS
    "从Wainainfo表删除失败", // 117 ERR_DB_WAITAINFO_DEL
    "插入明细下载申请表失败", // 118 ERR_DB_DETDLAPLY_INS
    "插入明细下载申请表发现重票", // 119 ERR_DB_DETDLAPLY_DUP
    "查询冲正表失败", // 120 ERR_DB_CCANDET_QUE
    "插入冲正表失败", // 121 ERR_DB_CCANDET_INS
    "更新冲正表失败", // 122 ERR_DB_CCANDET_UPD
    "查询帐户查询信息表失败", // 123 ERR_DB_ACTINQINFO_QUE
    "插入帐户查询信息表失败", // 124 ERR_DB_ACTINQINFO_INS
    "更新帐户查询信息表失败", // 125 ERR_DB_ACTINQINFO_UPD
    "插入查询表失败", // 126 ERR_DB_INQBOOK_INS
    "从查询表查询失败", // 127 ERR_DB_INQBOOK_QUE
    "更新查询表失败", // 128 ERR_DB_INQBOOK_UPD
    "插入重复表失败", // 129 ERR_DB_ANSBOOK_INS
    "从查复表失败", // 130 ERR_DB_ANSBOOK_QUE
    "插入自由格式表失败", // 131 ERR_DB_FREEINFO_INS
    "从自由格式表查询失败", // 132 ERR_DB_FREEINFO_QUE
    "更新自由格式表失败", // 133 ERR_DB_FREEINFO_UPD
    "插入票据影像失败", // 134 ERR_DB_BILLIMAGE_INS
    "从票据影像查询失败", // 135 ERR_DB_BILLIMAGE_QUE
    "更新票据影像失败", // 136 ERR_DB_BILLIMAGE_UPD
    "找不到匹配的票据影像记录", // 137 ERR_BILLIMAGE_NOT_FOUND
    "插入账户余额查询表失败", // 138 ERR_DB_ACCBALANCEINFO_INS
    "从账户余额查询表查询失败", // 139 ERR_DB_ACCBALANCEINFO_QUE
    "更新账户余额查询表失败", // 140 ERR_DB_ACCBALANCEINFO_UPD
    "插入内部账户调拨表失败", // 141 ERR_DB_SPEPAYMENTINFO_INS
    "从内部账户调拨表查询失败", // 142 ERR_DB_SPEPAYMENTINFO_QUE
    "更新内部账户调拨表失败", // 143 ERR_DB_SPEPAYMENTINFO_UPD
    "找不到匹配的内部账户调拨记录", // 144 ERR_SPEPAYMENTINFO_NOT_FOUND
    "从净额结算明细信息表查询失败", // 145 ERR_DB_NETSETDET_QUE
    "记录接受到的报文失败", // 146 ERR_LOG_RECV_MSG
    "记录丢弃报文失败", // 147 ERR_LOG_ABAN_MSG
    "取中心返回流水失败", // 148 ERR_GET_BACK_SEQNO
    "取日期时间失败", // 149 ERR_GET_DATETIME
    "取实际时间差失败", // 150 ERR_GET_DIFF_TIME
    "重票时发现未知的处理码", // 151 ERR_DUP_UNKOWN_CODE
    "输入参数个数不对", // 152 ERR_ARGC_INVL
    "输入参数非法", // 153 ERR_ARGV_INVL
    "捕捉到未知异常", // 154 ERR_CAUGHT_UNKNOWN_EXCPT
    "发现未知的处理码", // 155 ERR_UNKOWN_ERRCODE
    "在净额结算明细信息表表找不到相应记录", // 156 ERR_NETSETDET_NOT_FOUND
    "找不到匹配的贷记记录", // 157 ERR_CREDITINFO_NOT_FOUND
    "找不到匹配的贷记退汇记录", // 158 ERR_CREDITBACKINFO_NOT_FOUND
    "找不到匹配的借记记录", // 159 ERR_DEBITINFO_NOT_FOUND
    "找不到匹配的冲正记录", // 160 ERR_CCANDET_NOT_FOUND
    "找不到匹配的查询记录", // 161 ERR_ACTINQINFO_NOT_FOUND
    "找不到匹配的查询书记录", // 162 ERR_INQBOOK_NOT_FOUND
    "找不到匹配的查复书记录", // 163 ERR_ANSBOOK_NOT_FOUND
    "找不到自由格式记录", // 164 ERR_FREEINFO_NOT_FOUND
    "找不到账户余额查询记录", // 165 ERR_ACCBALANCEINFO_NOT_FOUND
    "原业务状态为已成功", // 166 ERR_SRCSTAT_IS_SUC
    "原业务状态为已失败", // 167 ERR_SRCSTAT_IS_FAILED
    "原业务状态不是已成功", // 168 ERR_STAT_IS_NOT_SUC
    "原业务状态不是已转发", // 169 ERR_STAT_IS_NOT_FORWD
    "原业务状态不是待处理", // 170 ERR_STAT_IS_NOT_WAITING
    "原交易QOR编码不正确, 匹配审核失败", // 171 ERR_MATCH_QORCODE
    "处理状态不正确, 匹配审核失败", // 172 ERR_MATCH_PROCSTAT
    "原付款人账户不一致, 匹配审核失败", // 173 ERR_MATCH_PAYER_ACCT
    "原付款人姓名不一致, 匹配审核失败", // 174 ERR_MATCH_PAYER_NAME
    "原付款人开户行(A/C with Bank)不一致, 匹配审核失败", // 175 ERR_MATCH_PAYER_ACBNK
    "原收款行行号不一致, 匹配审核失败", // 176 ERR_MATCH_RECVER_BNKNO
    "原收款人账户不一致, 匹配审核失败", // 177 ERR_MATCH_RECVER_ACCT
    "原收款人姓名不一致, 匹配审核失败", // 178 ERR_MATCH_RECVER_NAME
    "原收款人开户行(A/C with Bank)不一致, 匹配审核失败", // 179 ERR_MATCH_RECVER_ACBNK
    "金额不一致, 匹配审核失败", // 180 ERR_MATCH_MONEY
    "货币符号不一致, 匹配审核失败", // 181 ERR_MATCH_CURTYPE
    "账户类型不一致, 匹配审核失败", // 182 ERR_MATCH_ACCTTYPE
    "账户不唯一, 匹配审核失败", // 183 ERR_BANKACCT_DUP_ACCT
    "账户不一致, 匹配审核失败", // 184 ERR_MATCH_ACCT
    "退汇发起行与贷记接收行不一致, 匹配审核失败", // 185 ERR_MATCH_PBNKNO
    "密码不正确, 匹配审核失败", // 186 ERR_MATCH_PWD
    "通信检查时找不到任何银行", // 187 WARN_COMMCHK_FOUND_NO_BNK
    "QOR编码序列长度与实际个数不一致", // 188 ERR_CODES_LEN_NOT_EQUAL
    "QOR编码序列发现非法的来往帐标志", // 189 ERR_CODES_FLAG_INVL
    "QOR编码序列发现未知的QOR编码", // 190 ERR_CODES_UNKOWN
    "在通讯检查指令信息表找不到匹配记录", // 191 ERR_MATCH_COMCHK
    "找不到匹配的账户", // 192 ERR_BANKACCT_NOT_FOUND
    "账户状态不正确", // 193 ERR_ACCT_STATUS
    "找不到匹配的对公账户", // 194 ERR_CORPACCT_NOT_FOUND
    "找不到匹配的对私账户", // 195 ERR_PERSONACCT_NOT_FOUND
    "查询账户表失败", // 196 ERR_DB_BANKACCT_QUE
    "更新账户表失败", // 197 ERR_DB_BANKACCT_UPD
    "添加明细数据到报文出错", // 198 ERR_APPEND_DETAIL
    "获取下一个明细出错", // 199 ERR_GET_NEXT_DETAIL
    "发生溢出", // 200 ERR_OVERFLOW
    "待审核", // 201 ERR_WAITING_FOR_VERIFY
    "发起行联结类型(直联/间联)还未判断", // 202 ERR_INIT_COMMTYPE_NOT_CHK
    "接收行联结类型(直联/间联)还未判断", // 203 ERR_ACCPT_COMMTYPE_NOT_CHK
    "创建报体文件失败", // 204 ERR_MK_MSGFILE
    "真实付款人账号，真实付款人名称不存在", // 205 ERR_REAL_PAYER_NOT_EXIST
    "发现未知账号类型", // 206 ERR_UNKNOWN_ACCT_TYPE
    "new/malloc失败", // 207 ERR_MALLOC_FAILED
    "FillLeftZeros发现错误", // 208 ERR_FILL_LEFT_ZEROS
    "目前处于强制退出状态，不能登录", // 209 ERR_LOGOFF_FORCED
    "中心已经收到自由格式报文", // 210 ERR_RECVED_FREEMSG
    "贷记退汇不能拒绝", // 211 ERR_CREDITBACK_MUST_SUC
    "柜面业务找不到收款人账户类型TAG(ACT)", // 212 ERR_ACT_NO_FOUND
    "该笔贷记已经退汇成功或已转发退汇", // 213 ERR_CREDITBACK_DUP
    "查询对帐结果信息表出错", // 214 ERR_BCHKSTATUS_QUE
    "查询结算补救历史表出错", // 215 ERR_NETSETRESCUE_QUE
    "净额结算信息表", // 216 ERR_NETSETINFO_QUE
    nullptr, // 217 QORSMSG_LASTMSGCODE
};

namespace {
// Out-of-range indices read the end marker's entry.
int Slot(int index)
{
    return (index >= 0 && index < ErrTbl::kCount) ? index : QORSMSG_LASTMSGCODE;
}
} // namespace

int ErrTbl::getid(int index)
{
    return id_table[Slot(index)];
}

const char* ErrTbl::getmsg(int index)
{
    return msg_table[Slot(index)];
}

int ErrTbl::getall(int index, CString& id, CString& msg)
{
    const int slot = Slot(index);
    id.Format("%04d", id_table[slot]);
    const char* text = msg_table[slot];
    msg.Format("%s", text ? text : "");
    return id_table[slot];
}

/*
 * cmqc.h -- the Message Queue Interface (MQI) as this platform provides it.
 *
 * Declares the MQI data types, the structures MQOD, MQOR, MQRR, MQMD
 * (version 2), MQPMO and MQGMO with their documented fields, the default
 * initialisers (used as `MQMD md = {MQMD_DEFAULT};`), the constants with
 * their published values, and the calls MQCONN, MQDISC, MQOPEN, MQCLOSE,
 * MQPUT, MQGET, MQCMIT and MQBACK with their documented signatures.
 *
 * The calls are served by a local queue manager kept in an SQLite database
 * under $MQ_ROOT/<queue manager name> (see platform/mqi/README.md for what
 * is supported). Usable from C and from C++.
 */
#ifndef VORN_CMQC_H
#define VORN_CMQC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MQENTRY
#define MQPOINTER *

/* ------------------------------------------------------------------ */
/* Elementary data types                                              */
/* ------------------------------------------------------------------ */
typedef char          MQCHAR;
typedef unsigned char MQBYTE;
typedef int32_t       MQLONG;
typedef uint32_t      MQULONG;
typedef int64_t       MQINT64;
typedef MQLONG        MQHCONN;
typedef MQLONG        MQHOBJ;
typedef MQINT64       MQHMSG;
typedef void*         MQPTR;

typedef MQCHAR MQCHAR4[4];
typedef MQCHAR MQCHAR8[8];
typedef MQCHAR MQCHAR12[12];
typedef MQCHAR MQCHAR28[28];
typedef MQCHAR MQCHAR32[32];
typedef MQCHAR MQCHAR48[48];
typedef MQBYTE MQBYTE16[16];
typedef MQBYTE MQBYTE24[24];
typedef MQBYTE MQBYTE32[32];
typedef MQBYTE MQBYTE40[40];

typedef MQCHAR  MQPOINTER PMQCHAR;
typedef MQBYTE  MQPOINTER PMQBYTE;
typedef MQLONG  MQPOINTER PMQLONG;
typedef MQHCONN MQPOINTER PMQHCONN;
typedef MQHOBJ  MQPOINTER PMQHOBJ;
typedef void    MQPOINTER PMQVOID;
typedef PMQVOID MQPOINTER PPMQVOID;

/* ------------------------------------------------------------------ */
/* Lengths                                                            */
/* ------------------------------------------------------------------ */
#define MQ_ACCOUNTING_TOKEN_LENGTH   32
#define MQ_APPL_IDENTITY_DATA_LENGTH 32
#define MQ_APPL_ORIGIN_DATA_LENGTH   4
#define MQ_CORREL_ID_LENGTH          24
#define MQ_FORMAT_LENGTH             8
#define MQ_GROUP_ID_LENGTH           24
#define MQ_MSG_ID_LENGTH             24
#define MQ_MSG_TOKEN_LENGTH          16
#define MQ_OBJECT_NAME_LENGTH        48
#define MQ_PUT_APPL_NAME_LENGTH      28
#define MQ_PUT_DATE_LENGTH           8
#define MQ_PUT_TIME_LENGTH           8
#define MQ_Q_MGR_NAME_LENGTH         48
#define MQ_Q_NAME_LENGTH             48
#define MQ_SECURITY_ID_LENGTH        40
#define MQ_USER_ID_LENGTH            12

/* ------------------------------------------------------------------ */
/* Completion codes                                                   */
/* ------------------------------------------------------------------ */
#define MQCC_OK       0
#define MQCC_WARNING  1
#define MQCC_FAILED   2
#define MQCC_UNKNOWN  (-1)

/* ------------------------------------------------------------------ */
/* Reason codes                                                       */
/* ------------------------------------------------------------------ */
#define MQRC_NONE                        0
#define MQRC_APPL_FIRST                  900
#define MQRC_APPL_LAST                   999
#define MQRC_ALIAS_BASE_Q_TYPE_ERROR     2001
#define MQRC_ALREADY_CONNECTED           2002
#define MQRC_BACKED_OUT                  2003
#define MQRC_BUFFER_ERROR                2004
#define MQRC_BUFFER_LENGTH_ERROR         2005
#define MQRC_CHAR_ATTR_LENGTH_ERROR      2006
#define MQRC_CHAR_ATTRS_ERROR            2007
#define MQRC_CHAR_ATTRS_TOO_SHORT        2008
#define MQRC_CONNECTION_BROKEN           2009
#define MQRC_DATA_LENGTH_ERROR           2010
#define MQRC_DYNAMIC_Q_NAME_ERROR        2011
#define MQRC_ENVIRONMENT_ERROR           2012
#define MQRC_EXPIRY_ERROR                2013
#define MQRC_FEEDBACK_ERROR              2014
#define MQRC_GET_INHIBITED               2016
#define MQRC_HANDLE_NOT_AVAILABLE        2017
#define MQRC_HCONN_ERROR                 2018
#define MQRC_HOBJ_ERROR                  2019
#define MQRC_INHIBIT_VALUE_ERROR         2020
#define MQRC_INT_ATTR_COUNT_ERROR        2021
#define MQRC_INT_ATTR_COUNT_TOO_SMALL    2022
#define MQRC_INT_ATTRS_ARRAY_ERROR       2023
#define MQRC_SYNCPOINT_LIMIT_REACHED     2024
#define MQRC_MAX_CONNS_LIMIT_REACHED     2025
#define MQRC_MD_ERROR                    2026
#define MQRC_MISSING_REPLY_TO_Q          2027
#define MQRC_MSG_TYPE_ERROR              2029
#define MQRC_MSG_TOO_BIG_FOR_Q           2030
#define MQRC_MSG_TOO_BIG_FOR_Q_MGR       2031
#define MQRC_NO_MSG_AVAILABLE            2033
#define MQRC_NO_MSG_UNDER_CURSOR         2034
#define MQRC_NOT_AUTHORIZED              2035
#define MQRC_NOT_OPEN_FOR_BROWSE         2036
#define MQRC_NOT_OPEN_FOR_INPUT          2037
#define MQRC_NOT_OPEN_FOR_INQUIRE        2038
#define MQRC_NOT_OPEN_FOR_OUTPUT         2039
#define MQRC_NOT_OPEN_FOR_SET            2040
#define MQRC_OBJECT_CHANGED              2041
#define MQRC_OBJECT_IN_USE               2042
#define MQRC_OBJECT_TYPE_ERROR           2043
#define MQRC_OD_ERROR                    2044
#define MQRC_OPTION_NOT_VALID_FOR_TYPE   2045
#define MQRC_OPTIONS_ERROR               2046
#define MQRC_PERSISTENCE_ERROR           2047
#define MQRC_PERSISTENT_NOT_ALLOWED      2048
#define MQRC_PRIORITY_EXCEEDS_MAXIMUM    2049
#define MQRC_PRIORITY_ERROR              2050
#define MQRC_PUT_INHIBITED               2051
#define MQRC_Q_DELETED                   2052
#define MQRC_Q_FULL                      2053
#define MQRC_Q_NOT_EMPTY                 2055
#define MQRC_Q_SPACE_NOT_AVAILABLE       2056
#define MQRC_Q_TYPE_ERROR                2057
#define MQRC_Q_MGR_NAME_ERROR            2058
#define MQRC_Q_MGR_NOT_AVAILABLE         2059
#define MQRC_REPORT_OPTIONS_ERROR        2061
#define MQRC_STORAGE_NOT_AVAILABLE       2071
#define MQRC_SYNCPOINT_NOT_AVAILABLE     2072
#define MQRC_TRUNCATED_MSG_ACCEPTED      2079
#define MQRC_TRUNCATED_MSG_FAILED        2080
#define MQRC_UNKNOWN_ALIAS_BASE_Q        2082
#define MQRC_UNKNOWN_OBJECT_NAME         2085
#define MQRC_UNKNOWN_OBJECT_Q_MGR        2086
#define MQRC_UNKNOWN_REMOTE_Q_MGR        2087
#define MQRC_WAIT_INTERVAL_ERROR         2090
#define MQRC_OBJECT_ALREADY_EXISTS       2100
#define MQRC_OBJECT_DAMAGED              2101
#define MQRC_RESOURCE_PROBLEM            2102
#define MQRC_ANOTHER_Q_MGR_CONNECTED     2103
#define MQRC_MULTIPLE_REASONS            2136
#define MQRC_OBJECT_NAME_ERROR           2152
#define MQRC_OBJECT_Q_MGR_NAME_ERROR     2153
#define MQRC_RECS_PRESENT_ERROR          2154
#define MQRC_OBJECT_RECORDS_ERROR        2155
#define MQRC_RESPONSE_RECORDS_ERROR      2156
#define MQRC_Q_MGR_QUIESCING             2161
#define MQRC_Q_MGR_STOPPING              2162
#define MQRC_PMO_ERROR                   2173
#define MQRC_GMO_ERROR                   2186
#define MQRC_UNEXPECTED_ERROR            2195
#define MQRC_INCOMPLETE_GROUP            2241
#define MQRC_INCOMPLETE_MSG              2242
#define MQRC_MATCH_OPTIONS_ERROR         2247
#define MQRC_MSG_FLAGS_ERROR             2249
#define MQRC_MSG_SEQ_NUMBER_ERROR        2250
#define MQRC_OFFSET_ERROR                2251
#define MQRC_SEGMENT_LENGTH_ZERO         2253
#define MQRC_WRONG_GMO_VERSION           2256
#define MQRC_WRONG_MD_VERSION            2257

/* ------------------------------------------------------------------ */
/* Handles                                                            */
/* ------------------------------------------------------------------ */
#define MQHC_DEF_HCONN          0
#define MQHC_UNUSABLE_HCONN     (-1)
#define MQHC_UNASSOCIATED_HCONN (-3)
#define MQHO_NONE               0
#define MQHO_UNUSABLE_HOBJ      (-1)
#define MQHM_NONE               0

/* ------------------------------------------------------------------ */
/* Object types, open and close options                               */
/* ------------------------------------------------------------------ */
#define MQOT_NONE        0
#define MQOT_Q           1
#define MQOT_NAMELIST    2
#define MQOT_PROCESS     3
#define MQOT_STORAGE_CLASS 4
#define MQOT_Q_MGR       5
#define MQOT_CHANNEL     6
#define MQOT_AUTH_INFO   7
#define MQOT_TOPIC       8

#define MQOO_BIND_AS_Q_DEF           0x00000000
#define MQOO_READ_AHEAD_AS_Q_DEF     0x00000000
#define MQOO_INPUT_AS_Q_DEF          0x00000001
#define MQOO_INPUT_SHARED            0x00000002
#define MQOO_INPUT_EXCLUSIVE         0x00000004
#define MQOO_BROWSE                  0x00000008
#define MQOO_OUTPUT                  0x00000010
#define MQOO_INQUIRE                 0x00000020
#define MQOO_SET                     0x00000040
#define MQOO_SAVE_ALL_CONTEXT        0x00000080
#define MQOO_PASS_IDENTITY_CONTEXT   0x00000100
#define MQOO_PASS_ALL_CONTEXT        0x00000200
#define MQOO_SET_IDENTITY_CONTEXT    0x00000400
#define MQOO_SET_ALL_CONTEXT         0x00000800
#define MQOO_ALTERNATE_USER_AUTHORITY 0x00001000
#define MQOO_FAIL_IF_QUIESCING       0x00002000
#define MQOO_BIND_ON_OPEN            0x00004000
#define MQOO_BIND_NOT_FIXED          0x00008000
#define MQOO_CO_OP                   0x00020000
#define MQOO_RESOLVE_LOCAL_Q         0x00040000
#define MQOO_NO_READ_AHEAD           0x00080000
#define MQOO_READ_AHEAD              0x00100000
#define MQOO_NO_MULTICAST            0x00200000
#define MQOO_BIND_ON_GROUP           0x00400000

#define MQCO_NONE          0x00000000
#define MQCO_DELETE        0x00000001
#define MQCO_DELETE_PURGE  0x00000002
#define MQCO_KEEP_SUB      0x00000004
#define MQCO_REMOVE_SUB    0x00000008
#define MQCO_QUIESCE       0x00000020

/* ------------------------------------------------------------------ */
/* Message descriptor values                                          */
/* ------------------------------------------------------------------ */
#define MQMD_STRUC_ID       "MD  "
#define MQMD_STRUC_ID_ARRAY 'M','D',' ',' '
#define MQMD_VERSION_1       1
#define MQMD_VERSION_2       2
#define MQMD_CURRENT_VERSION 2

/* Report options */
#define MQRO_NONE                      0x00000000
#define MQRO_NEW_MSG_ID                0x00000000
#define MQRO_COPY_MSG_ID_TO_CORREL_ID  0x00000000
#define MQRO_DEAD_LETTER_Q             0x00000000
#define MQRO_PAN                       0x00000001
#define MQRO_NAN                       0x00000002
#define MQRO_ACTIVITY                  0x00000004
#define MQRO_PASS_CORREL_ID            0x00000040
#define MQRO_PASS_MSG_ID               0x00000080
#define MQRO_COA                       0x00000100
#define MQRO_COA_WITH_DATA             0x00000300
#define MQRO_COA_WITH_FULL_DATA        0x00000700
#define MQRO_COD                       0x00000800
#define MQRO_COD_WITH_DATA             0x00001800
#define MQRO_COD_WITH_FULL_DATA        0x00003800
#define MQRO_PASS_DISCARD_AND_EXPIRY   0x00004000
#define MQRO_EXPIRATION                0x00200000
#define MQRO_EXPIRATION_WITH_DATA      0x00600000
#define MQRO_EXPIRATION_WITH_FULL_DATA 0x00E00000
#define MQRO_EXCEPTION                 0x01000000
#define MQRO_EXCEPTION_WITH_DATA       0x03000000
#define MQRO_EXCEPTION_WITH_FULL_DATA  0x07000000
#define MQRO_DISCARD_MSG               0x08000000

/* Message types */
#define MQMT_SYSTEM_FIRST  1
#define MQMT_REQUEST       1
#define MQMT_REPLY         2
#define MQMT_REPORT        4
#define MQMT_DATAGRAM      8
#define MQMT_SYSTEM_LAST   65535
#define MQMT_APPL_FIRST    65536
#define MQMT_APPL_LAST     999999999

/* Expiry */
#define MQEI_UNLIMITED (-1)

/* Feedback */
#define MQFB_NONE              0
#define MQFB_SYSTEM_FIRST      1
#define MQFB_QUIT              256
#define MQFB_EXPIRATION        258
#define MQFB_COA               259
#define MQFB_COD               260
#define MQFB_CHANNEL_COMPLETED 262
#define MQFB_CHANNEL_FAIL_RETRY 263
#define MQFB_CHANNEL_FAIL      264
#define MQFB_PAN               275
#define MQFB_NAN               276
#define MQFB_SYSTEM_LAST       65535
#define MQFB_APPL_FIRST        65536
#define MQFB_APPL_LAST         999999999

/* Encoding and character set */
#define MQENC_INTEGER_REVERSED     0x00000002
#define MQENC_DECIMAL_REVERSED     0x00000020
#define MQENC_FLOAT_IEEE_REVERSED  0x00000200
#define MQENC_NATIVE               0x00000222
#define MQCCSI_UNDEFINED   0
#define MQCCSI_DEFAULT     0
#define MQCCSI_Q_MGR       0
#define MQCCSI_EMBEDDED    (-1)
#define MQCCSI_INHERIT     (-2)
#define MQCCSI_APPL        (-3)

/* Formats */
#define MQFMT_NONE          "        "
#define MQFMT_NONE_ARRAY    ' ',' ',' ',' ',' ',' ',' ',' '
#define MQFMT_STRING        "MQSTR   "
#define MQFMT_STRING_ARRAY  'M','Q','S','T','R',' ',' ',' '

/* Priority and persistence */
#define MQPRI_PRIORITY_AS_Q_DEF     (-1)
#define MQPRI_PRIORITY_AS_PARENT    (-2)
#define MQPRI_PRIORITY_AS_PUBLISHED (-3)
#define MQPER_PERSISTENCE_AS_PARENT (-1)
#define MQPER_NOT_PERSISTENT        0
#define MQPER_PERSISTENT            1
#define MQPER_PERSISTENCE_AS_Q_DEF  2

/* Identifiers */
#define MQMI_NONE  "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
#define MQCI_NONE  MQMI_NONE
#define MQGI_NONE  MQMI_NONE
#define MQMI_NONE_ARRAY  '\0','\0','\0','\0','\0','\0','\0','\0',\
                         '\0','\0','\0','\0','\0','\0','\0','\0',\
                         '\0','\0','\0','\0','\0','\0','\0','\0'
#define MQCI_NONE_ARRAY  MQMI_NONE_ARRAY
#define MQGI_NONE_ARRAY  MQMI_NONE_ARRAY
#define MQACT_NONE_ARRAY MQMI_NONE_ARRAY,'\0','\0','\0','\0','\0','\0','\0','\0'
#define MQSID_NONE_ARRAY MQACT_NONE_ARRAY,'\0','\0','\0','\0','\0','\0','\0','\0'
#define MQMTOK_NONE_ARRAY '\0','\0','\0','\0','\0','\0','\0','\0',\
                          '\0','\0','\0','\0','\0','\0','\0','\0'

/* Put application types */
#define MQAT_NO_CONTEXT 0
#define MQAT_UNIX       6
#define MQAT_DEFAULT    6

/* Message flags */
#define MQMF_NONE                   0x00000000
#define MQMF_SEGMENTATION_INHIBITED 0x00000000
#define MQMF_SEGMENTATION_ALLOWED   0x00000001
#define MQMF_SEGMENT                0x00000002
#define MQMF_LAST_SEGMENT           0x00000004
#define MQMF_MSG_IN_GROUP           0x00000008
#define MQMF_LAST_MSG_IN_GROUP      0x00000010
#define MQMF_REJECT_UNSUP_MASK      0x00000FFF
#define MQMF_ACCEPT_UNSUP_IF_XMIT_MASK 0x000FF000
#define MQMF_ACCEPT_UNSUP_MASK      0xFFF00000

#define MQOL_UNDEFINED (-1)

/* ------------------------------------------------------------------ */
/* Put-message options                                                */
/* ------------------------------------------------------------------ */
#define MQPMO_STRUC_ID       "PMO "
#define MQPMO_STRUC_ID_ARRAY 'P','M','O',' '
#define MQPMO_VERSION_1       1
#define MQPMO_VERSION_2       2
#define MQPMO_VERSION_3       3
#define MQPMO_CURRENT_VERSION 3

#define MQPMO_NONE                     0x00000000
#define MQPMO_RESPONSE_AS_Q_DEF        0x00000000
#define MQPMO_RESPONSE_AS_TOPIC_DEF    0x00000000
#define MQPMO_SYNCPOINT                0x00000002
#define MQPMO_NO_SYNCPOINT             0x00000004
#define MQPMO_DEFAULT_CONTEXT          0x00000020
#define MQPMO_NEW_MSG_ID               0x00000040
#define MQPMO_NEW_CORREL_ID            0x00000080
#define MQPMO_PASS_IDENTITY_CONTEXT    0x00000100
#define MQPMO_PASS_ALL_CONTEXT         0x00000200
#define MQPMO_SET_IDENTITY_CONTEXT     0x00000400
#define MQPMO_SET_ALL_CONTEXT          0x00000800
#define MQPMO_ALTERNATE_USER_AUTHORITY 0x00001000
#define MQPMO_FAIL_IF_QUIESCING        0x00002000
#define MQPMO_NO_CONTEXT               0x00004000
#define MQPMO_LOGICAL_ORDER            0x00008000
#define MQPMO_ASYNC_RESPONSE           0x00010000
#define MQPMO_SYNC_RESPONSE            0x00020000
#define MQPMO_RESOLVE_LOCAL_Q          0x00040000
#define MQPMO_WARN_IF_NO_SUBS_MATCHED  0x00080000
#define MQPMO_RETAIN                   0x00200000
#define MQPMO_MD_FOR_OUTPUT_ONLY       0x00800000
#define MQPMO_SCOPE_QMGR               0x04000000
#define MQPMO_SUPPRESS_REPLYTO         0x08000000
#define MQPMO_NOT_OWN_SUBS             0x10000000

#define MQPMRF_NONE 0x00000000
#define MQACTP_NEW  0

/* ------------------------------------------------------------------ */
/* Get-message options                                                */
/* ------------------------------------------------------------------ */
#define MQGMO_STRUC_ID       "GMO "
#define MQGMO_STRUC_ID_ARRAY 'G','M','O',' '
#define MQGMO_VERSION_1       1
#define MQGMO_VERSION_2       2
#define MQGMO_VERSION_3       3
#define MQGMO_VERSION_4       4
#define MQGMO_CURRENT_VERSION 4

#define MQGMO_NONE                    0x00000000
#define MQGMO_NO_WAIT                 0x00000000
#define MQGMO_PROPERTIES_AS_Q_DEF     0x00000000
#define MQGMO_WAIT                    0x00000001
#define MQGMO_SYNCPOINT               0x00000002
#define MQGMO_NO_SYNCPOINT            0x00000004
#define MQGMO_SET_SIGNAL              0x00000008
#define MQGMO_BROWSE_FIRST            0x00000010
#define MQGMO_BROWSE_NEXT             0x00000020
#define MQGMO_ACCEPT_TRUNCATED_MSG    0x00000040
#define MQGMO_MARK_SKIP_BACKOUT       0x00000080
#define MQGMO_MSG_UNDER_CURSOR        0x00000100
#define MQGMO_LOCK                    0x00000200
#define MQGMO_UNLOCK                  0x00000400
#define MQGMO_BROWSE_MSG_UNDER_CURSOR 0x00000800
#define MQGMO_SYNCPOINT_IF_PERSISTENT 0x00001000
#define MQGMO_FAIL_IF_QUIESCING       0x00002000
#define MQGMO_CONVERT                 0x00004000
#define MQGMO_LOGICAL_ORDER           0x00008000
#define MQGMO_COMPLETE_MSG            0x00010000
#define MQGMO_ALL_MSGS_AVAILABLE      0x00020000
#define MQGMO_ALL_SEGMENTS_AVAILABLE  0x00040000
#define MQGMO_MARK_BROWSE_HANDLE      0x00100000
#define MQGMO_MARK_BROWSE_CO_OP       0x00200000
#define MQGMO_UNMARK_BROWSE_CO_OP     0x00400000
#define MQGMO_UNMARK_BROWSE_HANDLE    0x00800000
#define MQGMO_UNMARKED_BROWSE_MSG     0x01000000
#define MQGMO_PROPERTIES_FORCE_MQRFH2 0x02000000
#define MQGMO_NO_PROPERTIES           0x04000000
#define MQGMO_PROPERTIES_IN_HANDLE    0x08000000
#define MQGMO_PROPERTIES_COMPATIBILITY 0x10000000

#define MQWI_UNLIMITED (-1)

/* Match options */
#define MQMO_NONE                 0x00000000
#define MQMO_MATCH_MSG_ID         0x00000001
#define MQMO_MATCH_CORREL_ID      0x00000002
#define MQMO_MATCH_GROUP_ID       0x00000004
#define MQMO_MATCH_MSG_SEQ_NUMBER 0x00000008
#define MQMO_MATCH_OFFSET         0x00000010
#define MQMO_MATCH_MSG_TOKEN      0x00000020

/* Group, segment and segmentation status */
#define MQGS_NOT_IN_GROUP      ' '
#define MQGS_MSG_IN_GROUP      'G'
#define MQGS_LAST_MSG_IN_GROUP 'L'
#define MQSS_NOT_A_SEGMENT     ' '
#define MQSS_SEGMENT           'S'
#define MQSS_LAST_SEGMENT      'L'
#define MQSEG_INHIBITED        ' '
#define MQSEG_ALLOWED          'A'

#define MQRL_UNDEFINED (-1)

/* ------------------------------------------------------------------ */
/* Object descriptor                                                  */
/* ------------------------------------------------------------------ */
#define MQOD_STRUC_ID       "OD  "
#define MQOD_STRUC_ID_ARRAY 'O','D',' ',' '
#define MQOD_VERSION_1       1
#define MQOD_VERSION_2       2
#define MQOD_VERSION_3       3
#define MQOD_VERSION_4       4
#define MQOD_CURRENT_VERSION 4

/* MQCHARV: variable-length string (used by version 4 of MQOD) */
typedef struct tagMQCHARV {
    MQPTR  VSPtr;      /* Address of variable length string */
    MQLONG VSOffset;   /* Offset of variable length string */
    MQLONG VSBufSize;  /* Size of buffer */
    MQLONG VSLength;   /* Length of variable length string */
    MQLONG VSCCSID;    /* CCSID of variable length string */
} MQCHARV;
typedef MQCHARV MQPOINTER PMQCHARV;
#define MQVS_NULL_TERMINATED (-1)
#define MQCHARV_DEFAULT NULL, 0, 0, 0, MQCCSI_APPL

typedef struct tagMQOD {
    MQCHAR4  StrucId;           /* Structure identifier */
    MQLONG   Version;           /* Structure version number */
    MQLONG   ObjectType;        /* Object type */
    MQCHAR48 ObjectName;        /* Object name */
    MQCHAR48 ObjectQMgrName;    /* Object queue manager name */
    MQCHAR48 DynamicQName;      /* Dynamic queue name */
    MQCHAR12 AlternateUserId;   /* Alternate user identifier */
    /* Ver:1 */
    MQLONG   RecsPresent;       /* Number of object records present */
    MQLONG   KnownDestCount;    /* Number of local queues opened successfully */
    MQLONG   UnknownDestCount;  /* Number of remote queues opened */
    MQLONG   InvalidDestCount;  /* Number of queues that failed to open */
    MQLONG   ObjectRecOffset;   /* Offset of first object record from start of MQOD */
    MQLONG   ResponseRecOffset; /* Offset of first response record from start of MQOD */
    MQPTR    ObjectRecPtr;      /* Address of first object record */
    MQPTR    ResponseRecPtr;    /* Address of first response record */
    /* Ver:2 */
    MQBYTE40 AlternateSecurityId; /* Alternate security identifier */
    MQCHAR48 ResolvedQName;     /* Resolved queue name */
    MQCHAR48 ResolvedQMgrName;  /* Resolved queue manager name */
    /* Ver:3 */
    MQCHARV  ObjectString;      /* Object long name */
    MQCHARV  SelectionString;   /* Message selector */
    MQCHARV  ResObjectString;   /* Resolved long object name */
    MQLONG   ResolvedType;      /* Alias queue resolved object type */
    /* Ver:4 */
} MQOD;
typedef MQOD MQPOINTER PMQOD;

#define MQOD_DEFAULT {MQOD_STRUC_ID_ARRAY}, MQOD_VERSION_1, MQOT_Q, \
    "", "", "AMQ.*", "", \
    0, 0, 0, 0, 0, 0, NULL, NULL, \
    {MQSID_NONE_ARRAY}, "", "", \
    {MQCHARV_DEFAULT}, {MQCHARV_DEFAULT}, {MQCHARV_DEFAULT}, MQOT_NONE

/* Object record: one queue of a distribution list */
typedef struct tagMQOR {
    MQCHAR48 ObjectName;        /* Object name */
    MQCHAR48 ObjectQMgrName;    /* Object queue manager name */
} MQOR;
typedef MQOR MQPOINTER PMQOR;
#define MQOR_DEFAULT "", ""

/* Response record: the outcome for one queue of a distribution list */
typedef struct tagMQRR {
    MQLONG CompCode;            /* Completion code for queue */
    MQLONG Reason;              /* Reason code for queue */
} MQRR;
typedef MQRR MQPOINTER PMQRR;
#define MQRR_DEFAULT MQCC_OK, MQRC_NONE

/* ------------------------------------------------------------------ */
/* Message descriptor                                                 */
/* ------------------------------------------------------------------ */
typedef struct tagMQMD {
    MQCHAR4  StrucId;           /* Structure identifier */
    MQLONG   Version;           /* Structure version number */
    MQLONG   Report;            /* Options for report messages */
    MQLONG   MsgType;           /* Message type */
    MQLONG   Expiry;            /* Message lifetime (tenths of a second) */
    MQLONG   Feedback;          /* Feedback or reason code */
    MQLONG   Encoding;          /* Numeric encoding of message data */
    MQLONG   CodedCharSetId;    /* Character set identifier of message data */
    MQCHAR8  Format;            /* Format name of message data */
    MQLONG   Priority;          /* Message priority */
    MQLONG   Persistence;       /* Message persistence */
    MQBYTE24 MsgId;             /* Message identifier */
    MQBYTE24 CorrelId;          /* Correlation identifier */
    MQLONG   BackoutCount;      /* Backout counter */
    MQCHAR48 ReplyToQ;          /* Name of reply queue */
    MQCHAR48 ReplyToQMgr;       /* Name of reply queue manager */
    MQCHAR12 UserIdentifier;    /* User identifier */
    MQBYTE32 AccountingToken;   /* Accounting token */
    MQCHAR32 ApplIdentityData;  /* Application data relating to identity */
    MQLONG   PutApplType;       /* Type of application that put the message */
    MQCHAR28 PutApplName;       /* Name of application that put the message */
    MQCHAR8  PutDate;           /* Date when message was put (YYYYMMDD, GMT) */
    MQCHAR8  PutTime;           /* Time when message was put (HHMMSSTH, GMT) */
    MQCHAR4  ApplOriginData;    /* Application data relating to origin */
    /* Ver:1 */
    MQBYTE24 GroupId;           /* Group identifier */
    MQLONG   MsgSeqNumber;      /* Sequence number of logical message within group */
    MQLONG   Offset;            /* Offset of data in physical message from start of logical message */
    MQLONG   MsgFlags;          /* Message flags */
    MQLONG   OriginalLength;    /* Length of original message */
    /* Ver:2 */
} MQMD;
typedef MQMD MQPOINTER PMQMD;

#define MQMD_DEFAULT {MQMD_STRUC_ID_ARRAY}, MQMD_VERSION_1, MQRO_NONE, \
    MQMT_DATAGRAM, MQEI_UNLIMITED, MQFB_NONE, MQENC_NATIVE, MQCCSI_Q_MGR, \
    {MQFMT_NONE_ARRAY}, MQPRI_PRIORITY_AS_Q_DEF, MQPER_PERSISTENCE_AS_Q_DEF, \
    {MQMI_NONE_ARRAY}, {MQCI_NONE_ARRAY}, 0, "", "", "", \
    {MQACT_NONE_ARRAY}, "", MQAT_NO_CONTEXT, "", "", "", "", \
    {MQGI_NONE_ARRAY}, 1, 0, MQMF_NONE, MQOL_UNDEFINED

/* ------------------------------------------------------------------ */
/* Put-message options structure                                      */
/* ------------------------------------------------------------------ */
typedef struct tagMQPMO {
    MQCHAR4  StrucId;           /* Structure identifier */
    MQLONG   Version;           /* Structure version number */
    MQLONG   Options;           /* Options that control the action of MQPUT */
    MQLONG   Timeout;           /* Reserved */
    MQHOBJ   Context;           /* Object handle of input queue */
    MQLONG   KnownDestCount;    /* Number of messages sent successfully to local queues */
    MQLONG   UnknownDestCount;  /* Number of messages sent successfully to remote queues */
    MQLONG   InvalidDestCount;  /* Number of messages that could not be sent */
    MQCHAR48 ResolvedQName;     /* Resolved name of destination queue */
    MQCHAR48 ResolvedQMgrName;  /* Resolved name of destination queue manager */
    /* Ver:1 */
    MQLONG   RecsPresent;       /* Number of put message records or response records present */
    MQLONG   PutMsgRecFields;   /* Flags indicating which MQPMR fields are present */
    MQLONG   PutMsgRecOffset;   /* Offset of first put message record from start of MQPMO */
    MQLONG   ResponseRecOffset; /* Offset of first response record from start of MQPMO */
    MQPTR    PutMsgRecPtr;      /* Address of first put message record */
    MQPTR    ResponseRecPtr;    /* Address of first response record */
    /* Ver:2 */
    MQHMSG   OriginalMsgHandle; /* Original message handle */
    MQHMSG   NewMsgHandle;      /* New message handle */
    MQLONG   Action;            /* The action being performed */
    MQLONG   PubLevel;          /* Publication level */
    /* Ver:3 */
} MQPMO;
typedef MQPMO MQPOINTER PMQPMO;

#define MQPMO_DEFAULT {MQPMO_STRUC_ID_ARRAY}, MQPMO_VERSION_1, MQPMO_NONE, \
    (-1), 0, 0, 0, 0, "", "", \
    0, MQPMRF_NONE, 0, 0, NULL, NULL, \
    MQHM_NONE, MQHM_NONE, MQACTP_NEW, 9

/* ------------------------------------------------------------------ */
/* Get-message options structure                                      */
/* ------------------------------------------------------------------ */
typedef struct tagMQGMO {
    MQCHAR4  StrucId;           /* Structure identifier */
    MQLONG   Version;           /* Structure version number */
    MQLONG   Options;           /* Options that control the action of MQGET */
    MQLONG   WaitInterval;      /* Wait interval (milliseconds) */
    MQLONG   Signal1;           /* Signal */
    MQLONG   Signal2;           /* Signal identifier */
    MQCHAR48 ResolvedQName;     /* Resolved name of destination queue */
    /* Ver:1 */
    MQLONG   MatchOptions;      /* Options controlling selection criteria used for MQGET */
    MQCHAR   GroupStatus;       /* Flag indicating whether message retrieved is in a group */
    MQCHAR   SegmentStatus;     /* Flag indicating whether message retrieved is a segment of a logical message */
    MQCHAR   Segmentation;      /* Flag indicating whether further segmentation is allowed for the message retrieved */
    MQCHAR   Reserved1;         /* Reserved */
    /* Ver:2 */
    MQBYTE16 MsgToken;          /* Message token */
    MQLONG   ReturnedLength;    /* Length of message data returned (bytes) */
    /* Ver:3 */
    MQLONG   Reserved2;         /* Reserved */
    MQHMSG   MsgHandle;         /* Message handle */
    /* Ver:4 */
} MQGMO;
typedef MQGMO MQPOINTER PMQGMO;

#define MQGMO_DEFAULT {MQGMO_STRUC_ID_ARRAY}, MQGMO_VERSION_1, MQGMO_NO_WAIT, \
    0, 0, 0, "", \
    (MQMO_MATCH_MSG_ID + MQMO_MATCH_CORREL_ID), MQGS_NOT_IN_GROUP, \
    MQSS_NOT_A_SEGMENT, MQSEG_INHIBITED, ' ', \
    {MQMTOK_NONE_ARRAY}, MQRL_UNDEFINED, \
    0, MQHM_NONE

/* ------------------------------------------------------------------ */
/* Calls                                                              */
/* ------------------------------------------------------------------ */

/* Connects to the queue manager named by up to 48 characters of
   pQMgrName (blank or empty: the default queue manager). The name is
   taken as const so a literal may be passed from C++. */
void MQENTRY MQCONN(const MQCHAR* pQMgrName, PMQHCONN pHconn,
                    PMQLONG pCompCode, PMQLONG pReason);

void MQENTRY MQDISC(PMQHCONN pHconn, PMQLONG pCompCode, PMQLONG pReason);

void MQENTRY MQOPEN(MQHCONN Hconn, PMQVOID pObjDesc, MQLONG Options,
                    PMQHOBJ pHobj, PMQLONG pCompCode, PMQLONG pReason);

void MQENTRY MQCLOSE(MQHCONN Hconn, PMQHOBJ pHobj, MQLONG Options,
                     PMQLONG pCompCode, PMQLONG pReason);

void MQENTRY MQPUT(MQHCONN Hconn, MQHOBJ Hobj, PMQVOID pMsgDesc,
                   PMQVOID pPutMsgOpts, MQLONG BufferLength, PMQVOID pBuffer,
                   PMQLONG pCompCode, PMQLONG pReason);

void MQENTRY MQGET(MQHCONN Hconn, MQHOBJ Hobj, PMQVOID pMsgDesc,
                   PMQVOID pGetMsgOpts, MQLONG BufferLength, PMQVOID pBuffer,
                   PMQLONG pDataLength, PMQLONG pCompCode, PMQLONG pReason);

void MQENTRY MQCMIT(MQHCONN Hconn, PMQLONG pCompCode, PMQLONG pReason);

void MQENTRY MQBACK(MQHCONN Hconn, PMQLONG pCompCode, PMQLONG pReason);

#ifdef __cplusplus
}
#endif

#endif /* VORN_CMQC_H */

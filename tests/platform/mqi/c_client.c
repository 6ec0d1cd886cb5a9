/* A small MQI program in plain C: it must compile unchanged against cmqc.h
 * and run against the library. Puts and gets on queue Q.C of QM1 with the
 * default initialisers, a unit of work committed and one backed out, and a
 * distribution list. Exit status 0 when everything behaved. */
#include <stdio.h>
#include <string.h>

#include <cmqc.h>

/* Judges by the reason code alone; the completion code is only printed. Returns 1 on a mismatch,
   so callers can collect results with |=. */
static int check(const char* what, MQLONG cc, MQLONG rc, MQLONG wantRc)
{
    if (rc != wantRc) {
        printf("%s: completion %d reason %d (wanted reason %d)\n", what, (int)cc, (int)rc, (int)wantRc);
        return 1;
    }
    return 0;
}

int main(void)
{
    MQHCONN hconn;
    MQHOBJ hobj, hlist;
    MQOD od = {MQOD_DEFAULT};
    MQOD listOd = {MQOD_DEFAULT};
    MQOR recs[2] = {{MQOR_DEFAULT}, {MQOR_DEFAULT}};
    MQMD md = {MQMD_DEFAULT};
    MQPMO pmo = {MQPMO_DEFAULT};
    MQGMO gmo = {MQGMO_DEFAULT};
    MQLONG cc, rc, len;
    char buffer[100];
    const char* text = "hello from C";
    int bad = 0;

    MQCONN("QM1", &hconn, &cc, &rc);
    if (check("MQCONN", cc, rc, MQRC_NONE))
        return 1;

    /* strncpy fills the rest of the fixed-width name field with nulls, and the MQI takes a null as
       the end of the name. */
    strncpy(od.ObjectName, "Q.C", MQ_Q_NAME_LENGTH);
    MQOPEN(hconn, &od, MQOO_INPUT_AS_Q_DEF | MQOO_OUTPUT | MQOO_FAIL_IF_QUIESCING, &hobj, &cc, &rc);
    if (check("MQOPEN", cc, rc, MQRC_NONE))
        return 1;

    /* Format is a fixed field without a terminator, so exactly its length is copied. */
    memcpy(md.Format, MQFMT_STRING, MQ_FORMAT_LENGTH);
    md.Persistence = MQPER_PERSISTENT;
    pmo.Options = MQPMO_SYNCPOINT;
    MQPUT(hconn, hobj, &md, &pmo, (MQLONG)strlen(text), (PMQVOID)text, &cc, &rc);
    bad |= check("MQPUT", cc, rc, MQRC_NONE);
    /* The message was put under syncpoint and cannot be got before this commit. */
    MQCMIT(hconn, &cc, &rc);
    bad |= check("MQCMIT", cc, rc, MQRC_NONE);

    {
        /* A fresh descriptor, because MQPUT left the new message's MsgId in md, and the default
           match options would select by it. */
        MQMD getMd = {MQMD_DEFAULT};
        gmo.Options = MQGMO_SYNCPOINT | MQGMO_WAIT;
        gmo.WaitInterval = 1000;
        MQGET(hconn, hobj, &getMd, &gmo, sizeof buffer, buffer, &len, &cc, &rc);
        bad |= check("MQGET", cc, rc, MQRC_NONE);
        /* The length is compared first, so memcmp looks at exactly the 12 bytes put; the text's
           terminator was not sent. */
        if (len != (MQLONG)strlen(text) || memcmp(buffer, text, (size_t)len) != 0) {
            printf("MQGET returned %d bytes\n", (int)len);
            bad = 1;
        }
        /* Returns the message to the queue and raises its backout count to 1, which the next get
           checks. */
        MQBACK(hconn, &cc, &rc);
        bad |= check("MQBACK", cc, rc, MQRC_NONE);
    }
    {
        MQMD getMd = {MQMD_DEFAULT};
        /* Replaces the earlier options, so there is no wait either: the get on the empty queue
           below returns at once. */
        gmo.Options = MQGMO_NO_SYNCPOINT;
        MQGET(hconn, hobj, &getMd, &gmo, sizeof buffer, buffer, &len, &cc, &rc);
        bad |= check("MQGET again", cc, rc, MQRC_NONE);
        if (getMd.BackoutCount != 1) {
            printf("BackoutCount %d\n", (int)getMd.BackoutCount);
            bad = 1;
        }
        MQGET(hconn, hobj, &getMd, &gmo, sizeof buffer, buffer, &len, &cc, &rc);
        bad |= check("MQGET on empty queue", cc, rc, MQRC_NO_MSG_AVAILABLE);
    }

    /* A distribution list of Q.C and a queue that does not exist. */
    strncpy(recs[0].ObjectName, "Q.C", MQ_Q_NAME_LENGTH);
    strncpy(recs[1].ObjectName, "Q.MISSING", MQ_Q_NAME_LENGTH);
    /* RecsPresent and ObjectRecPtr belong to version 2 of the descriptor; the default initialiser
       sets version 1. */
    listOd.Version = MQOD_VERSION_2;
    listOd.RecsPresent = 2;
    listOd.ObjectRecPtr = recs;
    MQOPEN(hconn, &listOd, MQOO_OUTPUT | MQOO_FAIL_IF_QUIESCING, &hlist, &cc, &rc);
    /* One queue opens and one does not, so the call ends with a warning and hlist is still a
       usable handle. */
    bad |= check("MQOPEN list", cc, rc, MQRC_MULTIPLE_REASONS);
    if (cc != MQCC_WARNING || listOd.KnownDestCount != 1 || listOd.InvalidDestCount != 1) {
        printf("list open: cc %d known %d invalid %d\n", (int)cc, (int)listOd.KnownDestCount,
               (int)listOd.InvalidDestCount);
        bad = 1;
    }
    MQCLOSE(hconn, &hlist, MQCO_NONE, &cc, &rc);

    MQCLOSE(hconn, &hobj, MQCO_NONE, &cc, &rc);
    bad |= check("MQCLOSE", cc, rc, MQRC_NONE);
    MQDISC(&hconn, &cc, &rc);
    bad |= check("MQDISC", cc, rc, MQRC_NONE);
    /* Printed only when every check passed, since the calling test expects exactly this output. */
    if (!bad)
        printf("ok\n");
    return bad;
}

/*
 * sync_test: loads libVendariaKSynDLL.so as the cash desk does (dlopen, the four exports by
 * name) and runs its cases against databases made by vendaria-dbadmin: one on the private
 * Firebird server (VENDARIA_TEST_FB, see scripts/fbserver) reached as host/port:path, and one
 * opened by the embedded engine (an address without host). The rows are set up and checked
 * through the Firebird client library directly.
 *
 *   sync_test LIBRARY DBADMIN [FBSERVER]  every case on both databases; with the path of
 *                                         scripts/fbserver also a server stopped and started
 *                                         again between calls (SIGPIPE left at its default)
 *   sync_test LIBRARY DBADMIN lifecycle   only the load/init/free lifecycle (for valgrind)
 *
 * Without VENDARIA_TEST_FB the server cases are left out (with CI=true they fail instead).
 */
#define _GNU_SOURCE
#include "sync/VendariaKSyn.h"

#include <dlfcn.h>
#include <ibase.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

/* CP1251 texts */
#define FEE_TEXT "\xD2\xE0\xEA\xF1\xE0"                                /* "Такса" */
/* The texts are CP1251, one byte a letter, so strlen counts characters: the prefix has 16 and the
   suffix 14. */
#define ANNULLED_PREFIX "!!! \xC0\xED\xF3\xEB\xE8\xF0\xE0\xED\xE0 : "  /* "!!! Анулирана : " */
#define ANNULLED_SUFFIX " - \xCC\xEE\xF0\xE2\xE8\xEA \xCA\xE0\xF1\xE0" /* " - Морвик Каса" */
#define MORVIK "\xCC\xCE\xD0\xC2\xC8\xCA"                              /* "МОРВИК" */
#define FLAGS_NEW "11000000000000000000"
#define FLAGS_ANNULLED "11100000000000000000"

static InitSyncDLLFunc initSync;
static TestDBFunc testDb;
static SyncTaxInfoProcFunc syncProc;
static FreeSyncDllFunc freeSync;
static void* library;

static int failures;
/* Names the database or group of cases that check prints in front of its text; the case functions
   set it before their first check. */
static const char* target = "";

/* Prints one line per case and only counts a failure, so the run goes on and main turns the count
   into the exit code. Callers may pass the message array in the same call that fills it: only its
   address is passed, and it is read here, after the arguments are evaluated. */
static void check(int ok, const char* what, ...) {
    va_list args;
    va_start(args, what);
    printf("%s %s: ", ok ? "ok  " : "FAIL", target);
    vprintf(what, args);
    printf("\n");
    va_end(args);
    if (!ok)
        ++failures;
}

/* ---- the library ---- */

static void loadLibrary(const char* path) {
    /* RTLD_NOW resolves the library's symbols at once, so a missing dependency fails here and not
       in the middle of a case. RTLD_LOCAL keeps its names out of the global scope; the exports are
       reached through dlsym. */
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
        exit(1);
    }
    *(void**)&initSync = dlsym(library, "InitSyncDLL");
    *(void**)&testDb = dlsym(library, "TestDB");
    *(void**)&syncProc = dlsym(library, "SyncTaxInfoProc");
    *(void**)&freeSync = dlsym(library, "FreeSyncDll");
    /* dlsym gives NULL for a missing name, and a call through it would crash later. The results
       are stored through void** because ISO C defines no conversion from an object pointer to a
       function pointer. */
    if (!initSync || !testDb || !syncProc || !freeSync) {
        fprintf(stderr, "an export is missing from %s\n", path);
        exit(1);
    }
}

/* The four function pointers keep their old addresses after this, so nothing may be called through
   them until loadLibrary has filled them again. */
static void unloadLibrary(void) {
    dlclose(library);
    library = NULL;
}

/* Shared by init and report, which both return it: the next call of either overwrites the text, so
   it must be checked or printed before that. */
static char message[VENDARIA_KSYN_MESSAGE_SIZE];

static const char* init(const char* address, const char* user, const char* password) {
    /* Success is an empty message, so the buffer starts with a text. A library that left the
       buffer alone would otherwise pass as successful. */
    strcpy(message, "not emptied");
    initSync(address, user, password, 0, message, sizeof message);
    return message;
}

/* Reports a tax-order event; returns the message. */
static const char* report(int taxOrder, const char* numbers, int annulled, double amount, double vat,
                          double interest, double date, int invoiceId) {
    strcpy(message, "not emptied");
    syncProc(taxOrder, numbers, 0, (unsigned char)annulled, amount, vat, interest, 0, date, invoiceId, 0,
             message, sizeof message);
    return message;
}

/* ---- the database, through the client library ---- */

static isc_db_handle db;
/* Filled by the client library calls, each overwriting the result of the one before, so
   dieOnStatus has to follow a call directly. */
static ISC_STATUS_ARRAY status;

/* Ends the run instead of counting a failure, because later checks mean nothing once the test's
   own access to the database fails. An error vector begins with 1 and a nonzero code; after
   success the code is 0. */
static void dieOnStatus(const char* what) {
    if (status[0] == 1 && status[1]) {
        fprintf(stderr, "%s: ", what);
        isc_print_status(status);
        exit(1);
    }
}

/* Opens the test's own connection, which sqlExec, sqlText and dropDatabase use through db. The
   parameter block is a version byte followed by items of tag, length byte and value: the user
   SYSDBA becomes isc_dpb_user_name, 6 and the six letters. With the field sizes of struct Target
   it needs at most 1 + 65 + 257 + 9 = 332 of the 512 bytes. */
static void attach(const char* path, const char* user, const char* password) {
    char dpb[512];
    size_t n = 0;
    dpb[n++] = isc_dpb_version1;
    dpb[n++] = isc_dpb_user_name;
    dpb[n++] = (char)strlen(user);
    memcpy(dpb + n, user, strlen(user));
    n += strlen(user);
    dpb[n++] = isc_dpb_password;
    dpb[n++] = (char)strlen(password);
    memcpy(dpb + n, password, strlen(password));
    n += strlen(password);
    /* With the connection in WIN1251 the CP1251 bytes of the text macros go in and come back
       unchanged, so strcmp can compare them. */
    dpb[n++] = isc_dpb_lc_ctype;
    dpb[n++] = 7;
    memcpy(dpb + n, "WIN1251", 7);
    n += 7;
    /* isc_attach_database refuses a handle that is not zero, and an earlier attachment may have
       left a value here. */
    db = 0;
    isc_attach_database(status, 0, path, &db, (short)n, dpb);
    dieOnStatus(path);
}

/* Runs one statement in a transaction of its own and commits it, so that the library's separate
   connection can see the change. The values are formatted into the SQL without any quoting, so a
   text argument must not contain an apostrophe. */
static void sqlExec(const char* format, ...) {
    char sql[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(sql, sizeof sql, format, args);
    va_end(args);
    isc_tr_handle tr = 0;
    isc_start_transaction(status, &tr, 1, &db, 0, NULL);
    dieOnStatus("start transaction");
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql, 1, NULL);
    dieOnStatus(sql);
    isc_commit_transaction(status, &tr);
    dieOnStatus("commit");
}

/* The first column of the first row as text ("NULL", or "" without a row). */
static const char* sqlText(const char* format, ...) {
    /* Static, so the pointer returned is good only until the next sqlText or column call.
       Conditions that read several columns finish each comparison before they ask for the next
       one. */
    static char result[2048];
    char sql[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(sql, sizeof sql, format, args);
    va_end(args);

    /* Layout of a VARYING value: a two-byte length, then up to 1024 bytes without a terminator. */
    char buffer[2 + 1024];
    short nullIndicator = 0;
    XSQLDA* out = (XSQLDA*)calloc(1, XSQLDA_LENGTH(1));
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    /* A new transaction for each query is needed: the default isolation is a snapshot, and an
       older one would not show what the library has committed since. */
    isc_start_transaction(status, &tr, 1, &db, 0, NULL);
    dieOnStatus("start transaction");
    isc_dsql_allocate_statement(status, &db, &stmt);
    dieOnStatus("allocate");
    char text[4200];
    /* The query becomes a subquery cast to text over rdb$database, which has exactly one row, so
       numbers and dates arrive as strings too. It may give one value at most; when it finds no
       row, the value is NULL. */
    snprintf(text, sizeof text, "select cast((%s) as varchar(1024)) from rdb$database", sql);
    isc_dsql_prepare(status, &tr, &stmt, 0, text, 1, out);
    dieOnStatus(text);
    /* The description from prepare is replaced by the test's own buffer. The added 1 marks the
       type as nullable, which makes the client fill sqlind; sqllen leaves out the two length
       bytes. */
    out->sqlvar[0].sqltype = SQL_VARYING + 1;
    out->sqlvar[0].sqllen = 1024;
    out->sqlvar[0].sqldata = buffer;
    out->sqlvar[0].sqlind = &nullIndicator;
    isc_dsql_execute(status, &tr, &stmt, 1, NULL);
    dieOnStatus(text);
    strcpy(result, "");
    /* Fetch returns 0 only when it delivered a row; the end of the data is a nonzero code. */
    if (isc_dsql_fetch(status, &stmt, 1, out) == 0) {
        if (nullIndicator < 0) {
            strcpy(result, "NULL");
        } else {
            short length = *(short*)buffer;
            memcpy(result, buffer + 2, (size_t)length);
            result[length] = '\0';
        }
    }
    isc_dsql_free_statement(status, &stmt, DSQL_drop);
    isc_commit_transaction(status, &tr);
    free(out);
    return result;
}

/* A column of the PAYMENT row with that key. */
static const char* column(const char* name, int id, int num) {
    /* The fixed p_type=1 matches what addPayment inserts, so id and num are enough to name a row. */
    return sqlText("select %s from payment where p_id=%d and p_num=%d and p_type=1", name, id, num);
}

/* Adds a payment of type 1 with the amount 10. The invoice columns are not set, so a p_invoiceid
   that still reads "NULL" later shows that the library left the row alone. */
static void addPayment(int id, int num, int taxOrder, const char* flags, const char* info) {
    sqlExec("insert into payment (p_id, p_num, p_type, p_toid, p_val, p_flags, p_info) "
            "values (%d, %d, 1, %d, 10, '%s', '%s')",
            id, num, taxOrder, flags, info);
}

/* ---- helpers for files and programs ---- */

static int run(char* const argv[], const char* password) {
    pid_t pid = fork();
    if (pid == 0) {
        /* Set in the child only: the password reaches the program through its environment, not its
           argument list, and the test's own environment stays as it was. */
        if (password)
            setenv("VENDARIA_DB_PASSWORD", password, 1);
        execv(argv[0], argv);
        /* Reached only if execv failed. _exit leaves out the stdio flush, which would print the
           parent's buffered output a second time. */
        _exit(127);
    }
    int result = 0;
    waitpid(pid, &result, 0);
    /* A program ended by a signal has no exit code; -1 makes it count as failed for callers that
       compare with 0. */
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

/* One database under test. An empty host means the embedded engine: address is then ":path" and
   clientPath the bare path, while for a server both are "host/port:path". */
struct Target {
    const char* name;
    char address[1200];    /* as the cash desk passes it */
    char clientPath[1200]; /* as the test attaches */
    char user[64];
    char password[256];
    char host[256];
    char port[16];
    char path[900];
};

static void makeDatabase(const char* dbadmin, struct Target* t) {
    char* argvServer[] = {(char*)dbadmin, "create", "--host", t->host, "--port",  t->port,
                          "--database",   t->path,  "--user", t->user, "--quiet", NULL};
    char* argvEmbedded[] = {(char*)dbadmin, "create", "--database", t->path,
                            "--user",       t->user,  "--quiet",    NULL};
    if (run(t->host[0] ? argvServer : argvEmbedded, t->password) != 0) {
        fprintf(stderr, "vendaria-dbadmin could not create %s\n", t->path);
        exit(1);
    }
}

/* Reads "key=value" from the scripts/fbserver line. */
static int conninfoValue(const char* line, const char* key, char* out, size_t size) {
    /* Walks the words separated by spaces and accepts the key only at the start of a word and
       directly before '='. In "host=h port=1" the key "port" skips the first word and gives "1".
       Values can not contain spaces, and one that does not fit with its terminator counts as
       missing. */
    size_t keyLength = strlen(key);
    for (const char* p = line; *p;) {
        while (*p == ' ')
            ++p;
        if (strncmp(p, key, keyLength) == 0 && p[keyLength] == '=') {
            p += keyLength + 1;
            size_t n = strcspn(p, " ");
            if (n >= size)
                return 0;
            memcpy(out, p, n);
            out[n] = '\0';
            return 1;
        }
        p += strcspn(p, " ");
    }
    return 0;
}

/* ---- the cases ---- */

static void casesBeforeInit(void) {
    /* Needs a library that has just been loaded: once InitSyncDLL has succeeded, TestDB connects
       again by itself even after FreeSyncDll, and the first check would fail. */
    target = "(loaded)";
    check(testDb() == 0, "TestDB before InitSyncDLL is false");
    const char* m = report(101, "1", 0, 1, 0, 0, 45000, 1);
    check(strstr(m, "InitSyncDLL") != NULL, "SyncTaxInfoProc before InitSyncDLL answers a message: %s", m);
    freeSync(); /* nothing to close: no crash */
    check(testDb() == 0, "FreeSyncDll before InitSyncDLL changes nothing");
}

static void casesWrongAddress(const struct Target* server) {
    target = "(address)";
    check(init("no-colon-here", "SYSDBA", "x")[0] != '\0', "an address without ':' fails: %s", message);
    check(testDb() == 0, "TestDB after a failed InitSyncDLL is false");
    char address[2048];
    /* no port: 3050, where the private server does not listen */
    snprintf(address, sizeof address, "%s:%s", server->host, server->path);
    check(init(address, server->user, server->password)[0] != '\0', "%s (port 3050) is not our server: %s",
          address, message);
    /* Address and user are the right ones here, so only the password can be the cause of the
       refusal. */
    check(init(server->address, server->user, "wrong password")[0] != '\0', "a wrong password fails: %s",
          message);
    check(testDb() == 0, "TestDB after a refused log-in is false");
}

/* Needs db attached to this database and an empty PAYMENT table. The cases build on each other:
   order 101 is paid, annulled and annulled again, each step checked against what the one before
   wrote, so their order matters. */
static void casesOnDatabase(const struct Target* t) {
    target = t->name;
    check(strcmp(init(t->address, t->user, t->password), "") == 0, "InitSyncDLL on %s: '%s'", t->address,
          message);
    check(testDb() == 1, "TestDB is true");

    /* Each row serves a case: order 101 is paid and annulled, order 0 must not be found, 102
       stands in two documents, 103 shares P_ID 2 with one of them, 104 has a text too long to
       wrap, and 105 has flags too short to change. */
    addPayment(1, 1, 101, FLAGS_NEW, FEE_TEXT);
    addPayment(1, 2, 0, FLAGS_NEW, "local");
    addPayment(2, 1, 102, FLAGS_NEW, "first");
    addPayment(3, 1, 102, FLAGS_NEW, "second");
    addPayment(2, 2, 103, FLAGS_NEW, "other order");
    char longInfo[241];
    memset(longInfo, 'x', 240);
    longInfo[240] = '\0';
    addPayment(4, 1, 104, FLAGS_NEW, longInfo);
    addPayment(5, 1, 105, "1", "short flags");

    /* tax order 0 is a local payment, never a cash-desk order */
    const char* m = report(0, "9", 0, 5, 1, 0, 45000, 9);
    check(strstr(m, MORVIK) != NULL, "tax order 0 is not found: %s", m);
    check(strcmp(column("p_invoiceid", 1, 2), "NULL") == 0, "the local payment stays untouched");
    check(strstr(report(999, "9", 0, 5, 1, 0, 45000, 9), MORVIK) != NULL,
          "an unknown tax order is not found");

    /* paid: every value written, flags and text as they were */
    check(strcmp(report(101, "0000000042", 0, 120.5, 24.1, 1.5, 45000.5, 42), "") == 0,
          "payment written: '%s'", message);
    check(strcmp(column("p_invoicenumbers", 1, 1), "0000000042") == 0, "invoice numbers");
    check(strcmp(column("p_invoiceid", 1, 1), "42") == 0, "invoice id");
    /* The texts are turned back into numbers, so the way the database writes them, such as
       trailing zeros, does not matter. */
    check(atof(column("p_val", 1, 1)) == 120.5 && atof(column("p_dds", 1, 1)) == 24.1 &&
              atof(column("p_lixva", 1, 1)) == 1.5,
          "amount, VAT and interest");
    /* The date counts days from 30.12.1899: 45000 is 15.03.2023 and the .5 is noon. The statement
       runs in SQL dialect 1, where DATE also holds the time of day, so the cast keeps 12:00. */
    check(strcmp(sqlText("select count(*) from payment where p_toid=101 and "
                         "p_invoicedate=cast('15.03.2023 12:00:00' as date)"),
                 "1") == 0,
          "invoice date 15.03.2023 12:00: %s", column("p_invoicedate", 1, 1));
    check(strcmp(column("p_flags", 1, 1), FLAGS_NEW) == 0 && strcmp(column("p_info", 1, 1), FEE_TEXT) == 0,
          "flags and text unchanged by a payment");

    /* annulled with empty values: flags and text change, the invoice data stays */
    check(strcmp(report(101, "", 1, 0, 0, 0, 0, 0), "") == 0, "annulment written: '%s'", message);
    check(strcmp(column("p_flags", 1, 1), FLAGS_ANNULLED) == 0, "third flag set");
    check(strcmp(column("p_info", 1, 1), ANNULLED_PREFIX FEE_TEXT ANNULLED_SUFFIX) == 0, "text wrapped: %s",
          column("p_info", 1, 1));
    /* The annulment was reported with zeros and an empty number; the values expected here are
       those of the payment before it. */
    check(strcmp(column("p_invoicenumbers", 1, 1), "0000000042") == 0 &&
              strcmp(column("p_invoiceid", 1, 1), "42") == 0 && atof(column("p_val", 1, 1)) == 120.5 &&
              atof(column("p_dds", 1, 1)) == 24.1,
          "the annulment keeps the invoice data of the payment");

    /* annulled twice: values written again, flags and text as they are */
    check(strcmp(report(101, "0000000042", 1, 120.5, 24.1, 2.5, 45000.5, 42), "") == 0,
          "second annulment: '%s'", message);
    check(strcmp(column("p_flags", 1, 1), FLAGS_ANNULLED) == 0 &&
              strcmp(column("p_info", 1, 1), ANNULLED_PREFIX FEE_TEXT ANNULLED_SUFFIX) == 0,
          "a second annulment does not wrap again");
    /* The interest is 2.5 against 1.5 in the payment, the one value that differs, so it shows that
       this call wrote. */
    check(atof(column("p_lixva", 1, 1)) == 2.5, "a second annulment writes its values");

    /* only the first found row's P_ID and P_TYPE with the given order */
    check(strcmp(report(102, "7", 0, 7, 0, 0, 45000, 7), "") == 0, "order 102 written");
    /* Either row of order 102 may be the one found first, so the count is checked and not a
       particular key. */
    check(strcmp(sqlText("select count(*) from payment where p_toid=102 and p_invoiceid=7"), "1") == 0,
          "exactly one of the two rows of order 102 updated");
    /* Row 2/2 shares P_ID and P_TYPE with row 2/1 but belongs to order 103; an update by those two
       columns alone could have hit it. */
    check(strcmp(column("p_invoiceid", 2, 2), "NULL") == 0, "another order of the same document untouched");

    /* the wrapped text is cut to 250 characters */
    check(strcmp(report(104, "", 1, 0, 0, 0, 0, 0), "") == 0, "order 104 annulled");
    const char* cut = column("p_info", 4, 1);
    /* Prefix, text and suffix would be 16 + 240 + 14 = 270 characters. The first 250 are the
       prefix and 234 of the x's, so the last word of the suffix must not appear. */
    check(strlen(cut) == 250 && strncmp(cut, ANNULLED_PREFIX "xxx", strlen(ANNULLED_PREFIX) + 3) == 0 &&
              strstr(cut, "\xCA\xE0\xF1\xE0") == NULL,
          "annulled text cut to 250 characters (%zu), the suffix's end lost", strlen(cut));

    /* P_FLAGS shorter than three characters: reported, nothing written */
    m = report(105, "5", 1, 5, 0, 0, 45000, 5);
    check(strstr(m, "P_FLAGS") != NULL, "short P_FLAGS reported: %s", m);
    /* The report carried invoice id 5, so a p_invoiceid that is still NULL shows that the values
       were held back together with the flags. */
    check(strcmp(column("p_flags", 5, 1), "1") == 0 && strcmp(column("p_invoiceid", 5, 1), "NULL") == 0,
          "short P_FLAGS row unchanged");

    /* the message buffer: cut, never written past */
    char small[16];
    /* The '#' filling shows which bytes were written. With a size of 8 the message may take 7
       characters and the terminator at index 7, so index 8 must still be '#'. */
    memset(small, '#', sizeof small);
    syncProc(0, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, small, 8);
    check(strlen(small) == 7 && small[8] == '#' && small[15] == '#', "a long message is cut to the buffer");
    memset(small, '#', sizeof small);
    syncProc(0, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, small, 0);
    check(small[0] == '#', "a buffer of size 0 is not touched");
    syncProc(0, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 100); /* no crash */
    initSync(t->address, t->user, t->password, 0, NULL, 0);
    check(testDb() == 1, "InitSyncDLL without a message buffer works");

    /* after FreeSyncDll the next call connects again */
    freeSync();
    /* Unlike before the first InitSyncDLL, TestDB is now expected to connect by itself, with the
       address and log-in given earlier. */
    check(testDb() == 1, "TestDB after FreeSyncDll reconnects");
    freeSync();
    freeSync();
    /* No TestDB comes in between, so SyncTaxInfoProc has to open the connection itself. */
    check(strcmp(report(103, "8", 0, 8, 0, 0, 45000, 8), "") == 0,
          "SyncTaxInfoProc after FreeSyncDll works: '%s'", message);
    check(strcmp(column("p_invoiceid", 2, 2), "8") == 0, "written after reconnecting");

    /* repeated InitSyncDLL replaces the connection */
    for (int i = 0; i < 3; ++i)
        init(t->address, t->user, t->password);
    check(message[0] == '\0' && testDb() == 1, "InitSyncDLL three times: '%s'", message);

    /* a column P_FID means the wrong version */
    freeSync();
    /* Firebird can refuse to alter a table that another connection has in use, so the library is
       disconnected first. */
    sqlExec("alter table payment add p_fid integer");
    check(strcmp(init(t->address, t->user, t->password), "Incorrect database version!!!") == 0,
          "P_FID column: '%s'", message);
    check(testDb() == 0, "TestDB false with a P_FID column");
    freeSync();
    /* Puts the table back as it was, since the server restart cases go on with the same database. */
    sqlExec("alter table payment drop p_fid");
    /* Connects without another InitSyncDLL, although the last one was refused because of the
       column. */
    check(testDb() == 1, "TestDB true again without P_FID");
    freeSync();
}

/* Runs scripts/fbserver stop or start for the server the test uses. */
static void fbserver(const char* script, const char* command, const struct Target* t) {
    /* Cuts two names off the end of the path: /x/fb/data/sync-test-12.fdb becomes /x/fb. The path
       must therefore hold at least two slashes. */
    char dir[900];
    snprintf(dir, sizeof dir, "%s", t->path);
    *strrchr(dir, '/') = '\0'; /* the data folder ... */
    *strrchr(dir, '/') = '\0'; /* ... in the server's folder */
    /* Set in the test's own process; the script inherits these three variables through fork and
       execv. */
    setenv("VENDARIA_FB_DIR", dir, 1);
    setenv("VENDARIA_FB_PORT", t->port, 1);
    setenv("VENDARIA_FB_PASSWORD", t->password, 1);
    char* argv[] = {(char*)script, (char*)command, NULL};
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout))
            _exit(127);
        execv(script, argv);
        _exit(127);
    }
    int result = 0;
    waitpid(pid, &result, 0);
    if (!WIFEXITED(result) || WEXITSTATUS(result) != 0) {
        fprintf(stderr, "%s %s failed\n", script, command);
        exit(1);
    }
}

/* The server goes away between calls and comes back: messages meanwhile, no signal, then work. */
static void casesServerRestart(const char* script, const struct Target* t) {
    target = t->name;
    check(strcmp(init(t->address, t->user, t->password), "") == 0, "InitSyncDLL before the restart");
    fbserver(script, "stop", t);
    /* The first report meets a connection that was open when the server stopped, the second comes
       after that failure. Writing to the closed socket could raise SIGPIPE, which by default ends
       the process, so reaching the next check is part of the case. */
    check(report(101, "0000000042", 0, 120.5, 24.1, 1.5, 45000.5, 42)[0] != '\0',
          "with the server stopped SyncTaxInfoProc answers a message: %s", message);
    check(report(101, "0000000042", 0, 120.5, 24.1, 1.5, 45000.5, 42)[0] != '\0', "and again: %s", message);
    check(testDb() == 0, "TestDB false with the server stopped");
    fbserver(script, "start", t);
    /* The test's own connection, for the column call below; the library has to find its way back
       without it. */
    attach(t->clientPath, t->user, t->password);
    check(testDb() == 1, "TestDB true after the restart");
    /* The row already holds invoice id 42 from the earlier cases, so 43 proves a new write. */
    check(strcmp(report(101, "0000000043", 0, 120.5, 24.1, 1.5, 45000.5, 43), "") == 0,
          "SyncTaxInfoProc works after the restart: '%s'", message);
    check(strcmp(column("p_invoiceid", 1, 1), "43") == 0, "written after the restart");
    freeSync();
}

/* Load, initialise, use, free and unload twice, with every misuse on the way. */
static void lifecycle(const char* path, const struct Target* t) {
    /* The second round shows that unloading dropped the library's state: casesBeforeInit would
       fail if the address of the first round were still known. */
    for (int round = 0; round < 2; ++round) {
        loadLibrary(path);
        casesBeforeInit();
        target = t->name;
        for (int i = 0; i < 3; ++i)
            check(init(t->address, t->user, t->password)[0] == '\0', "init %d: '%s'", i, message);
        check(testDb() == 1, "TestDB");
        /* PAYMENT is empty in this mode, so any order is missing; no rows are needed and db is not
           attached. */
        check(strstr(report(999, "1", 0, 1, 0, 0, 45000, 1), MORVIK) != NULL, "sync of a missing order");
        freeSync();
        check(testDb() == 1, "TestDB after FreeSyncDll");
        freeSync();
        freeSync();
        unloadLibrary();
    }
}

/* Dropping works on an attached database, hence the new connection. The library must have let go
   of it first, or the drop is refused as in use; main calls freeSync or lifecycle before. */
static void dropDatabase(const struct Target* t) {
    attach(t->clientPath, t->user, t->password);
    isc_drop_database(status, &db);
    dieOnStatus("drop database");
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s LIBRARY DBADMIN [lifecycle|FBSERVER]\n", argv[0]);
        return 2;
    }
    const char* libraryPath = argv[1];
    const char* dbadmin = argv[2];
    const int onlyLifecycle = argc > 3 && strcmp(argv[3], "lifecycle") == 0;
    const char* serverScript = argc > 3 && !onlyLifecycle ? argv[3] : NULL;

    struct Target targets[2];
    int count = 0;

    /* the embedded engine on a file in a private folder */
    char folder[] = "/tmp/vendaria-sync-XXXXXX";
    /* mkdtemp writes the final name into folder, which is why that is an array and not a pointer
       to a literal. */
    if (!mkdtemp(folder)) {
        perror("mkdtemp");
        return 1;
    }
    struct Target* e = &targets[count++];
    memset(e, 0, sizeof *e);
    e->name = "[embedded]";
    strcpy(e->user, "SYSDBA");
    strcpy(e->password, "embedded");
    snprintf(e->path, sizeof e->path, "%s/sync.fdb", folder);
    /* Nothing before the colon: the empty host is what selects the embedded engine. */
    snprintf(e->address, sizeof e->address, ":%s", e->path);
    snprintf(e->clientPath, sizeof e->clientPath, "%s", e->path);

    const char* info = getenv("VENDARIA_TEST_FB");
    struct Target* s = NULL;
    if (info && *info) {
        s = &targets[count++];
        memset(s, 0, sizeof *s);
        s->name = "[server]";
        char dataDir[512];
        if (!conninfoValue(info, "host", s->host, sizeof s->host) ||
            !conninfoValue(info, "port", s->port, sizeof s->port) ||
            !conninfoValue(info, "user", s->user, sizeof s->user) ||
            !conninfoValue(info, "password", s->password, sizeof s->password) ||
            !conninfoValue(info, "datadir", dataDir, sizeof dataDir)) {
            fprintf(stderr, "VENDARIA_TEST_FB lacks host, port, user, password or datadir: %s\n", info);
            return 1;
        }
        /* The process id keeps the databases of runs on the same server apart. */
        snprintf(s->path, sizeof s->path, "%s/sync-test-%d.fdb", dataDir, (int)getpid());
        snprintf(s->address, sizeof s->address, "%s/%s:%s", s->host, s->port, s->path);
        snprintf(s->clientPath, sizeof s->clientPath, "%s", s->address);
    } else if (getenv("CI") && strcmp(getenv("CI"), "true") == 0) {
        fprintf(stderr,
                "VENDARIA_TEST_FB is not set, but CI=true requires the Firebird server cases: start the "
                "server with scripts/fbserver start and export its line.\n");
        return 1;
    } else {
        printf("VENDARIA_TEST_FB not set: the server cases are left out\n");
    }

    for (int i = 0; i < count; ++i)
        makeDatabase(dbadmin, &targets[i]);

    if (onlyLifecycle) {
        /* One database is enough here, and the server is preferred when there is one. */
        lifecycle(libraryPath, s ? s : e);
    } else {
        loadLibrary(libraryPath);
        casesBeforeInit();
        if (s)
            casesWrongAddress(s);
        /* The library stays loaded for both databases; InitSyncDLL at the start of casesOnDatabase
           moves it from one to the next. */
        for (int i = 0; i < count; ++i) {
            attach(targets[i].clientPath, targets[i].user, targets[i].password);
            casesOnDatabase(&targets[i]);
            if (&targets[i] == s && serverScript) {
                /* Detached while the server still runs; casesServerRestart attaches again, so the
                   detach below has a valid handle either way. */
                isc_detach_database(status, &db);
                casesServerRestart(serverScript, s); /* attaches again */
            }
            isc_detach_database(status, &db);
        }
        freeSync();
        unloadLibrary();
    }

    for (int i = 0; i < count; ++i)
        dropDatabase(&targets[i]);
    /* rmdir removes only an empty folder, so the embedded database has to be dropped before. */
    rmdir(folder);
    printf("%d failure(s)\n", failures);
    return failures ? 1 : 0;
}

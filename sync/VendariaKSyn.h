/*
 * VendariaKSyn.h: the exports of libVendariaKSynDLL.so, the library the cash-desk system loads
 * to write paid and annulled tax orders into the registers' database (table PAYMENT).
 *
 * Plain C. Every text is a zero-terminated string in code page 1251; NULL counts as "".
 * Booleans are one byte (0 false, anything else true). Dates are days since 30.12.1899 with the
 * time of day as the fraction.
 *
 * Messages: the caller owns the buffer and passes its size in bytes (with room for the
 * terminating zero). The library always leaves a zero-terminated text in it: empty on success,
 * otherwise the error, cut to size - 1 bytes when longer. Nothing is written past size bytes; a
 * NULL buffer or a size below 1 gets nothing. VENDARIA_KSYN_MESSAGE_SIZE is enough for every
 * message of the library's own; database errors may be longer and are then cut.
 *
 * Calling order: InitSyncDLL once after loading; TestDB whenever the link is to be checked;
 * SyncTaxInfoProc once per tax-order event; FreeSyncDll when done (closes the connection; the
 * next TestDB or SyncTaxInfoProc connects again); then unload. One call at a time.
 * No exception or signal leaves the library: every outcome is the message or the result.
 */
#ifndef VENDARIA_KSYN_H
#define VENDARIA_KSYN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VENDARIA_KSYN_MESSAGE_SIZE 1024

/* Connects to the database at "host[/port]:path" (port 3050 when absent; ":path" or a path
 * alone without host opens the file with the embedded engine) and checks its version. A new
 * call replaces (and frees) the connection of the previous one. */
void InitSyncDLL(const char* databaseAddress, const char* userName, const char* password, int32_t reserved,
                 char* message, int32_t messageSize);

/* 1 when the library is initialised, the database can be reached and has the right version. */
unsigned char TestDB(void);

/* Writes the outcome of one tax order into its PAYMENT rows (found by P_TOID). */
void SyncTaxInfoProc(int32_t taxOrderId, const char* invoiceNumbers, int32_t reserved1,
                     unsigned char annulled, double amount, double vat, double interest, int64_t reserved2,
                     double invoiceDate, int32_t invoiceId, int32_t reserved3, char* message,
                     int32_t messageSize);

/* Closes the database connection; the settings of InitSyncDLL stay. */
void FreeSyncDll(void);

/* Pointer types for a loader that binds the exports with dlsym. */
typedef void (*InitSyncDLLFunc)(const char*, const char*, const char*, int32_t, char*, int32_t);
typedef unsigned char (*TestDBFunc)(void);
typedef void (*SyncTaxInfoProcFunc)(int32_t, const char*, int32_t, unsigned char, double, double, double,
                                    int64_t, double, int32_t, int32_t, char*, int32_t);
typedef void (*FreeSyncDllFunc)(void);

#ifdef __cplusplus
}
#endif

#endif /* VENDARIA_KSYN_H */

#pragma once
// The C interface of the cash desk's library as the program calls it: the library's file
// name and one function pointer type per export. Texts are zero-terminated CP1251, Booleans
// one byte, amounts and dates 8-byte floating numbers (dates as days since 30.12.1899, the
// fraction the time of day). Out-text buffers have room for 600 characters and the final zero
// (the invoice numbers: see kInvoiceNumbersLimit). No record crosses the boundary.

#include <cstdint>

namespace vendaria::cashdesk {

// The library's file name; the program looks for it in its own folder.
inline constexpr const char* kLibraryFileName = "libtillbox.so";
// Room of the description and tax-code buffers (600 characters and the final zero).
inline constexpr int kTextBufferSize = 601;
// The most invoice-number characters the library writes (the smallest buffer a caller passes
// is 100 bytes).
inline constexpr int kInvoiceNumbersLimit = 99;

extern "C" {
using InitTillboxFn = bool (*)(void* mainWindow, const char* mode, const char* databaseUser,
                               const char* databasePassword, const char* database, const char* loginName,
                               const char* fullName, std::int32_t userId, std::int32_t reserved, void* icon);
using CloseTillboxFn = void (*)();
using InsertPersonFn = std::int32_t (*)(const char* name, const char* bulstat, const char* taxNumber,
                                        const char* city, const char* address, const char* telephone,
                                        const char* extra1, const char* extra2, const char* extra3,
                                        const char* comment, const char* managerName, std::int32_t reserved);
using TuneTaxOrderFn = bool (*)(std::int32_t taxCode, double* amount, char* description, double* dueDate,
                                std::int32_t* year);
using TuneTaxOrderVer2Fn = bool (*)(std::int32_t taxCode, double* amount, char* description, double* dueDate,
                                    std::int32_t* year, double* extra1, double* extra2);
using TuneTaxOrderVer3Fn = bool (*)(std::int32_t taxCode, double* amount, char* description, double* dueDate,
                                    std::int32_t* year, double* extra1, double* extra2, std::int16_t* extra3);
using InsertOneTaxOrderFn = std::int32_t (*)(std::int32_t documentId, std::int32_t reserved,
                                             std::int32_t taxCode, double amount, const char* orderText,
                                             const char* documentText, double dueDate, std::int32_t year,
                                             std::int32_t correspondentId);
using InsertOneTaxOrderVer2Fn = std::int32_t (*)(std::int32_t documentId, std::int32_t reserved,
                                                 std::int32_t taxCode, double amount, const char* orderText,
                                                 const char* documentText, double dueDate, std::int32_t year,
                                                 std::int32_t correspondentId, double extra1, double extra2);
using InsertOneTaxOrderVer3Fn = std::int32_t (*)(std::int32_t documentId, std::int32_t reserved,
                                                 std::int32_t taxCode, double amount, const char* orderText,
                                                 const char* documentText, double dueDate, std::int32_t year,
                                                 std::int32_t correspondentId, double extra1, double extra2,
                                                 std::int16_t extra3);
using GetTaxOrderInfoFn = bool (*)(std::int32_t taxOrderId, bool* paid, bool* annulled, char* invoiceNumbers,
                                   double* invoiceDate, std::int32_t* invoiceId, double* amount, double* vat,
                                   double* interest, double* ignored);
using DefineTaxesFn = bool (*)(char* taxCodes, char* descriptions, std::int32_t mode);
using DeleteTaxOrderFn = bool (*)(std::int32_t taxOrderId);
using DeleteTaxOrderWithReasonFn = bool (*)(std::int32_t taxOrderId, const char* reason);
using ChangePriceFn = bool (*)(std::int32_t taxOrderId, double amount);
using PreviewInvoiceFn = void (*)(std::int32_t invoiceId);
}

} // namespace vendaria::cashdesk

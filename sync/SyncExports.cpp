// The C exports of libVendariaKSynDLL.so (declared in VendariaKSyn.h). Each one converts its
// CP1251 texts, calls the library's TTaxInfoSync and writes the message into the caller's
// buffer. Nothing leaves an export but its result: every exception is caught here, and a
// SIGPIPE raised by a connection the server dropped is held back while the export runs.

#include "foundation/Cp1251.h"
#include "sync/TaxInfoSync.h"
#include "sync/VendariaKSyn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>

using vendaria::TTaxInfo;
using vendaria::TTaxInfoSync;

namespace {

// The library's one state: created by the first InitSyncDLL, freed when the library is
// unloaded (see unloadLibrary).
TTaxInfoSync* g_sync = nullptr;

TTaxInfoSync& syncState() {
    if (!g_sync)
        g_sync = new TTaxInfoSync;
    return *g_sync;
}

// Runs before the library's static objects are destroyed (the destructor list runs in
// reverse order of linking), so the connection closes while the driver still exists.
__attribute__((destructor)) void unloadLibrary() {
    try {
        delete g_sync;
    } catch (...) {
        // nothing may leave the unloading
    }
    g_sync = nullptr;
}

// Blocks SIGPIPE for the calling thread while an export runs and swallows one that the
// export's own writes to a dropped connection raised, so the caller's process is not ended
// by it. A SIGPIPE already pending before the call is left for the caller.
class SigpipeGuard {
public:
    SigpipeGuard() {
        m_wasPending = pending();
        const sigset_t pipe = pipeOnly();
        m_blocked = pthread_sigmask(SIG_BLOCK, &pipe, &m_old) == 0;
    }
    ~SigpipeGuard() {
        if (!m_blocked)
            return;
        if (!m_wasPending && pending()) {
            const sigset_t pipe = pipeOnly();
            const timespec none{0, 0};
            while (sigtimedwait(&pipe, nullptr, &none) == -1 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    static sigset_t pipeOnly() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        return pipe;
    }
    static bool pending() {
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        return sigismember(&pending, SIGPIPE) == 1;
    }

    sigset_t m_old{};
    bool m_blocked = false;
    bool m_wasPending = false;
};

std::string fromCaller(const char* text) {
    return text ? vendaria::cp1251::toUtf8(text) : std::string();
}

// The message in code page 1251. A character without a CP1251 form (only a server's own
// error text could hold one) becomes "?": the message must still reach the caller.
std::string toCaller(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        bool ok = true;
        const char32_t ch = vendaria::cp1251::decodeUtf8(utf8, pos, ok);
        const int byte = ok ? vendaria::cp1251::fromUnicode(ch) : -1;
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

// Copies the message into the caller's buffer: at most size - 1 bytes and the zero.
void putMessage(char* buffer, std::int32_t size, const std::string& utf8) noexcept {
    if (!buffer || size < 1)
        return;
    buffer[0] = '\0';
    try {
        const std::string text = toCaller(utf8);
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    } catch (...) {
        // out of memory: the buffer stays empty-terminated
    }
}

constexpr const char* kFailure = "Грешка : неочаквана грешка в библиотеката за синхронизация";

} // namespace

extern "C" {

__attribute__((visibility("default"))) void InitSyncDLL(const char* databaseAddress, const char* userName,
                                                        const char* password, int32_t /*reserved*/,
                                                        char* message, int32_t messageSize) {
    SigpipeGuard guard;
    putMessage(message, messageSize, "");
    std::string result;
    try {
        vendaria::SetRunningInLibrary(true);
        result = syncState().Init(fromCaller(databaseAddress), fromCaller(userName), fromCaller(password));
    } catch (const std::exception& e) {
        result = std::string("Error: ") + e.what();
    } catch (...) {
        result = kFailure;
    }
    putMessage(message, messageSize, result);
}

__attribute__((visibility("default"))) unsigned char TestDB(void) {
    SigpipeGuard guard;
    try {
        return g_sync && g_sync->TestDB() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

__attribute__((visibility("default"))) void
SyncTaxInfoProc(int32_t taxOrderId, const char* invoiceNumbers, int32_t /*reserved1*/, unsigned char annulled,
                double amount, double vat, double interest, int64_t /*reserved2*/, double invoiceDate,
                int32_t invoiceId, int32_t /*reserved3*/, char* message, int32_t messageSize) {
    SigpipeGuard guard;
    std::string result;
    try {
        if (!g_sync || !g_sync->Initialised()) {
            result = TTaxInfoSync::kNotInitialised;
        } else {
            TTaxInfo info;
            info.TaxOrderId = taxOrderId;
            info.InvoiceNumbers = fromCaller(invoiceNumbers);
            info.Annulled = annulled != 0;
            info.Amount = amount;
            info.Vat = vat;
            info.Interest = interest;
            info.InvoiceDate = invoiceDate;
            info.InvoiceId = invoiceId;
            result = g_sync->SyncTaxInfo(info);
        }
    } catch (const std::exception& e) {
        result = std::string("Грешка : ") + e.what();
    } catch (...) {
        result = kFailure;
    }
    putMessage(message, messageSize, result);
}

__attribute__((visibility("default"))) void FreeSyncDll(void) {
    SigpipeGuard guard;
    try {
        if (g_sync)
            g_sync->Free();
    } catch (...) {
        // closing a lost connection: nothing to report, there is no message argument
    }
}

} // extern "C"

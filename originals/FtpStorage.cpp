/*
 * Stores, measures and fetches files on an FTP or FTPS server through one libcurl handle per
 * storage object. Each transfer begins with Handle::request, which clears the options of the one
 * before and sets the common ones; the method then adds its URL and transfer kind, performs it and
 * turns the result code into an exception or a return value. UploadFile and DownloadFile accept a
 * file only when its size is confirmed, for which they may call RemoteSize. That call reuses the
 * same handle, so results of a transfer must be read before it.
 */
#include "originals/FtpStorage.h"

#include "data/SimpleManager.h"
#include "shell/UserSetting.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace vendaria {

namespace {

// Options that count in seconds get this divided by 1000, here 5; a value below 1000 would become
// 0 there.
constexpr long kTimeoutMs = 5000;
// Name prefix of a variant that DownloadFile prefers: when the server has both "~name" and "name",
// the first is fetched.
constexpr const char* kMark = "~";

void initCurl() {
    // The global set-up must come before the first easy handle. Every storage object asks for it,
    // and the flag lets it run once per process.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The protocol lines go to the status callback; a sent password is never passed on.
struct TDebugTarget {
    // Points at the caller's callback without owning it, so the callback must live until the
    // transfer ends. Null or an empty function means that nobody listens.
    const TFtpStatus* status = nullptr;
};

int debugLines(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* target = static_cast<TDebugTarget*>(user);
    if (!target->status || !*target->status)
        return 0;
    // File contents and TLS bytes arrive through the same callback; only curl's own remarks and
    // the control dialogue go on.
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    // The data has no terminating zero and may hold several lines, so it is copied by its size and
    // split. The split must come before the PASS test, which looks at the start of a line.
    std::istringstream lines(std::string(data, size));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (type == CURLINFO_HEADER_OUT && line.rfind("PASS ", 0) == 0)
            line = "PASS **********";
        (*target->status)(line);
    }
    return 0;
}

// Escapes a path segment by segment, because curl_easy_escape would turn the slashes into "%2F"
// too: "a b/c#1" becomes "a%20b/c%231".
std::string escapePath(CURL* curl, const std::string& path) {
    std::string out;
    std::string segment;
    auto flush = [&] {
        // Besides saving work, this guards the call below: curl takes a length of 0 as a request
        // to measure the string itself.
        if (segment.empty())
            return;
        char* escaped = curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size()));
        out += escaped;
        curl_free(escaped);
        segment.clear();
    };
    for (char c : path) {
        if (c == '/') {
            flush();
            out += '/';
        } else {
            segment += c;
        }
    }
    // The last segment has no slash after it to trigger the flush.
    flush();
    return out;
}

// One request's settings on a handle: credentials, timeouts, transfer mode and TLS.
void configure(CURL* curl, const TStorageSettings& s, bool passive, TDebugTarget& debug, char* errorBuffer) {
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERNAME, s.User.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, s.Password.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, kTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutMs / 1000);
    // A data connection that stalls for the timeout breaks the transfer off.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kTimeoutMs / 1000);
    // "-" selects active mode with the machine's default address; null selects passive mode.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, passive ? nullptr : "-");
    // Binary mode, so that the bytes stored equal the bytes sent and the later size comparisons
    // hold.
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    if (s.Security == static_cast<int>(TFtpSecurity::Explicit))
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (s.Security != static_cast<int>(TFtpSecurity::Plain)) {
        if (s.TrustedKey.empty()) {
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        } else {
            // A self-signed certificate: the pinned public key is the whole trust, and it is
            // still checked on every connection.
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
            curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, s.TrustedKey.c_str());
        }
    }
    // curl calls the debug function only in verbose mode. It keeps the address of debug, which
    // therefore has to outlive the transfer.
    if (debug.status && *debug.status) {
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debugLines);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &debug);
    }
}

std::string errorText(CURLcode code, const char* buffer) {
    // A transfer that curl itself finds short gets the same words as the size checks after an
    // upload or download.
    if (code == CURLE_PARTIAL_FILE)
        return "The size does not match.";
    // curl leaves the buffer empty when it has no details; the general text for the code then
    // stands in.
    std::string text = buffer && *buffer ? buffer : curl_easy_strerror(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string baseUrl(const TStorageSettings& s, const TFtpAddress& address) {
    const bool implicit = s.Security == static_cast<int>(TFtpSecurity::Implicit);
    std::string host = address.Host;
    if (host.find(':') == std::string::npos)
        host += implicit ? ":990" : ":21";
    return std::string(implicit ? "ftps://" : "ftp://") + host;
}

size_t discard(char*, size_t size, size_t count, void*) {
    // Returning less than was offered would make curl break the transfer off as a write error.
    return size * count;
}

} // namespace

TFtpAddress ParseFtpAddress(const std::string& address) {
    std::string text = address;
    // The added slash guarantees that the search below finds one: "host" gives Host "host" and
    // Root "/", and "host/docs" gives Root "/docs/".
    if (text.empty() || text.back() != '/')
        text += '/';
    const size_t slash = text.find('/');
    TFtpAddress result;
    result.Host = text.substr(0, slash);
    result.Root = text.substr(slash);
    return result;
}

// curl holds raw pointers to error and debug between calls, so an instance must stay at its
// address while its handle is in use.
struct TFtpStorage::Handle {
    CURL* curl = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    TDebugTarget debug;
    Handle() : curl(curl_easy_init()) {}
    ~Handle() { curl_easy_cleanup(curl); }
    // A fresh request on the kept connection.
    CURL* request(const TStorageSettings& s, const TFtpStatus& status) {
        // Drops the options but keeps the open connection. Without it, an upload flag, a NOBODY or
        // a pointer to an already freed command list would leak into the next request.
        curl_easy_reset(curl);
        error[0] = '\0';
        debug.status = &status;
        configure(curl, s, s.Passive, debug, error);
        return curl;
    }
};

TFtpStorage::TFtpStorage(const TStorageSettings& settings)
    : m_settings(settings), m_address(ParseFtpAddress(settings.Address)) {
    // Has to precede the Handle, whose constructor already creates an easy handle.
    initCurl();
    m_handle = std::make_unique<Handle>();
    if (!m_handle->curl)
        throw EStorageException("Грешка при свързването. \nlibcurl не може да бъде зареден.");
    SetLocalFolder({});
}

// Defined here because destroying the handle needs the complete Handle type.
TFtpStorage::~TFtpStorage() = default;

std::string TFtpStorage::url(const std::string& path) const {
    // The root is an absolute folder on the server ("%2F" keeps curl from taking it as
    // relative to the login folder).
    std::string relative = m_address.Root + path;
    while (!relative.empty() && relative.front() == '/')
        relative.erase(relative.begin());
    return baseUrl(m_settings, m_address) + "/%2F" + escapePath(m_handle->curl, relative);
}

void TFtpStorage::SetLocalFolder(const std::filesystem::path& folder) {
    if (!folder.empty()) {
        m_localFolder = folder;
        return;
    }
    const char* temp = std::getenv("TEMP");
    // An unset, empty or over 1024 bytes long TEMP falls back to the current folder.
    if (temp && *temp && std::char_traits<char>::length(temp) <= 1024)
        m_localFolder = temp;
    else
        m_localFolder = std::filesystem::current_path();
}

void TFtpStorage::EnsureFolder(const std::string& folder) {
    CURL* curl = m_handle->request(m_settings, m_status);
    // The closing slash tells curl that the last segment is a folder, not a file. An empty folder
    // addresses the root itself.
    const std::string target = url(folder.empty() ? std::string() : folder + "/");
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // curl creates a folder when changing into it fails, then tries the change again, so existing
    // folders pass unchanged.
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    const CURLcode code = curl_easy_perform(curl);
    // These codes mean that no usable session came about and get the connection message; other
    // failures are reported as a folder that could not be created.
    if (code == CURLE_LOGIN_DENIED || code == CURLE_COULDNT_CONNECT || code == CURLE_OPERATION_TIMEDOUT ||
        code == CURLE_SSL_CONNECT_ERROR || code == CURLE_PEER_FAILED_VERIFICATION ||
        code == CURLE_SSL_PINNEDPUBKEYNOTMATCH || code == CURLE_USE_SSL_FAILED)
        throw EStorageException("Грешка при свързването. \n" + errorText(code, m_handle->error));
    if (code != CURLE_OK)
        throw EStorageException("Не може да бъде създадена папка. " + errorText(code, m_handle->error));
}

std::string TFtpStorage::NewFileName() {
    std::string guid = NewGuidText();
    guid.erase(
        std::remove_if(guid.begin(), guid.end(), [](char c) { return c == '{' || c == '}' || c == '-'; }),
        guid.end());
    return guid;
}

// Asks for the size without fetching the contents. False means that the file or its folder is not
// there, or that the server gave no size, and size is then left untouched; any other failure
// throws, so a lost connection is not mistaken for a missing file.
bool TFtpStorage::RemoteSize(const std::string& storedName, long long& size) {
    CURL* curl = m_handle->request(m_settings, m_status);
    const std::string target = url(storedName);
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_FTP_COULDNT_RETR_FILE ||
        code == CURLE_REMOTE_ACCESS_DENIED)
        return false;
    if (code != CURLE_OK)
        throw EStorageException(errorText(code, m_handle->error));
    // curl reports -1 when it does not know the length.
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length < 0)
        return false;
    size = length;
    return true;
}

std::string TFtpStorage::UploadFile(const std::filesystem::path& localPath, const std::string& folder,
                                    const std::string& name) {
    if (m_localFolder.empty())
        SetLocalFolder({});
    std::error_code error;
    if (!std::filesystem::is_regular_file(localPath, error))
        throw EStorageException("Файлът не съществува: \"" + localPath.string() + "\".");
    const std::string fileName = name.empty() ? NewFileName() : name;
    const std::string stored = folder.empty() ? fileName : folder + "/" + fileName;
    try {
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(localPath.c_str(), "rb"), std::fclose);
        if (!file)
            throw EStorageException("Файлът не може да бъде отворен: \"" + localPath.string() + "\".");
        const auto size = static_cast<curl_off_t>(std::filesystem::file_size(localPath));
        CURL* curl = m_handle->request(m_settings, m_status);
        const std::string target = url(stored);
        curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READDATA, file.get());
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, size);
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
        // The old file goes first; that there was none is no error ("*").
        const std::string dele = "*DELE " + fileName;
        // curl sends this command after changing to the target folder, so DELE takes the bare file
        // name and not the path in stored.
        curl_slist* prequote = curl_slist_append(nullptr, dele.c_str());
        curl_easy_setopt(curl, CURLOPT_PREQUOTE, prequote);
        const CURLcode code = curl_easy_perform(curl);
        // curl does not copy the list, so it may be freed only after the transfer; the next
        // request clears the pointer left in the handle.
        curl_slist_free_all(prequote);
        if (code != CURLE_OK)
            throw EStorageException(errorText(code, m_handle->error));
        file.reset();
        long long storedSize = -1;
        // An upload whose size cannot be read back counts as failed, even if the file arrived.
        // storedSize then still holds -1, so a 10-byte file is reported as "(10 / -1)".
        if (!RemoteSize(stored, storedSize) || storedSize != size)
            throw EStorageException("The size does not match. (" + std::to_string(size) + " / " +
                                    std::to_string(storedSize) + ")");
    } catch (const std::exception& e) {
        // Failures from the block above leave with this common prefix; the missing-file check
        // stands before the block, so its message goes out without it.
        throw EStorageException(std::string("Грешка при съхранение на файла. \n") + e.what());
    }
    // The name is relative to the root of the address, the form that RemoteSize and DownloadFile
    // take.
    return stored;
}

std::filesystem::path TFtpStorage::DownloadFile(const std::string& storedName, const std::string& extension) {
    if (m_localFolder.empty())
        SetLocalFolder({});
    std::string name = storedName;
    std::replace(name.begin(), name.end(), '\\', '/');
    const size_t lastSlash = name.rfind('/');
    const std::string last = lastSlash == std::string::npos ? name : name.substr(lastSlash + 1);
    const std::filesystem::path target = m_localFolder / (last + extension);
    std::error_code ignored;
    // The earlier local copy goes before the server is asked, so a failed download cannot leave an
    // old file that looks like the new one.
    std::filesystem::remove(target, ignored);

    // "docs\abc" has become "docs/abc" by now: folder "docs" and file "abc". The names tried are
    // "docs/~abc" and then "docs/abc".
    const size_t slash = name.find('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const auto inFolder = [&](const std::string& n) { return folder.empty() ? n : folder + "/" + n; };

    // The file is written beside the target under a name of its own and takes the target's
    // name only when it is complete.
    std::string pattern = (m_localFolder / (".download-" + last + "-XXXXXX")).string();
    int fd = -1;
    try {
        long long markedSize = 0;
        const std::string source =
            RemoteSize(inFolder(kMark + file), markedSize) ? inFolder(kMark + file) : inFolder(file);
        // mkstemp writes the name it chose into pattern. From here on, fd being non-negative tells
        // the catch block that there is a temporary file to remove.
        fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throw EStorageException("Файлът не може да бъде създаден в: " + m_localFolder.string());
        std::unique_ptr<FILE, int (*)(FILE*)> out(::fdopen(fd, "wb"), std::fclose);
        // Once fdopen succeeds the stream owns the descriptor; only on failure must it be closed
        // by hand.
        if (!out) {
            ::close(fd);
            throw EStorageException("Файлът не може да бъде създаден в: " + m_localFolder.string());
        }
        CURL* curl = m_handle->request(m_settings, m_status);
        const std::string from = url(source);
        curl_easy_setopt(curl, CURLOPT_URL, from.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, out.get());
        const CURLcode code = curl_easy_perform(curl);
        // Read before any call to RemoteSize, which would reset the handle and replace this
        // result.
        curl_off_t serverSize = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &serverSize);
        // Buffered data may fail to reach the disk only now, for example when it is full, so the
        // result is kept. The stream is closed before the file is measured.
        const bool flushed = std::fflush(out.get()) == 0;
        out.reset();
        if (code != CURLE_OK)
            throw EStorageException(errorText(code, m_handle->error));
        if (!flushed)
            throw EStorageException("Файлът не може да бъде записан в: " + m_localFolder.string());
        long long expected = serverSize;
        // A server that gave no size during the transfer is asked once more. If the size stays
        // unknown, the download is refused, since completeness cannot be shown.
        if (expected < 0 && !RemoteSize(source, expected))
            expected = -1;
        if (expected < 0 || static_cast<long long>(std::filesystem::file_size(pattern)) != expected)
            throw EStorageException("The size does not match.");
        // Both names lie in the same folder, so this is a plain rename and the target never
        // appears half written.
        std::filesystem::rename(pattern, target);
    } catch (const std::exception& e) {
        if (fd >= 0)
            std::filesystem::remove(pattern, ignored);
        throw EStorageException(std::string("Грешка при четене на файла. \n") + e.what());
    }
    return target;
}

// Returns false without connecting when address or user is blank or the login is the anonymous
// default. Otherwise it returns true or throws. passive is read as the mode to try first and is
// overwritten only on success, with the mode that worked.
bool TFtpStorage::TestConnection(const std::string& address, const std::string& user,
                                 const std::string& password, int security, const std::string& trustedKey,
                                 bool& passive, const TFtpStatus& status) {
    auto trim = [](std::string s) {
        // For a text of blanks only, the first erase empties it; the second search then gives
        // npos, and npos + 1 wraps to 0, a valid position in an empty string.
        s.erase(0, s.find_first_not_of(" \t"));
        s.erase(s.find_last_not_of(" \t") + 1);
        return s;
    };
    if (trim(address).empty() || trim(user).empty() ||
        (trim(user) == "anonymous" && password == AnonymousFtpPassword()))
        return false;
    initCurl();
    TStorageSettings s;
    s.Address = trim(address);
    s.User = user;
    s.Password = password;
    s.Security = security;
    s.TrustedKey = trustedKey;
    const TFtpAddress parsed = ParseFtpAddress(s.Address);
    const auto log = [&](const std::string& line) {
        if (status)
            status(line);
    };
    const bool implicit = security == static_cast<int>(TFtpSecurity::Implicit);
    std::string host = parsed.Host;
    if (host.find(':') == std::string::npos)
        host += implicit ? ":990" : ":21";
    log(passive ? "Trying ftp passive mode" : "Trying ftp active mode");
    log((implicit ? "SSL Connecting to " : "Connecting to ") + host);

    s.Passive = passive;
    TFtpStorage storage(s);
    storage.SetStatus(status);
    // A file with "test" in it, stored and removed again.
    char path[] = "/tmp/vendaria-ftptest-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        throw EStorageException("Временният файл не може да бъде създаден.");
    const bool written = ::write(fd, "test", 4) == 4;
    ::close(fd);
    // Deletes the local file on every way out, exceptions included. It is set up before the write
    // result is looked at, so a failed write leaves nothing behind either.
    struct Remove {
        const char* p;
        ~Remove() { ::unlink(p); }
    } remove{path};
    if (!written)
        throw EStorageException("Временният файл не може да бъде създаден.");

    // Returns an empty text on success and the error text when the other data mode may still help.
    // Failures that the mode cannot change, such as a refused login, an unreachable host or a TLS
    // error, throw at once and end the test.
    auto tryStore = [&](bool mode) -> std::string {
        // The request takes the mode from the storage's settings, so it is switched there first.
        storage.m_settings.Passive = mode;
        CURL* curl = storage.m_handle->request(storage.m_settings, storage.m_status);
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
        const std::string target = storage.url("_try254_.txt");
        curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READDATA, file.get());
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(4));
        curl_slist* prequote = curl_slist_append(nullptr, "*DELE _try254_.txt");
        curl_easy_setopt(curl, CURLOPT_PREQUOTE, prequote);
        const CURLcode code = curl_easy_perform(curl);
        curl_slist_free_all(prequote);
        if (code == CURLE_OK)
            return {};
        if (code == CURLE_LOGIN_DENIED)
            throw EStorageException(errorText(code, storage.m_handle->error));
        if (code == CURLE_REMOTE_ACCESS_DENIED)
            throw EStorageException("Грешка при смяна на папка!!!");
        if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
            code == CURLE_SSL_CONNECT_ERROR || code == CURLE_PEER_FAILED_VERIFICATION ||
            code == CURLE_SSL_PINNEDPUBKEYNOTMATCH || code == CURLE_USE_SSL_FAILED)
            throw EStorageException("Error connecting to " + parsed.Host + "!\n" +
                                    errorText(code, storage.m_handle->error));
        return errorText(code, storage.m_handle->error);
    };
    std::string failure = tryStore(passive);
    bool mode = passive;
    // Each mode is tried at most once. If both fail, the error of the second attempt is the one
    // reported.
    if (!failure.empty()) {
        mode = !passive;
        log(mode ? "Trying ftp passive mode" : "Trying ftp active mode");
        failure = tryStore(mode);
    }
    if (!failure.empty())
        throw EStorageException(failure);
    // The test file goes again.
    CURL* curl = storage.m_handle->request(storage.m_settings, storage.m_status);
    // An empty path addresses the root folder, so curl changes into it and the command after it
    // can use the bare file name.
    const std::string root = storage.url("");
    curl_easy_setopt(curl, CURLOPT_URL, root.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_slist* quote = curl_slist_append(nullptr, "*DELE _try254_.txt");
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, quote);
    // The result is ignored: the upload has already proved the connection, and a test file left
    // behind does not undo that.
    curl_easy_perform(curl);
    curl_slist_free_all(quote);
    passive = mode;
    return true;
}

void TestOriginalsStorage() {
    const TStorageSettings s = LoadStorageSettings();
    // A local copy, written back to the shared setting only after a successful test; a skipped or
    // failed test leaves the setting alone. The empty callback keeps the test silent.
    bool passive = StoragePassiveMode();
    if (TFtpStorage::TestConnection(s.Address, s.User, s.Password, s.Security, s.TrustedKey, passive, {}))
        StoragePassiveMode() = passive;
}

} // namespace vendaria

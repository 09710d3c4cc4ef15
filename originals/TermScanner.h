#pragma once
// Scanning on the user's own computer when the program runs on a terminal server: the client's
// agent is asked over the virtual channel "TSCS" ("feed" or "flrp" with a terminating zero
// byte) and answers with the file's bytes, optionally "@size@" and the decimal size, and
// "@error@" or "@quit@". The channel itself is an interface (none on this platform unless the
// remote-desktop server provides one).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vendaria {

class ITerminalChannel {
public:
    virtual ~ITerminalChannel() = default;
    virtual bool Open(const std::string& name) = 0;
    virtual bool Write(const std::string& bytes) = 0;
    // Up to max bytes into buffer, waiting at most timeoutMs; 0 when nothing came.
    virtual int Read(char* buffer, int max, int timeoutMs) = 0;
    virtual void Close() = 0;
    virtual std::string LastError() const = 0;
};

// What the scanning needs from the window: messages, a yes/no question, processing window
// messages and waiting a second.
struct TScanUi {
    std::function<void(const std::string&)> Message;
    std::function<bool(const std::string&)> Ask;
    std::function<void()> ProcessEvents;
    std::function<void()> SleepSecond;
};

// The scanning log: one line per call, "dd.mm.yyyy hh:nn:ss.zz  - : message".
class TScanLog {
public:
    explicit TScanLog(std::filesystem::path file) : m_file(std::move(file)) {}
    void Write(const std::string& message) const;
    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
};

class TTermScanner {
public:
    // newFile makes a new exclusive file name with the extension in the work folder.
    TTermScanner(std::unique_ptr<ITerminalChannel> channel,
                 std::function<std::filesystem::path(const std::string&)> newFile, int readWaitSeconds,
                 int warnWait, TScanUi ui, std::shared_ptr<TScanLog> log);
    // The received files (at most one); empty on an error, an abort or a missing channel.
    std::vector<std::filesystem::path> Acquire(bool feeder);

private:
    std::unique_ptr<ITerminalChannel> m_channel;
    std::function<std::filesystem::path(const std::string&)> m_newFile;
    int m_readWait;
    int m_warnWait;
    TScanUi m_ui;
    std::shared_ptr<TScanLog> m_log;
};

} // namespace vendaria

/*
 * Scans through a terminal session's virtual channel: it sends a short command to the agent at the
 * other end and collects the answer into one PDF. The answer is a run of raw chunks mixed with
 * text markers for size, end and error; the chunks go to the file and the markers steer the loop.
 * Acquire() returns that single file, or nothing after an error or when the user gives up, and
 * then removes the partial file. Progress goes to the optional log and questions to the optional
 * UI callbacks.
 */
#include "originals/TermScanner.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace vendaria {

namespace {

constexpr const char* kChannelName = "TSCS";

std::string stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Keeps the part of the second in hundredths: 567 milliseconds past the second gives 56.
    const long hundredths =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
    char text[96];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d.%02ld ", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, hundredths);
    return text;
}

} // namespace

// Opens the file in append mode for each message and closes it on return, so earlier lines are
// already out if the program stops. An empty path turns logging off.
void TScanLog::Write(const std::string& message) const {
    if (m_file.empty())
        return;
    std::ofstream out(m_file, std::ios::app);
    out << stamp() << " - : " << message << "\n";
}

// Takes over the channel, which may be null; Acquire() reports that. The newFile function is
// called without a check and must be set, while the log and each UI callback may be absent.
TTermScanner::TTermScanner(std::unique_ptr<ITerminalChannel> channel,
                           std::function<std::filesystem::path(const std::string&)> newFile,
                           int readWaitSeconds, int warnWait, TScanUi ui, std::shared_ptr<TScanLog> log)
    : m_channel(std::move(channel)), m_newFile(std::move(newFile)), m_readWait(readWaitSeconds),
      m_warnWait(warnWait), m_ui(std::move(ui)), m_log(std::move(log)) {}

std::vector<std::filesystem::path> TTermScanner::Acquire(bool feeder) {
    const auto log = [this](const std::string& text) {
        if (m_log)
            m_log->Write(text);
    };
    const auto message = [this](const std::string& text) {
        if (m_ui.Message)
            m_ui.Message(text);
    };
    if (!m_channel) {
        message("Грешка при зареждане на канала към терминалния клиент.");
        log("There is no terminal channel");
        return {};
    }
    log("WaitWTS (sec) " + std::to_string(m_readWait));
    log("Wait mess (sec) " + std::to_string(m_warnWait));
    log("start scanning");
    const bool opened = m_channel->Open(kChannelName);
    log(std::to_string(opened ? 1 : 0) + " WTSVirtualChannelOpen result.");
    const char* kind = feeder ? "ADF" : "FLAT";
    // The command is four letters and a zero byte, five bytes in all. The zero is added as a
    // separate one-character string because a "\0" literal would append nothing.
    if (m_channel->Write(std::string(feeder ? "feed" : "flrp", 4) + std::string(1, '\0')))
        log(std::string(kind) + " WTSVirtualChannelWrite success");
    else
        log(std::string(kind) + " WTSVirtualChannelWrite problem. \rSystem Error. -> " +
            m_channel->LastError());

    const std::filesystem::path file = m_newFile(".pdf");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Below zero means that no usable size was announced, and the size check at the end is then
    // skipped.
    long long expected = -1;
    long long received = 0;
    bool started = false;
    bool failed = false;
    int count = 0;
    int lastRead = 0;
    // The stream must be closed before the file is removed or handed out; each return below comes
    // after this call.
    const auto finish = [&] {
        out.close();
        m_channel->Close();
        log("WTSVirtualChannelClose");
    };
    char buffer[1024];
    while (lastRead > 0 || count < 100) {
        const int n = m_channel->Read(buffer, sizeof buffer, m_readWait * 1000);
        lastRead = n > 0 ? n : 0;
        log("readed " + std::to_string(lastRead) + " bytes" +
            (n > 0 ? std::string() : " " + m_channel->LastError()));
        if (n > 0) {
            started = true;
            const std::string chunk(buffer, static_cast<size_t>(n));
            // The file's own bytes never go to the log; only the agent's markers do.
            if (chunk.find("@error@") != std::string::npos) {
                log("Error Received");
                message("Грешка при сканиране през терминал сървър.");
                failed = true;
                break;
            }
            if (chunk.find("@quit@") != std::string::npos) {
                log("Quit Received");
                break;
            }
            if (const size_t at = chunk.find("@size@"); at != std::string::npos) {
                try {
                    // The marker is six characters long, so "@size@2500" leaves "2500". The
                    // conversion stops at the first character that is not a digit, and throws when
                    // there is no number or it is too large.
                    expected = std::stoll(chunk.substr(at + 6));
                } catch (const std::exception&) {
                    expected = -1;
                }
                log("Size " + std::to_string(expected));
                continue;
            }
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            // Only bytes written to the file are counted: after a size of 2500, chunks of 1024,
            // 1024 and 452 add up exactly.
            received += n;
            continue;
        }
        // Once something has arrived, an empty read means the end of the transfer, even without a
        // quit marker.
        if (started)
            break;
        if (m_ui.ProcessEvents)
            m_ui.ProcessEvents();
        // With a read wait of 5 and a warning wait of 20, twenty empty reads pass with a pause
        // after each, and the next one asks the user. A warning wait shorter than the read wait
        // asks after the first empty read.
        if (m_warnWait >= m_readWait && count < m_warnWait) {
            ++count;
            if (m_ui.SleepSecond)
                m_ui.SleepSecond();
            continue;
        }
        // Without an Ask callback nobody can agree to wait longer, so this counts as giving up.
        if (!m_ui.Ask ||
            !m_ui.Ask("Сканирането през Terminal Server се забави. Желаете ли да продължите да чакате?")) {
            log("User Aborted");
            finish();
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
            return {};
        }
        // The user chose to wait, so the count of empty reads starts again.
        count = 0;
    }
    out.flush();
    if (!failed && expected >= 0) {
        if (received == expected) {
            log("Image size is OK");
        } else {
            log("Image size is different : Получени данни " + std::to_string(received) + "   " +
                " Големина на данните " + std::to_string(expected));
            // A wrong size only warns; the file is still returned, and the user judges the image.
            message("Грешен размер на получените данни. Проверете цялостта на изображението!");
        }
    }
    finish();
    if (failed) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return {};
    }
    return {file};
}

} // namespace vendaria

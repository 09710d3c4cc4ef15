// Scanning and PDF assembly: the page fitting rule, a scan of three pages from SANE's test
// backend that becomes one three-page PDF with no picture files left, and the terminal channel
// with a fake agent (size right and wrong, an error, a slow agent, an abort).

#include "originals/PdfBuilder.h"
#include "originals/Scanner.h"

#include <QProcess>
#include <QTemporaryDir>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace vendaria;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, so a missing log shows up as a failed search for its expected line.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Looks one level deep and throws if the folder does not exist. The order of the entries is
// unspecified, so comparing the result with another list is only sound while the folder holds at
// most one file.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    return files;
}

TEST(PdfPages, PicturesAreFittedByWholePercentages) {
    struct Case {
        TPictureSize picture, placed;
    } cases[] = {
        {{1240, 1754}, {595, 842}}, // portrait, taller: 842*100/1754 -> 48%, 0.48*1240 -> 595
        {{500, 700}, {500, 700}},   // fits: kept
        {{1754, 1240}, {596, 422}}, // landscape, taller: 596*100/1754 -> 34%, 0.34*1240 -> 422
        {{800, 600}, {596, 444}},   // wider only: 74.5% rounds to even 74, 0.74*600 -> 444
        {{596, 842}, {596, 842}},   // exactly the page
    };
    // In the scaled cases the side that decides gets the page's limit exactly, and the other side
    // is multiplied by the rounded percentage. That is why 800x600 gives 444 and not 447: the
    // height uses 74%, not 74.5%.
    for (const Case& c : cases)
        EXPECT_EQ(FitPicture(c.picture), c.placed) << c.picture.Width << "x" << c.picture.Height;
}

// Runs pdfinfo and takes the number from its "Pages:" line; mid(6) drops the six characters of
// that label. Without such a line, as when the program cannot be started or the file is no PDF,
// the result is -1, which matches no expected count.
int pdfPages(const fs::path& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& line : out.split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own temporary folder
// with the configuration, the settings file, the logs and the work folder in it.
class Scanning : public ::testing::Test {
protected:
    void SetUp() override {
        // SANE's test backend, enabled for this process only.
        const fs::path config = root() / "sane.d";
        fs::create_directories(config);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before SANE can read it.
        std::ofstream(config / "dll.conf") << "test\n";
        // The trailing colon makes SANE search its default folders after this one. Our dll.conf is
        // therefore found first, while configuration files not present here are still found in the
        // usual place.
        qputenv("SANE_CONFIG_DIR", QByteArray::fromStdString(config.string() + ":"));
        fs::create_directories(work());
    }
    fs::path root() const { return dir.path().toStdString(); }
    fs::path work() const { return root() / "work"; }
    // Writes the same ScanSettings.ini on each call, so a second call replaces the settings of the
    // first. Build the scanner from the returned path before calling this again.
    fs::path settings(int driver, const std::string& name = "test:0") {
        const fs::path file = root() / "ScanSettings.ini";
        TScanSettings s;
        s.Driver = driver;
        s.ScannerName = name;
        s.XRes = s.YRes = 50;
        s.JpegQuality = 40;
        s.Save(file);
        return file;
    }
    // Removes the folder and all that is in it when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(Scanning, ThreePagesBecomeOnePdfAndNoPicturesRemain) {
    TScanner scanner(settings(2), work());
    ASSERT_NE(scanner.OpenScanner(), nullptr);
    int pages = 1;
    std::string message;
    // The callback decides whether another page follows. pages starts at 1, so the answers are 2
    // <= 3 yes, 3 <= 3 yes, 4 <= 3 no, which makes three pages.
    const auto files = scanner.Scan(1, message, [&] { return ++pages <= 3; });
    // Must be an ASSERT: the checks below index files[0].
    ASSERT_EQ(files.size(), 1u) << message;
    EXPECT_EQ(files[0].extension(), ".pdf");
    EXPECT_EQ(files[0].parent_path(), work());
    EXPECT_EQ(pdfPages(files[0]), 3);
    // The PDF has to be the sole entry of the work folder, so a page picture left behind fails
    // here. Paths are compared as well, so the scanner must build its names on work() as given.
    EXPECT_EQ(filesIn(work()), files);
    // Files of the work folder are the user's own.
    EXPECT_EQ(fs::status(files[0]).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
}

TEST_F(Scanning, DriversWithoutABackEndOrAMissingScannerGiveNone) {
    // Driver 2 is left out because it is the one that opens a scanner in the test above.
    for (int driver : {0, 1, 3}) {
        TScanner scanner(settings(driver), work());
        EXPECT_EQ(scanner.OpenScanner(), nullptr) << driver;
    }
    // The test backend is still enabled here, so a null result also shows that an unknown name
    // does not fall back to another device.
    TScanner scanner(settings(2, "no such scanner"), work());
    EXPECT_EQ(scanner.OpenScanner(), nullptr);
}

// The agent on the other end of the channel: what each read gets ("" = nothing came).
class FakeChannel : public ITerminalChannel {
public:
    explicit FakeChannel(std::deque<std::string> reads) : m_reads(std::move(reads)) {}
    bool Open(const std::string& name) override {
        opened = name;
        return true;
    }
    bool Write(const std::string& bytes) override {
        written += bytes;
        return true;
    }
    // Hands out one scripted entry per call and ignores the timeout, so the slow cases run without
    // real waiting. An empty entry and an exhausted script both return 0. An entry longer than max
    // loses its tail, because it leaves the queue whole; keep entries shorter than the scanner's
    // buffer.
    int Read(char* buffer, int max, int) override {
        ++readCount;
        if (m_reads.empty())
            return 0;
        std::string next = m_reads.front();
        m_reads.pop_front();
        const int n = std::min<int>(max, static_cast<int>(next.size()));
        std::copy(next.begin(), next.begin() + n, buffer);
        return n;
    }
    void Close() override { closed = true; }
    std::string LastError() const override { return "timeout"; }

    // Written by Open and Write for the test to inspect. Texts from several Write calls are
    // joined, so an extra command would break the comparison.
    std::string opened, written;
    int readCount = 0;
    bool closed = false;

private:
    std::deque<std::string> m_reads;
};

TEST_F(Scanning, TheTerminalAgentIsHeardOut) {
    struct Case {
        const char* name;
        std::deque<std::string> reads;
        // Limits how many empty reads pass before the user is asked. With 30, four empty reads
        // bring no question; with 1, two empty reads bring two.
        int warnWait;
        std::vector<bool> answers; // to "keep waiting?"
        bool result;
        // What the saved file must hold, without the agent's markers: "hello " and "world" make
        // the 11 bytes announced by "@size@11". A wrong size, 99 against 5, still yields a file,
        // but with a message.
        std::string content;
        std::string logged;  // a line the log must have
        std::string message; // the message shown ("" none)
        int asked;
    } cases[] = {
        {"size ok",
         {"@size@11", "hello ", "world", "@quit@"},
         30,
         {},
         true,
         "hello world",
         "Image size is OK",
         "",
         0},
        {"size wrong",
         {"@size@99", "hello", "@quit@"},
         30,
         {},
         true,
         "hello",
         "Image size is different",
         "Грешен размер",
         0},
        {"error",
         {"partial", "@error@"},
         30,
         {},
         false,
         "",
         "Error Received",
         "Грешка при сканиране през терминал сървър.",
         0},
        {"slow, patient", {"", "", "", "", "hello", "@quit@"}, 30, {}, true, "hello", "Quit Received", "", 0},
        {"slow, asked each time",
         {"", "", "hello", "@quit@"},
         1,
         {true, true},
         true,
         "hello",
         "Quit Received",
         "",
         2},
        {"slow, aborted", {"", "", "hello"}, 1, {false}, false, "", "User Aborted", "", 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto channel = std::make_unique<FakeChannel>(c.reads);
        // Taken before the pointer is moved into the scanner. The object itself stays where it is,
        // so the reference is good as long as the scanner keeps the channel.
        FakeChannel& agent = *channel;
        std::vector<std::string> messages;
        int asked = 0;
        TScanUi ui;
        ui.Message = [&](const std::string& m) { messages.push_back(m); };
        // Uses up one answer per question. When none are left it says no without raising the
        // count, so an unexpected question ends the wait and shows up in the result.
        ui.Ask = [&](const std::string&) {
            return asked < static_cast<int>(c.answers.size()) && c.answers[asked++];
        };
        // One log per case, so a line written by an earlier case cannot satisfy the search below.
        // Logs lie outside work() and are not touched by the clean-up there.
        const fs::path log = root() / (std::string("scan-") + c.name + ".log");
        TTermScanner scanner(
            std::move(channel), [this](const std::string& ext) { return MakeScanFileName(work(), ext); }, 2,
            c.warnWait, ui, std::make_shared<TScanLog>(log));
        const auto files = scanner.Acquire(false);
        EXPECT_EQ(agent.opened, "TSCS");
        // The length 5 includes the terminating zero, which is part of the command on the channel.
        // Without the length the string would have four characters and the comparison would fail.
        EXPECT_EQ(agent.written, std::string("flrp", 5));
        EXPECT_TRUE(agent.closed);
        EXPECT_EQ(asked, c.asked);
        // An error or an abort must yield no file, even though "partial" had already arrived in
        // the error case.
        ASSERT_EQ(files.size(), c.result ? 1u : 0u);
        if (c.result) {
            EXPECT_EQ(readFile(files[0]), c.content);
        }
        const std::string text = readFile(log);
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        // The document's bytes never reach the log.
        EXPECT_EQ(text.find("hello"), std::string::npos);
        EXPECT_EQ(text.find("partial"), std::string::npos);
        if (c.message.empty())
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_TRUE(!messages.empty() && messages[0].find(c.message) != std::string::npos);
        // filesIn has finished reading the folder before the first removal, so deleting does not
        // disturb the iteration. The next case starts with an empty work folder.
        for (const fs::path& f : filesIn(work()))
            fs::remove(f);
    }
}

// Acquire(true) sends "feed" where Acquire(false) sends "flrp". The scanner also gets no user
// callbacks and no log here, and the agent announces no size, yet one file must result.
TEST_F(Scanning, TheFeederFlagAsksForFeed) {
    auto channel = std::make_unique<FakeChannel>(std::deque<std::string>{"x", "@quit@"});
    FakeChannel& agent = *channel;
    TTermScanner scanner(
        std::move(channel), [this](const std::string& ext) { return MakeScanFileName(work(), ext); }, 2, 30,
        {}, nullptr);
    EXPECT_EQ(scanner.Acquire(true).size(), 1u);
    EXPECT_EQ(agent.written, std::string("feed", 5));
}

} // namespace

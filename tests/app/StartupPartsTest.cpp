// The pieces of start-up that need no database: version comparison, the command line, the
// private work folder, the colour values.

#include "app/BaseColor.h"
#include "app/CommandLine.h"
#include "app/ProductVersion.h"
#include "app/WorkFolder.h"

#include <QLabel>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vendaria;

TEST(ProductVersion, ComparesWithoutTheLastPartUnlessTheDatabaseGivesAWholeNumber) {
    struct Case {
        const char* program;
        const char* database;
        bool matches;
    } cases[] = {
        {"1.5.64.2", "1.5.64.0", true},   {"1.5.64.2", "1.5.63.2", false}, {"1.5.64.2", "1.5.64", false},
        {"1.5.64.2", " 1.5.64.9 ", true}, {"1.0.0.0", "7", false},         {"7", "7", true},
        {"1.0.A.1", "1.0.a.3", true},     {"1.0.0.0", "", false},          {"1.0.0.0", "1.0.0.0\r\n", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProductVersion::Matches(c.program, c.database), c.matches)
            << c.program << " vs " << c.database;
}

// Two parameters are needed for a silent login: "ivan" alone leaves the name empty, and a third
// one such as "x" changes nothing. The debug word is taken trimmed and in any letter case, but it
// must be the whole parameter, so "debugging" and "-DEBUG" do not count.
TEST(CommandLine, PositionAndValueOnly) {
    struct Case {
        std::vector<std::string> parameters;
        bool silent;
        const char* user;
        const char* password;
        bool debug;
    } cases[] = {
        {{}, false, "", "", false},
        {{"ivan"}, false, "", "", false},
        {{"ivan", "secret"}, true, "ivan", "secret", false},
        {{"ivan", "secret", "x"}, true, "ivan", "secret", false},
        {{" debug "}, false, "", "", true},
        {{"ivan", "secret", "DeBuG"}, true, "ivan", "secret", true},
        {{"debugging"}, false, "", "", false},
        {{"-DEBUG"}, false, "", "", false},
    };
    for (const Case& c : cases) {
        const TCommandLine line = TCommandLine::Parse(c.parameters);
        EXPECT_EQ(line.Silent, c.silent) << c.parameters.size();
        EXPECT_EQ(line.UserName, c.user);
        EXPECT_EQ(line.Password, c.password);
        // back() on an empty vector is undefined, so the first case prints an empty text instead.
        EXPECT_EQ(line.Debug, c.debug) << (c.parameters.empty() ? "" : c.parameters.back());
    }
}

TEST(WorkFolder, IsPrivateAndGoesWithItsContent) {
    std::filesystem::path path;
    {
        TWorkFolder folder;
        folder.Create();
        path = folder.Path();
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        std::filesystem::create_directories(path / "sub");
        std::ofstream(path / "sub" / "doc.docx") << "x";
        // Without write permission on "sub" an ordinary user cannot delete doc.docx in it, so the
        // folder's destructor has to cope with a read-only directory for the last check to hold.
        std::filesystem::permissions(path / "sub",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        TWorkFolder other;
        other.Create();
        EXPECT_NE(other.Path(), path) << "each run has its own folder";
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(WorkFolder, ACreationFailureSaysSo) {
    TWorkFolder folder;
    try {
        folder.Create("/nonexistent/vendaria");
        FAIL();
    } catch (const std::exception& e) {
        // rfind with position 0 finds the text only at the very start, so the reason that follows
        // the line break may vary.
        EXPECT_EQ(std::string(e.what()).rfind("Грешка при създаване на папка за временни файлове!!!\r\n", 0),
                  0u);
    }
}

// The first colour has equal red and blue (192), so it would pass with the two swapped. The second
// one settles the order: red A6, green CA and blue F0 give 0xF0CAA6, with blue in the highest
// byte.
TEST(BaseColor, StoredValuesAreBlueGreenRed) {
    const QColor c = ColorFromValue(kDefaultBaseColor);
    EXPECT_EQ(c, QColor(192, 220, 192));
    EXPECT_EQ(ValueFromColor(QColor(0xA6, 0xCA, 0xF0)), 0xF0CAA6);
}

TEST(BaseColor, LabelsKeepContrastWithAnyColour) {
    struct Case {
        QColor base;
        QColor text;
    } cases[] = {{QColor(192, 220, 192), Qt::black},
                 {QColor(0, 0, 128), Qt::white},
                 {QColor(40, 40, 40), Qt::white},
                 {QColor(255, 255, 0), Qt::black}};
    for (const Case& c : cases) {
        QWidget form;
        auto* label = new QLabel(QStringLiteral("Номер:"), &form);
        ApplyBaseColor(&form, ValueFromColor(c.base));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.text) << c.base.name().toStdString();
        UnhookBaseColor();
    }
}

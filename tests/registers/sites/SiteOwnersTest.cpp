// The owner list of a site in memory: which rows a save would delete, insert or keep after the
// owner chooser's notices; and the long-text editor's limit.

#include "registers/sites/SiteOwners.h"

#include "controls/TextEditDialog.h"
#include "registers/sites/SiteStore.h"
#include "tests/registers/sites/ModalAnswer.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vendaria;

namespace {

TSiteOwners::Row saved(int id, int owner) {
    TSiteOwners::Row row;
    row.id = id;
    row.objectId = 7;
    row.ownerId = owner;
    return row;
}

// (id, owner, erased) of every row.
std::vector<std::tuple<int, int, bool>> rows(const TSiteOwners& owners) {
    std::vector<std::tuple<int, int, bool>> result;
    for (const auto& row : owners.Rows())
        result.emplace_back(row.id, row.ownerId, row.erased);
    return result;
}

} // namespace

TEST(SiteOwners, ChooserNoticesMarkSavedRowsAndDropUnsavedOnes) {
    TSiteOwners owners;
    owners.SetRows({saved(11, 1), saved(12, 2)});
    owners.Removed(1);   // saved: marked for deletion
    owners.Chosen(3, 7); // new row, key 0
    owners.Chosen(4, 7);
    owners.Removed(4);   // never saved: simply goes
    owners.Chosen(2, 7); // already there: nothing new
    using R = std::tuple<int, int, bool>;
    EXPECT_EQ(rows(owners), (std::vector<R>{R{11, 1, true}, R{12, 2, false}, R{0, 3, false}}));
    EXPECT_EQ(owners.Owners(), (std::vector<int>{2, 3}));

    owners.Chosen(1, 7); // chosen again before saving: kept, not re-inserted
    EXPECT_EQ(rows(owners), (std::vector<R>{R{11, 1, false}, R{12, 2, false}, R{0, 3, false}}));

    owners.Cleared();
    EXPECT_EQ(rows(owners), (std::vector<R>{R{11, 1, true}, R{12, 2, true}}));
    EXPECT_TRUE(owners.Owners().empty());
}

TEST(SiteStore, AreaIsReadWithCommaOrStopAndBlanksIgnored) {
    const struct {
        const char* typed;
        std::optional<double> area;
    } cases[] = {{"12,5", 12.5},          {"12.5", 12.5},
                 {" 1 234,75 ", 1234.75}, {"40", 40.0},
                 {"", std::nullopt},      {"дванадесет", std::nullopt},
                 {"12,5м2", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(TSiteStore::ParseArea(c.typed), c.area) << c.typed;
}

TEST(TextEditDialog, KeepsTheLimitAndGivesBackTheTextOnCancel) {
    TfrmTextEdit window(nullptr, QString(10, QLatin1Char('a')), 12, false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Редакция"));
    window.Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.Memo(), QStringLiteral("bcdef"));
    EXPECT_EQ(window.Text(), QStringLiteral("aaaaaaaaaabc"));

    TfrmTextEdit unlimited(nullptr, QString(300, QLatin1Char('x')), 0, false);
    EXPECT_EQ(unlimited.Text().size(), 300);
    TfrmTextEdit cut(nullptr, QString(300, QLatin1Char('x')), 240, false);
    EXPECT_EQ(cut.Text().size(), 240);

    // Opened modally: "ОК" gives the edited text, "Отказ" the text it was given.
    test::AnswerModal<TfrmTextEdit>([](TfrmTextEdit* w) {
        w->Memo()->setPlainText(QStringLiteral("нов текст"));
        w->OkButton()->click();
    });
    EXPECT_EQ(EditLongText(nullptr, QStringLiteral("стар"), 240), QStringLiteral("нов текст"));
    test::AnswerModal<TfrmTextEdit>([](TfrmTextEdit* w) {
        w->Memo()->setPlainText(QStringLiteral("нов текст"));
        w->CancelButton()->click();
    });
    EXPECT_EQ(EditLongText(nullptr, QStringLiteral("стар"), 240), QStringLiteral("стар"));
}

TEST(SiteStore, TypedValuesAreBoundNotWrittenIntoStatements) {
    TSimilarSiteCriteria similar;
    similar.Kind = 3;
    similar.StreetNumber = "5\"; delete from OBJECTS; --";
    similar.Block = "бл. 2";
    similar.Name = "Алфа' or 1=1";
    TSiteSearchCriteria search;
    search.Name = {"Алфа' or 1=1", scContaining};
    search.Owner = {"Бета\"", scEqual};
    search.City = 2;
    for (int dialect : {1, 2}) {
        for (const TSiteStatement& s :
             {TSiteStore::SimilarStatement(similar, dialect), TSiteStore::SearchStatement(search, dialect)}) {
            for (const char* typed : {"delete", "АЛФА", "БЕТА", "БЛ2", "or 1=1"})
                EXPECT_EQ(s.sql.find(typed), std::string::npos) << typed << " in " << s.sql;
            EXPECT_FALSE(s.params.params.empty());
        }
    }
    // No criterion at all: the search has no where clause; the similar check keeps its own.
    EXPECT_EQ(TSiteStore::SearchStatement({}, 1).sql.find("where (1=1)"), std::string::npos);
    EXPECT_TRUE(TSiteStore::SearchStatement({}, 1).params.params.empty());
}

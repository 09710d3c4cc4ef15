/*
 * Reads and writes templates in BLANKS by way of temporary files. LoadTemplate copies the stored
 * content to a file, opens it, and for a legacy document also writes the converted form back
 * through StoreTemplateContent. That function puts content, history and log entry into one
 * transaction, so merely loading a template can change the database.
 */
#include "search/blanks/TemplateStore.h"

#include "controls/QtText.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "search/blanks/DocumentFiles.h"
#include "search/docx/LegacyDocument.h"
#include "shell/ActionLog.h"
#include "shell/HistoryDb.h"
#include "shell/MainDataModule.h"

#include <QComboBox>

namespace vendaria {

namespace {

constexpr int kActionTemplateChanged = 1702;

} // namespace

std::vector<TTemplateItem> TemplatesOfKind(int kind) {
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.ParamByName("B_TYPE").SetAsInteger(kind);
    // B_ID as second key gives templates with equal names a fixed order.
    q.Execute("select B_ID, B_NAME from BLANKS where B_TYPE = :B_TYPE order by B_NAME, B_ID", true);
    std::vector<TTemplateItem> items;
    for (; !q.Eof(); q.Next())
        items.push_back({static_cast<int>(q.Fields(0).AsInteger()), ToQString(q.Fields(1).AsString())});
    return items;
}

void FillTemplateCombo(QComboBox& combo, int kind) {
    combo.clear();
    for (const TTemplateItem& item : TemplatesOfKind(kind))
        combo.addItem(item.name, item.id);
}

std::string TemplateName(int templateId) {
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    q.ParamByName("B_ID").SetAsInteger(templateId);
    q.Execute("select B_NAME from BLANKS where B_ID = :B_ID", true);
    return q.Eof() ? std::string() : q.Fields(0).AsString();
}

TDocxTemplate LoadTemplate(int templateId) {
    // The file is removed on every way out, exceptions included, so the returned template must not
    // need it any more.
    TTemporaryFile file(NewDocumentFile(".docx"));
    if (!TdmMain::LoadBlank(file.Path(), templateId))
        throw Exception("Шаблонът няма съдържание! Заредете файл в него от \"Бланки - редакция\".");
    if (!IsLegacyDocument(file.Path()))
        return TDocxTemplate::Open(file.Path());
    // Converted once: the converted document replaces the stored one.
    const std::filesystem::path converted = ConvertLegacyDocument(file.Path());
    // Opened before storing: a converted document that cannot be read throws here and leaves the
    // stored original untouched.
    TDocxTemplate result = TDocxTemplate::Open(converted);
    try {
        StoreTemplateContent(templateId, converted);
    } catch (...) {
        std::error_code ignored;
        // The whole parent folder is deleted, so ConvertLegacyDocument must place its result in a
        // folder holding nothing else worth keeping.
        std::filesystem::remove_all(converted.parent_path(), ignored);
        throw;
    }
    std::error_code ignored;
    std::filesystem::remove_all(converted.parent_path(), ignored);
    return result;
}

void StoreTemplateContent(int templateId, const std::filesystem::path& file) {
    TSimpleManager& manager = RequireSharedManager();
    const std::string name = TemplateName(templateId);
    RunInTransaction(manager.Database(), [&] {
        // One group number goes to both the history record and the log entry, which ties them
        // together.
        const int group =
            static_cast<int>(manager.Query("default").NextSequenceValue("GEN_HISTORY_GROUP", 1));
        // Throwing inside the lambda abandons the transaction before any history or log entry is
        // written.
        if (!TdmMain::SaveBlank(file, templateId))
            throw Exception("Шаблонът не е намерен в базата данни!");
        THistoryDb::SaveRecord("BLANKS", "B_ID", templateId, htChanged, group);
        LogActionText(templateId, 0, group, name, "", kActionTemplateChanged);
    });
}

} // namespace vendaria

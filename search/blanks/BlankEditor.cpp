/*
 * Lets the user edit a stored template in a desktop program. EditBlank writes the template to a
 * new file, opens it, waits in the field dialog or the replacement runner, converts a legacy
 * document, checks the result and stores it. The file is removed on each way out unless
 * conversion, check or storing fails; keepFile is then set, so the user's work survives.
 */
#include "search/blanks/BlankEditor.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "search/blanks/BlankFieldDesc.h"
#include "search/blanks/DocumentFiles.h"
#include "search/blanks/TemplateStore.h"
#include "search/blanks/TfrmWrdFieldDlg.h"
#include "search/docx/DocxPackage.h"
#include "search/docx/LegacyDocument.h"
#include "shell/MainDataModule.h"

namespace vendaria {

namespace {

TFieldDialogRunner& runner() {
    static TFieldDialogRunner r;
    return r;
}

// Whether the file is a Word package with a document body.
bool isWordPackage(const std::filesystem::path& file) {
    // A file that cannot be opened as a package counts as "no", so the caller has one answer to
    // handle.
    try {
        return TDocxPackage::Open(file).HasPart(TDocxPackage::kDocument);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void SetFieldDialogRunner(TFieldDialogRunner r) {
    runner() = std::move(r);
}

bool EditBlank(QWidget* parent, int templateId, int kind) {
    const std::filesystem::path file = NewDocumentFile(".docx");
    bool keepFile = false;
    // Holds references, so it sees keepFile as it stands when the function is left. With the
    // error_code form of remove, a file that cannot be deleted does not throw out of the
    // destructor.
    struct Cleanup {
        const std::filesystem::path& file;
        bool& keep;
        ~Cleanup() {
            std::error_code ignored;
            if (!keep)
                std::filesystem::remove(file, ignored);
        }
    } cleanup{file, keepFile};

    if (!TdmMain::LoadBlank(file, templateId))
        TDocxPackage::CreateDocument().Save(file);
    if (!OpenDocumentFile(file)) {
        Prompt().Error(QStringLiteral("Шаблонът не може да бъде отворен за редакция!"));
        return false;
    }
    TfrmWrdFieldDlg dialog(TBlankFieldDesc::CurrentDescriptions(kind), parent);
    const bool keep = runner() ? runner()(dialog, file) : dialog.exec() == QDialog::Accepted;
    if (!keep)
        return false;

    std::filesystem::path stored = file;
    std::filesystem::path convertedFolder;
    try {
        if (IsLegacyDocument(file)) {
            stored = ConvertLegacyDocument(file);
            // The whole folder is deleted at the end, so the converter has to put its result in a
            // folder of its own.
            convertedFolder = stored.parent_path();
        }
    } catch (const std::exception& e) {
        keepFile = true;
        Prompt().Error(ToQString(e.what()) + QStringLiteral("\r\nФайлът е запазен: ") +
                       QString::fromStdString(file.string()));
        return false;
    }
    bool saved = false;
    // From here on failures no longer return early, because the converted folder still has to be
    // removed below.
    if (!isWordPackage(stored)) {
        keepFile = true;
        Prompt().Error(QStringLiteral("Редактираният файл не е документ на Word (.docx) и шаблонът не е "
                                      "променен!\r\nФайлът е запазен: ") +
                       QString::fromStdString(file.string()));
    } else {
        try {
            StoreTemplateContent(templateId, stored);
            saved = true;
        } catch (const std::exception& e) {
            // The work is not lost: the file stays and is opened for the user.
            keepFile = true;
            Prompt().Error(QStringLiteral("Грешка при запис в базата данни!\r\n") + ToQString(e.what()));
            OpenDocumentFile(file);
        }
    }
    if (!convertedFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(convertedFolder, ignored);
    }
    return saved;
}

} // namespace vendaria

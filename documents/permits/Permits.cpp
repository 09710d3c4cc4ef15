#include "documents/permits/Permits.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "documents/TfrmQuickMenu.h"
#include "documents/TfrmRegister.h"
#include "documents/permits/TfrmeLicence.h"
#include "documents/permits/TfrmeSrchLicence.h"
#include "shell/UserRights.h"

namespace vendaria {

TRegisterDescription PermitsDescription() {
    TRegisterDescription d;
    d.objectName = QStringLiteral("frmLicence");
    d.caption = QStringLiteral("РАЗРЕШИТЕЛНИ");
    d.table = "LICENSES";
    d.keyColumn = "L_ID";
    d.dateColumn = "L_DATASTART";
    d.payType = 1;
    d.templateKind = 0;
    d.viewLevel = 9;
    d.viewAction = 1307;
    d.firstAction = 1301;
    d.lastAction = 1307;
    d.stoppedBox = QStringLiteral("Прекратени");
    d.batchCaption = QStringLiteral("Документи");
    d.addCaption = QStringLiteral("Дoбавяне"); // the second letter is a Latin o, as the clerks know it
    d.addButtonHint = QStringLiteral("Изчиства формата след добавяне на разрешителното");
    d.newPlusHint = QStringLiteral("Копира и информацията за разрешение");
    d.columnSetCode = 6;
    d.columns = {{"L_NO", QStringLiteral("№"), 70},
                 {"L_DATASTART", QStringLiteral("Дата от"), 95},
                 {"L_DATAEND", QStringLiteral("Дата до"), 95},
                 {"LT_TEXT", QStringLiteral("Тип"), 170},
                 {"DEALER_NAME", QStringLiteral("Търговец"), 160},
                 {"DEALER_BULSTAT", QStringLiteral("Булстат/ЕГН"), 90},
                 {"O_NAME", QStringLiteral("Обект"), 140},
                 {"OBJECTCITY_TEXT", QStringLiteral("Нас. място"), 90},
                 {"OBJECTUL_TEXT", QStringLiteral("Улица"), 150},
                 {"O_ULNOM", QStringLiteral("№"), 40},
                 {"L_TOM", QStringLiteral("Том"), 50},
                 {"L_STR", QStringLiteral("Стр."), 40},
                 {"L_DELONUM", QStringLiteral("Деловодство №"), 90},
                 {"L_DTBREAK", QStringLiteral("Прекратено на"), 105},
                 {"L_COMENT", QStringLiteral("Коментар"), 160}};
    return d;
}

TfrmRegister* CreatePermitsWindow(QWidget* parent) {
    return new TfrmRegister(
        PermitsDescription(), [](QWidget* p) { return new TfrmeLicence(p); }, new TfrmeSrchLicence, parent);
}

namespace {

int runPermits(QWidget* parent, const std::function<void(TfrmRegister&)>& init) {
    try {
        CheckRight(9, 1307);
    } catch (const EPrivilege& e) {
        Prompt().Error(ToQString(e.what()));
        return 0;
    }
    std::unique_ptr<TfrmRegister> window(CreatePermitsWindow(parent));
    init(*window);
    window->exec();
    return window->ViewedKey();
}

} // namespace

int OpenPermits(QWidget* parent, int key) {
    return runPermits(parent, [key](TfrmRegister& w) { w.Init(key); });
}

int OpenPermitsFilled(QWidget* parent, int notice, int site, int holder) {
    return runPermits(parent, [=](TfrmRegister& w) {
        w.Init(0);
        w.FillNew(notice, site, holder);
    });
}

void RegisterPermits() {
    TRegisterWindows::SetOpener(qrPermits, [](QWidget* parent, int notice, int site, int holder) {
        OpenPermitsFilled(parent, notice, site, holder);
    });
}

} // namespace vendaria

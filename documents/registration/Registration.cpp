/*
 * Describes the registrations of table ROOMREG to the shared register code, with their
 * certificate, capacity and beds. RegistrationDocuments holds the storage side in one static
 * object; RegistrationDescription adds the window's texts, columns, factories and fee defaults;
 * the last two functions pass a fresh description on, one to get a window back and one to open the
 * register. Since no date or end column is named, a new fee request takes its period from
 * paymentDefaults.
 */
#include "documents/registration/Registration.h"

#include "documents/RegisterOpener.h"
#include "documents/TfrmRegister.h"
#include "documents/registration/TfrmeRegistration.h"
#include "documents/registration/TfrmeSrchRoomReg.h"
#include "shell/HistoryDb.h"

#include <QDate>

namespace vendaria {

const TDocumentDescription& RegistrationDocuments() {
    // Members not assigned here keep the defaults of TDocumentDescription, among them the date,
    // end date, termination and erased columns. Code that builds SQL from this description must
    // expect them to be unset.
    static const TDocumentDescription kind = [] {
        TDocumentDescription k;
        k.table = "ROOMREG";
        k.keyColumn = "RR_ID";
        k.keyGenerator = "GEN_ROOMREG_ID";
        // The certificate number takes the kind's counter; its date, like the other three
        // dates, is the frame's own and may stay empty.
        k.numberColumn = "RR_CERTNUM";
        k.typeColumn = "RR_TYPE";
        k.typeList = "ROOMREG_TYPE";
        k.typeCounterColumn = "RRT_NUMKIND";
        k.typeKeyColumn = "RRT_ID";
        k.typeTextColumn = "RRT_TEXT";
        k.holderColumn = "RR_DEALER";
        k.siteColumn = "RR_OBJECT";
        // The notice (RR_NOTICE) is held by the frame's notice-link frame. Registrations are
        // neither terminated (the termination number and date are plain data), refused nor
        // deleted.
        k.payType = 7;
        k.templateKind = 6;
        // The codes go by position. The zeros keep the fourth to sixth places, where permits have
        // 1304 to 1306; without them 2104 would move from the seventh place to the fourth.
        k.actions = {2101, 2102, 2103, 0, 0, 0, 2104};
        k.levels = {9, 8, 8, 6};
        k.texts.typeMissing = "Изберете тип!";
        k.texts.notFound = "Регистрацията не е намерена!";
        // Captures nothing, so it can be called whenever a document is saved, with no window
        // needed.
        k.saveHistory = [](std::int64_t key, int type, int group) {
            THistoryDb::SaveRoomReg(key, type, group);
        };
        return k;
    }();
    return kind;
}

TRegisterDescription RegistrationDescription() {
    TRegisterDescription d;
    d.kind = RegistrationDocuments();
    d.objectName = QStringLiteral("frmRegistration");
    d.caption = QStringLiteral("Регистрация");
    // Empties the default caption, as a registration has no deleted state to show; the permits
    // window leaves this default in place.
    d.deletedBox.clear();
    d.addCaption = QStringLiteral("Добавяне");
    d.addButtonHint =
        QStringLiteral("Добавя уведомлението в базата данни и изчиства формата за въвеждане на ново");
    d.newPlusHint = QStringLiteral("Копира и информацията за регистрацията");
    d.columnSetCode = 13;
    d.sortColumn = "RR_CERTNUM";
    // Three columns are headed just "от": RR_CERTDATE, RR_REGDATE and RR_STOPDATE. Each is
    // understood from the number column before it, so a number and its date have to stay side by
    // side.
    d.columns = {{"RR_CERTNUM", QStringLiteral("Удостоверение №"), 90},
                 {"RR_CERTDATE", QStringLiteral("от"), 95},
                 {"RRT_TEXT", QStringLiteral("Тип"), 150},
                 {"DEALER_NAME", QStringLiteral("Заявител"), 160},
                 {"DEALER_BULSTAT", QStringLiteral("Булстат/ЕГН"), 90},
                 {"MANAGER_NAME", QStringLiteral("Представител"), 140},
                 {"O_NAME", QStringLiteral("Обект"), 140},
                 {"OBJECTCITY_TEXT", QStringLiteral("Нас. място"), 90},
                 {"OBJECTUL_TEXT", QStringLiteral("Улица"), 150},
                 {"O_ULNOM", QStringLiteral("№"), 40},
                 {"RR_REGNUM", QStringLiteral("Регистрация №"), 90},
                 {"RR_REGDATE", QStringLiteral("от"), 95},
                 {"RR_CAPACITY", QStringLiteral("Капацитет"), 70},
                 {"RR_BEDS", QStringLiteral("Брой легла"), 70},
                 {"RR_SEASON", QStringLiteral("Сезонност"), 90},
                 {"RR_STOPNUM", QStringLiteral("Прекратяване №"), 90},
                 {"RR_STOPDATE", QStringLiteral("от"), 95}};
    // The frames are made only when these are called, so building a description creates no
    // widgets.
    d.makeFrame = [](QWidget* parent) { return new TfrmeRegistration(parent); };
    d.makeCriteria = [] { return new TfrmeSrchRoomReg; };
    // A new request is dated today; a registration is never closed to fees.
    d.paymentDefaults = [](const TfrmeDocument&, TPaymentDocument& document) {
        // Read when a request is made, not when the description is built, so a window left open
        // past midnight gives the new day. One reading serves both ends, which makes the period
        // exactly one day long.
        const QDate today = QDate::currentDate();
        document.PeriodStart = document.PeriodEnd = Date::fromYmd(today.year(), today.month(), today.day());
        document.ReadOnly = false;
    };
    return d;
}

TfrmRegister* CreateRegistrationWindow(QWidget* parent) {
    return CreateRegisterWindow(RegistrationDescription(), parent);
}

// Returns nothing, so a caller that needs the window itself uses CreateRegistrationWindow.
void OpenRegistrations(QWidget* parent) {
    OpenRegister(RegistrationDescription(), parent);
}

} // namespace vendaria

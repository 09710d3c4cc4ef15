/*
 * Describes temporary permits to the shared document and register code, and creates permits for a
 * new period from search results. TermPermDocuments holds the table, columns, rights and messages;
 * TermPermDescription adds the window's captions, grid columns and factories, and
 * CreateTermPermWindow builds the window from it. The result action runs NewPeriodFromResults,
 * which turns the result rows into sources for CreateForNewPeriod. That step finds its columns by
 * name, so it depends on the result fields listed in the description.
 */
#include "documents/termperm/TermPerm.h"

#include "controls/DBHintGrid.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "documents/RegisterOpener.h"
#include "documents/TfrmQuickMenu.h"
#include "documents/TfrmRegister.h"
#include "documents/termperm/NewPeriod.h"
#include "documents/termperm/TfrmeSrchTermPerm.h"
#include "documents/termperm/TfrmeTermPerm.h"
#include "shell/HistoryDb.h"
#include "shell/UserRights.h"

namespace vendaria {

const TDocumentDescription& TermPermDocuments() {
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference.
    static const TDocumentDescription kind = [] {
        TDocumentDescription k;
        k.table = "TERMPERM";
        k.keyColumn = "TP_ID";
        k.keyGenerator = "SET_TPID_GEN";
        k.numberColumn = "TP_NOMTXT";
        k.dateColumn = "TP_DTSTART";
        k.endDateColumn = "TP_DTSTOP";
        k.typeColumn = "TP_TYPE";
        k.typeList = "TP_KL";
        k.typeCounterColumn = "TK_NUMKIND";
        k.typeKeyColumn = "TK_ID";
        k.typeTextColumn = "TK_TEXT";
        k.holderColumn = "TP_FID";
        k.siteColumn = {}; // a permit names its place in words
        k.noticeColumn = "TP_NOTICE";
        k.breakDateColumn = "TP_BREAKDATE";
        k.breakReasonColumn = "TP_BREAKREASON";
        k.erasedColumn = "TP_ERASED";
        k.rejectedColumn = "TP_REJECTED";
        // The search treats such permits alike: coalesce(tp_notice, 0) reads a null notice as 0
        // and then takes the notice details from the permit's own columns.
        k.noticeNoneIsZero = true;
        k.terminatedEditable = true;
        // The search shape of temporary permits carries the same pay type; change both together.
        k.payType = 2;
        k.templateKind = 1;
        // The numbers here and in the levels are assigned by position, so reordering the fields of
        // these structures would change their meaning without a compile error. The group creation
        // uses the added action and the save level.
        k.actions = {1401, 1402, 1403, 1406, 1407, 1405, 1408};
        k.levels = {9, 8, 8, 6, 6};
        k.texts.changeDeleted = "Не може да променяте изтрито временно разрешение!!!";
        k.texts.changeTerminated = "Не може да променяте прекратено временно разрешение!!!";
        k.texts.typeMissing = "Изберете тип на вр. разрешение";
        k.texts.notFound = "Временното разрешение не е намерено!";
        k.texts.changeRejected =
            "Временното разрешение не може да бъде променяно\nслед като е попълнено полето за отказ";
        // Serves changes made through the shared document code. The group creation writes its
        // history with its own prepared statement instead.
        k.saveHistory = [](std::int64_t key, int type, int group) {
            THistoryDb::SaveTermPerm(key, type, group);
        };
        return k;
    }();
    return kind;
}

TRegisterDescription TermPermDescription() {
    TRegisterDescription d;
    d.kind = TermPermDocuments();
    d.objectName = QStringLiteral("frmTermPerm");
    d.caption = QStringLiteral("ВРЕМЕННИ РАЗРЕШЕНИЯ");
    d.quickRegister = qrTempPermits;
    d.stoppedBox = QStringLiteral("Отказани");
    d.batchCaption = QStringLiteral("Вр. разрешение");
    d.addCaption = QStringLiteral("Добавяне");
    d.addButtonHint = QStringLiteral("Изчиства формата след добавяне на временно разрешение");
    d.newPlusHint = QStringLiteral("Копира и информацията за временното разрешение");
    // Must equal the column set code in the search shape.
    d.columnSetCode = 4;
    // The names are those of the search's result columns, not only of TERMPERM: TK_TEXT, for one,
    // comes from the joined list of types.
    d.columns = {{"TP_NOMTXT", QStringLiteral("Разр №"), 70},
                 {"TP_DTSTART", QStringLiteral("Важи от"), 95},
                 {"TP_DTSTOP", QStringLiteral("до"), 95},
                 {"TK_TEXT", QStringLiteral("Тип"), 150},
                 {"DEALER_NAME", QStringLiteral("Търговец"), 160},
                 {"DEALER_BULSTAT", QStringLiteral("Булстат/ЕГН"), 90},
                 {"TPMANAGER_NAME", QStringLiteral("Извършващ дейността"), 160},
                 {"TP_PLACE", QStringLiteral("Място"), 160},
                 {"TP_STOCK", QStringLiteral("Стока"), 120},
                 {"TP_AREA", QStringLiteral("Площ"), 60},
                 {"TP_DELONUM", QStringLiteral("Деловодство №"), 90},
                 {"TP_BREAKDATE", QStringLiteral("Прекратено на"), 105},
                 {"TP_COMMENT", QStringLiteral("Коментар"), 160}};
    // The cast in the payment defaults below relies on this exact frame type; a different frame
    // here needs a different cast there.
    d.makeFrame = [](QWidget* parent) -> TfrmeDocument* { return new TfrmeTermPerm(parent); };
    // A new request covers the permit's term at its price per day or month; a deleted permit's
    // fees are only shown.
    d.paymentDefaults = [](const TfrmeDocument& frame, TPaymentDocument& document) {
        const auto& permit = static_cast<const TfrmeTermPerm&>(frame);
        document.PeriodStart = FromQDate(permit.dtpTPStart->Date());
        document.PeriodEnd = FromQDate(permit.dtpTPStop->Date());
        document.Amount = permit.PricePerUnit();
        document.ReadOnly = permit.Deleted();
    };
    d.makeCriteria = []() -> TfrmeSrchRegister* { return new TfrmeSrchTermPerm; };
    d.resultActions = {{QStringLiteral("Нови ВР"), QStringLiteral("bbNewTermPerm"),
                        QStringLiteral("Групово генериране на временни разрешения\r\nпосредством "
                                       "резултатите от справката."),
                        [](TfrmRegister& w) { NewPeriodFromResults(w); }}};
    // What "Нови ВР" copies from each result row.
    d.resultFields = NewPeriodColumns();
    // The key is not copied into the new permit, so it is not among NewPeriodColumns, but each
    // source needs it for the log. Without it the lookup in NewPeriodFromResults would raise.
    d.resultFields.push_back("TP_ID");
    return d;
}

TfrmRegister* CreateTermPermWindow(QWidget* parent) {
    return CreateRegisterWindow(TermPermDescription(), parent);
}

bool NewPeriodFromResults(TfrmRegister& window) {
    TSimpleMemData& results = window.Results();
    if (results.RecordCount() == 0)
        return false;
    const TDocumentDescription& kind = TermPermDocuments();
    // Checked before the period is asked for, so that a user without the right is stopped at once.
    // CreateForNewPeriod checks again inside its transaction.
    CheckRight(kind.levels.save, kind.actions.added);
    QDate from, to;
    if (!Prompt().PeriodBox(QStringLiteral("Временни разрешения"), QStringLiteral("От"), QStringLiteral("До"),
                            from, to))
        return false;
    // Both ends may be the same day: 5 March to 5 March is a period of one day, while 5 March to 4
    // March is refused.
    if (!from.isValid() || !to.isValid() || to < from) {
        Prompt().Warning(QStringLiteral("Невалиден период!"));
        return false;
    }
    // The positions are looked up once, before the rows are read. They follow the order of
    // NewPeriodColumns, which CreateForNewPeriod expects in each source's values.
    std::vector<int> fields;
    for (const std::string& column : NewPeriodColumns())
        fields.push_back(results.FieldIndexOrThrow(column));
    const int keyField = results.FieldIndexOrThrow("TP_ID");
    std::vector<TNewPeriodSource> sources;
    sources.reserve(static_cast<std::size_t>(results.RecordCount()));
    for (int i = 0; i < results.RecordCount(); ++i) {
        // Turns a position in the view into the row of the data, so the copies are made in the
        // order the user sees. Of two equal rows, the upper one is copied and the lower one
        // skipped.
        const int row = results.ViewRow(i);
        TNewPeriodSource s;
        s.key = static_cast<int>(results.Int(row, keyField));
        for (int field : fields)
            s.values.push_back(results.GetValue(row, field));
        sources.push_back(std::move(s));
    }
    // The grid does not repaint during the run. Updates must be switched on again on both ways
    // out, which is why the handler below catches everything and raises it again.
    window.ResultGrid()->setUpdatesEnabled(false);
    TNewPeriodResult done;
    try {
        // With no manager given, the shared one is used, and with no payment callback the copies
        // get no fee requests.
        done = CreateForNewPeriod(sources, FromQDate(from), FromQDate(to));
    } catch (...) {
        window.ResultGrid()->setUpdatesEnabled(true);
        throw;
    }
    window.ResultGrid()->setUpdatesEnabled(true);
    window.ResultGrid()->SetCurrentRecord(0);
    // The two numbers add up to the result rows: of 10 rows with 2 periods already present, 8 are
    // created and 2 skipped.
    Prompt().Information(QStringLiteral("Създадени са %1 временни разрешения, пропуснати %2.")
                             .arg(done.created.size())
                             .arg(done.skipped));
    for (const std::string& warning : done.warnings)
        Prompt().Warning(ToQString(warning));
    // A run in which every row was skipped also gives false, though nothing failed.
    return !done.created.empty();
}

} // namespace vendaria

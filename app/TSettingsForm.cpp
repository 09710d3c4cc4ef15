/*
 * Builds a two-column tree of settings grouped in categories, with a live editor in the second
 * column, and writes a value when its editor commits. The constructor lays the rows out through
 * small builders that fill an editor first and connect it afterwards, so opening the window stores
 * nothing. A commit runs through stored(), which turns an exception into a message and false. The
 * UserSetting() record is changed only after the write succeeded; otherwise the editor goes back
 * to the last stored value. Many rows keep references into that record, so it has to outlive the
 * window.
 */
#include "app/TSettingsForm.h"

#include "app/LocalSettings.h"
#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleManager.h"
#include "documents/RegisterHooks.h"
#include "registers/parties/PersonInfo.h"
#include "shell/SystemString.h"
#include "shell/UserSetting.h"
#include "shell/windows/Windows.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

namespace vendaria {

namespace {

// Item data role that holds a row's internal name, such as cxvcCommon. Category() searches by it,
// so captions can be reworded freely.
constexpr int kNameRole = Qt::UserRole;

// One chooser for the whole process, empty until SetProgramChooser fills it. As a function-local
// static it is built at first use and doesn't depend on the initialisation order of other statics.
TSettingsForm::TProgramChooser& programChooser() {
    static TSettingsForm::TProgramChooser chooser;
    return chooser;
}

// Gives an empty string when the user cancels, which exportProgramToggled treats as switching the
// export off. A chooser that has been set replaces the file dialog completely.
QString chooseProgram(QWidget* parent) {
    if (programChooser())
        return programChooser()(parent);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Програма за експорт на категоризацията"), {},
                                        QStringLiteral("Изпълними файлове (*);;Всички файлове (*)"));
}

// Runs a store; a failure is reported and false returned.
bool stored(const std::function<void()>& write) {
    // The callers run inside Qt slots, which must not let an exception escape, so it ends here.
    // Only types derived from std::exception are caught.
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
        return false;
    }
}

} // namespace

// Scans from left to right and counts %s. "%s лв." gives 1 and passes, and so does "%s %%". "%%s"
// fails, because %% is consumed as a pair and the s left over is plain text, so the count stays 0.
// An empty format fails for the same reason, and "%s %s" fails with 2.
bool TSettingsForm::ValidDisplayFormat(const QString& format) {
    int values = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%'))
            continue;
        // A percent sign at the very end has no partner, so "%s 5%" is refused; this test also
        // keeps the read of i + 1 inside the string.
        if (i + 1 >= format.size())
            return false;
        const QChar next = format[i + 1];
        if (next == QLatin1Char('s'))
            ++values;
        else if (next != QLatin1Char('%'))
            return false;
        // Steps over the character just examined, so the second sign of %% isn't taken for the
        // start of another placeholder.
        ++i;
    }
    return values == 1;
}

// Setting an empty function brings the file dialog back, since chooseProgram tests for one before
// calling it.
void TSettingsForm::SetProgramChooser(TProgramChooser chooser) {
    programChooser() = std::move(chooser);
}

// The order matters in a few places: a category is created before its rows, the height and width
// rows before applyPrecision adjusts them, and expandAll comes last because it opens only the
// items that already exist.
TSettingsForm::TSettingsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Настройки"));
    cxVerticalGrid1 = new QTreeWidget;
    cxVerticalGrid1->setObjectName(QStringLiteral("cxVerticalGrid1"));
    cxVerticalGrid1->setColumnCount(2);
    cxVerticalGrid1->setHeaderHidden(true);
    cxVerticalGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    cxVerticalGrid1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    cxVerticalGrid1->header()->setStretchLastSection(true);
    auto* close = new QPushButton(QStringLiteral("Затвори"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxVerticalGrid1, 1);
    layout->addLayout(buttons);

    // The row builders capture fields of this record by reference, so a committed value lands
    // directly in the shared settings and not in a copy.
    TUserSetting& s = UserSetting();
    QTreeWidgetItem* common = category("cxvcCommon", QStringLiteral("Общи"));
    boolRow(common, "cxvAnimatedLogo", QStringLiteral("Анимирано лого"), LocalSettings().AnimatedLogo,
            [](bool on) {
                WriteAnimatedLogo(on);
                LocalSettings().AnimatedLogo = on;
            });
    popUpRow(common);
    // The number handed to a row builder, 20 here, is the id under which SysString stores the
    // value. It has to stay the same for a setting, or the row would write over another one.
    systemBoolRow(common, "cxvEIKRequired", QStringLiteral("Задължително попълване на ЕИК/ЕГН"), 20,
                  s.EIKRequired);
    auto* precision = new QSpinBox;
    precision->setObjectName(QStringLiteral("cxvPrecision"));
    precision->setRange(1, 4);
    // Without keyboard tracking valueChanged comes when the entry is committed, not at each
    // keystroke, so half-typed numbers are not written to the database.
    precision->setKeyboardTracking(false);
    // A stored precision outside 1..4 is shown as the nearest limit, 0 as 1 and 7 as 4. The record
    // keeps its own value until the user changes the field, as the signal isn't connected yet.
    precision->setValue(std::clamp(s.Precision, 1, 4));
    row(common, QStringLiteral("Избор на цифри след десетичната запетая"), precision);
    // A new precision also changes the decimals of the ads height and width in this same window.
    // After a refused store the old number returns with signals blocked, otherwise putting it back
    // would start another store.
    connect(precision, &QSpinBox::valueChanged, this, [this, precision](int value) {
        if (stored([value] { SysString::SetInt(32, value); })) {
            UserSetting().Precision = value;
            applyPrecision(value);
        } else {
            const QSignalBlocker quiet(precision);
            precision->setValue(UserSetting().Precision);
        }
    });
    systemBoolRow(common, "cxvShortDelo", QStringLiteral("Кратко въвеждане за дело на фирма"), 22,
                  s.ShortDelo);
    systemBoolRow(common, "cxvQuickMenu", QStringLiteral("Показва бързо меню"), 15, s.QuickMenu);
    systemBoolRow(common, "cxvGroupTaxDefaultToMonth", QStringLiteral("Груповите плащания работят с месеци"),
                  36, s.GroupTaxDefaultToMonth);
    systemBoolRow(common, "cxvSearchFieldDefault",
                  QStringLiteral("Подразбиране ползва комплекти при търсене"), 38, s.SearchFieldDefault);

    QTreeWidgetItem* formats = category("cxvcFormat", QStringLiteral("Формати"));
    formatRow(formats, "cxvAreaFormat", QStringLiteral("Площ"), 40, s.AreaFormat);
    formatRow(formats, "cxvCurrencyFormat", QStringLiteral("Валута"), 41, s.CurrencyFormat);

    QTreeWidgetItem* notices = category("cxvcNotices", QStringLiteral("Уведомления"));
    systemBoolRow(notices, "cxvNoticeAdditionFieldsForLicence",
                  QStringLiteral("Показва допълнителни полета за у-ния в Уведомления"), 23,
                  s.NoticeAdditionFieldsForLicence);

    QTreeWidgetItem* licences = category("cxvcLicences", QStringLiteral("Разрешителни"));
    // This switch is kept as the text "Y" or "N" through SetString, so it can't use systemBoolRow,
    // which writes with SetBool.
    boolRow(licences, "cxvLicenceNumberCheck", QStringLiteral("Проверка за номер на разрешително"),
            s.LicenceNumberCheck, [](bool on) {
                SysString::SetString(31, on ? "Y" : "N");
                UserSetting().LicenceNumberCheck = on;
            });
    systemBoolRow(licences, "cxvPeriodForLicences", QStringLiteral("Показва срок за разрешителни"), 4,
                  s.PeriodForLicences);
    systemBoolRow(licences, "cxvTPIncludePlaceInTax", QStringLiteral("Включва текста за място в таксата"), 37,
                  s.TPIncludePlaceInTax);

    QTreeWidgetItem* termPerm = category("cxvcTermPerm", QStringLiteral("Временни разрешения"));
    systemBoolRow(termPerm, "cxvTPIncludeFirstDay", QStringLiteral("Вклчва първия ден в периода"), 25,
                  s.TPIncludeFirstDay);
    QCheckBox* useAds =
        systemBoolRow(termPerm, "cxvTPUseAds",
                      QStringLiteral("Използва информационни табели и фирмени тотеми"), 29, s.TPUseAds);

    QTreeWidgetItem* ads =
        category("cxvcAdsDefault",
                 QStringLiteral("Подразбиращи се стойности за Фирмени информационни табели и тутеми"));
    // The height and width editors are remembered because applyPrecision changes their decimals
    // later. The price row below isn't, and stays at two decimals.
    m_adsHeight =
        floatRow(ads, "cxvAdsHeight", QStringLiteral("Височина"), 33, s.AdsHeight, 2, QStringLiteral(" м."));
    m_adsWidth =
        floatRow(ads, "cxvAdsWidth", QStringLiteral("Широчина"), 34, s.AdsWidth, 2, QStringLiteral(" м."));
    floatRow(ads, "cxvAdsPrice", QStringLiteral("Пари на кв.м."), 35, s.AdsPrice, 2, QStringLiteral(" лв"));
    // floatRow created both fields with two decimals; this brings them to the configured number
    // before the window is seen.
    applyPrecision(std::clamp(s.Precision, 1, 4));
    ads->setHidden(!s.TPUseAds);
    // boolRow connected its storing slot first, and Qt runs slots in the order of connection, so
    // the record is already settled here. Reading the record and not the signal's argument keeps
    // the category as it was when the store was refused.
    connect(useAds, &QCheckBox::toggled, this, [ads] { ads->setHidden(!UserSetting().TPUseAds); });

    QTreeWidgetItem* taxi = category("cxvcTaxi", QStringLiteral("Таксита"));
    systemBoolRow(taxi, "cxvTaxiUseMOL", QStringLiteral("Ползва данъчно задължено лице за фактура"), 24,
                  s.TaxiUseMOL);

    QTreeWidgetItem* categorize = category("cxvcCategorize", QStringLiteral("Категоризация"));
    systemBoolRow(categorize, "cxvCatAltText",
                  QStringLiteral("Използва алтернативен текст за рег. категоризация"), 26, s.CatAltText);
    // Built by hand and not with systemBoolRow, because ticking it must also ask for a program and
    // store two strings. The tick is set before the connection is made, so opening the window
    // doesn't bring up the chooser.
    m_exportBox = new QCheckBox;
    m_exportBox->setObjectName(QStringLiteral("cxvCatExportAfterSave"));
    m_exportBox->setChecked(s.CatExportAfterSave);
    m_exportBox->setToolTip(ToQString(s.CatExportProgram));
    row(categorize, QStringLiteral("Експортира Категоризация след запис"), m_exportBox);
    connect(m_exportBox, &QCheckBox::toggled, this, [this](bool on) { exportProgramToggled(on); });

    QTreeWidgetItem* payments = category("cxvcPayments", QStringLiteral("Плащания"));
    systemBoolRow(payments, "cxvAutoSyncDavu",
                  QStringLiteral("Автоматично обновяване информацията за плащания"), 39, s.AutoSyncDavu);

    // The libraries of outside systems this workstation loads.
    QTreeWidgetItem* links = category("cxvcLinks", QStringLiteral("Външни модули на това работно място"));
    // An empty path, "reg.so" and "/opt/reg.so" are accepted, while "lib/reg.so" is refused. The
    // path is written before SetPersonInfoPlugin is called, so a failed write leaves the plugin in
    // use unchanged.
    pathRow(links, "cxvPersonPlugin", QStringLiteral("Модул за справки в регистъра на населението"),
            LocalSettings().PersonRegisterPlugin, [](const std::string& path) {
                const std::filesystem::path file(path);
                if (!path.empty() && !file.is_absolute() && file.has_parent_path())
                    return false; // a bare name (the program's folder) or a full path
                WritePersonRegisterPlugin(path);
                SetPersonInfoPlugin(path);
                return true;
            });
    // Accepts an empty or a full path only. Nothing reconnects here: the library path is read when
    // the Connect hook set in app/Wiring.cpp runs.
    pathRow(links, "cxvCashDeskLibrary", QStringLiteral("Библиотека на модул Каса (при следващо свързване)"),
            LocalSettings().CashDeskLibrary, [](const std::string& path) {
                if (!path.empty() && !std::filesystem::path(path).is_absolute())
                    return false;
                WriteCashDeskLibrary(path);
                return true;
            });

    cxVerticalGrid1->expandAll();
    resize(720, 640);
}

// Looks through the top-level items only, so the name of a setting row isn't found. Gives nullptr
// for an unknown name.
QTreeWidgetItem* TSettingsForm::Category(const QString& name) const {
    for (int i = 0; i < cxVerticalGrid1->topLevelItemCount(); ++i)
        if (cxVerticalGrid1->topLevelItem(i)->data(0, kNameRole).toString() == name)
            return cxVerticalGrid1->topLevelItem(i);
    return nullptr;
}

// Creating the item with the tree as its parent inserts it at once, which spanning the first
// column needs: that call has no effect on an item outside a tree.
QTreeWidgetItem* TSettingsForm::category(const char* name, const QString& caption) {
    auto* item = new QTreeWidgetItem(cxVerticalGrid1, {caption});
    item->setData(0, kNameRole, QString::fromLatin1(name));
    item->setFirstColumnSpanned(true);
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    return item;
}

// The editor must have its object name before this call, because the item copies it as its own
// name. The tree takes ownership of the editor through setItemWidget.
void TSettingsForm::row(QTreeWidgetItem* category, const QString& caption, QWidget* editor) {
    auto* item = new QTreeWidgetItem(category, {caption});
    item->setData(0, kNameRole, editor->objectName());
    cxVerticalGrid1->setItemWidget(item, 1, editor);
}

// The caller's store function signals refusal by throwing. The box has already changed by then, so
// it is flipped back to !on with signals blocked; otherwise the flip would call the store again
// with the old value.
QCheckBox* TSettingsForm::boolRow(QTreeWidgetItem* category, const char* name, const QString& caption,
                                  bool value, std::function<void(bool)> store) {
    auto* box = new QCheckBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(value);
    row(category, caption, box);
    connect(box, &QCheckBox::toggled, this, [box, store = std::move(store)](bool on) {
        if (!stored([&] { store(on); })) {
            const QSignalBlocker quiet(box);
            box->setChecked(!on);
        }
    });
    return box;
}

// The lambda outlives this call and keeps a reference to the setting, so it must be a field of a
// lasting record, never a local variable. When SetBool throws, the assignment after it is skipped
// and boolRow turns the box back.
QCheckBox* TSettingsForm::systemBoolRow(QTreeWidgetItem* category, const char* name, const QString& caption,
                                        int id, bool& setting) {
    // The record changes only once the database holds the value.
    return boolRow(category, name, caption, setting, [id, &setting](bool on) {
        SysString::SetBool(id, on);
        setting = on;
    });
}

// Values are limited to 0..1000000. The editor rounds what it shows to its decimals, so 1.256 with
// two decimals appears as 1.26, but the record isn't touched because the value is set before the
// signal is connected.
QDoubleSpinBox* TSettingsForm::floatRow(QTreeWidgetItem* category, const char* name, const QString& caption,
                                        int id, double& setting, int decimals, const QString& suffix) {
    auto* edit = new QDoubleSpinBox;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(0, 1e6);
    edit->setDecimals(decimals);
    edit->setSuffix(suffix);
    edit->setKeyboardTracking(false);
    edit->setGroupSeparatorShown(true);
    edit->setValue(setting);
    row(category, caption, edit);
    connect(edit, &QDoubleSpinBox::valueChanged, this, [edit, id, &setting](double value) {
        // A value equal to the record needs no database write.
        if (value == setting)
            return;
        if (stored([&] { SysString::SetFloat(id, value); })) {
            setting = value;
        } else {
            // Restoring the old value would emit valueChanged again; the blocker keeps this to a
            // quiet change of the display.
            const QSignalBlocker quiet(edit);
            edit->setValue(setting);
        }
    });
    return edit;
}

// Works on editingFinished, so the format is checked as a whole when the user presses Enter or
// leaves the field. Checking while typing would reject "%" before its "s" arrives.
QLineEdit* TSettingsForm::formatRow(QTreeWidgetItem* category, const char* name, const QString& caption,
                                    int id, std::string& setting) {
    auto* edit = new QLineEdit(ToQString(setting));
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(100);
    edit->setToolTip(QStringLiteral("%s е мястото на стойността, %% е знакът за процент"));
    row(category, caption, edit);
    connect(edit, &QLineEdit::editingFinished, this, [edit, id, &setting] {
        const QString text = edit->text();
        // Leaving the field without a change also ends up here; this avoids a needless write and a
        // warning about a format the user didn't touch.
        if (ToUtf8(text) == setting)
            return;
        if (!ValidDisplayFormat(text)) {
            Prompt().FieldWarning(edit,
                                  QStringLiteral("Форматът трябва да съдържа точно едно %s (за стойността); "
                                                 "знакът за процент се пише %%."));
            edit->setText(ToQString(setting));
            return;
        }
        if (stored([&] { SysString::SetString(id, ToUtf8(text)); }))
            setting = ToUtf8(text);
        else
            edit->setText(ToQString(setting));
    });
    return edit;
}

// Doesn't use row(), because the editor shares its cell with a browse button: the cell widget is
// named with the suffix Row, while the tree item keeps the plain name. The store function returns
// false to refuse a path and throws when writing fails.
QLineEdit* TSettingsForm::pathRow(QTreeWidgetItem* category, const char* name, const QString& caption,
                                  const std::string& value, std::function<bool(const std::string&)> store) {
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(ToQString(value));
    edit->setObjectName(QString::fromLatin1(name));
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("Browse"));
    browse->setFixedWidth(32);
    line->addWidget(edit, 1);
    line->addWidget(browse);
    box->setObjectName(QString::fromLatin1(name) + QStringLiteral("Row"));
    auto* item = new QTreeWidgetItem(category, {caption});
    item->setData(0, kNameRole, QString::fromLatin1(name));
    cxVerticalGrid1->setItemWidget(item, 1, box);
    // The lambda is copied into two connections, so the last accepted path sits behind a
    // shared_ptr. With a plain copy, a path chosen by browsing would be unknown to the copy that
    // handles typing.
    auto commit = [edit, store = std::move(store), last = std::make_shared<std::string>(value)] {
        const std::string path = ToUtf8(edit->text().trimmed());
        if (path == *last)
            return;
        bool ok = false;
        if (stored([&] { ok = store(path); }) && ok) {
            *last = path;
            return;
        }
        if (!ok)
            Prompt().FieldWarning(edit, QStringLiteral("Посочете пълния път до библиотеката."));
        edit->setText(ToQString(*last));
    };
    connect(edit, &QLineEdit::editingFinished, this, commit);
    connect(browse, &QPushButton::clicked, this, [this, edit, commit] {
        const QString file =
            QFileDialog::getOpenFileName(this, QStringLiteral("Библиотека"), edit->text(),
                                         QStringLiteral("Библиотеки (*.so *.so.*);;Всички файлове (*)"));
        if (file.isEmpty())
            return;
        // setText doesn't emit editingFinished, so the chosen file has to be committed explicitly.
        // It passes the same checks as a typed path.
        edit->setText(file);
        commit();
    });
    return edit;
}

// Two editors show one number: the box says whether there is a delay and the spin box how many
// seconds, with 0 meaning none. Both lead to storePopUpDelay, which brings them back into
// agreement.
void TSettingsForm::popUpRow(QTreeWidgetItem* category) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("cxvPersonEditDelayRow"));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    m_delayBox = new QCheckBox;
    m_delayBox->setObjectName(QStringLiteral("cxvPersonEditDelay"));
    m_delaySeconds = new QSpinBox;
    m_delaySeconds->setObjectName(QStringLiteral("cxvPersonEditDelaySeconds"));
    m_delaySeconds->setRange(0, 60);
    m_delaySeconds->setKeyboardTracking(false);
    line->addWidget(m_delayBox);
    line->addWidget(m_delaySeconds);
    line->addWidget(new QLabel(QStringLiteral("(сек.)")));
    line->addStretch();
    auto* item = new QTreeWidgetItem(category, {QStringLiteral("Закъснение при въвеждане на лице фирма")});
    item->setData(0, kNameRole, QStringLiteral("cxvPersonEditDelay"));
    cxVerticalGrid1->setItemWidget(item, 1, box);
    const int delay = LocalSettings().PopUpDelay;
    m_delayBox->setChecked(delay >= 1);
    m_delaySeconds->setValue(delay >= 1 ? delay : 0);
    m_delaySeconds->setEnabled(delay >= 1);
    // Ticking the box starts with a delay of 3 seconds, and clearing it stores 0. Turning the
    // seconds down to 0 clears the box as well.
    connect(m_delayBox, &QCheckBox::toggled, this, [this](bool on) { storePopUpDelay(on ? 3 : 0); });
    connect(m_delaySeconds, &QSpinBox::valueChanged, this, [this](int seconds) { storePopUpDelay(seconds); });
}

// After a successful write the running program gets the delay in milliseconds, 3 seconds becoming
// 3000, so open register windows needn't wait for a restart.
void TSettingsForm::storePopUpDelay(int seconds) {
    if (stored([seconds] { WritePopUpDelay(seconds); }))
        RegisterHooks().popUpDelayMs = seconds * 1000;
    // Both editors are redrawn from the local settings whatever the outcome, which also undoes a
    // refused change. They are blocked meanwhile, since each would otherwise answer the other's
    // change with another store.
    const int delay = LocalSettings().PopUpDelay;
    const QSignalBlocker quietBox(m_delayBox);
    const QSignalBlocker quietSeconds(m_delaySeconds);
    m_delayBox->setChecked(delay > 0);
    m_delaySeconds->setValue(delay);
    m_delaySeconds->setEnabled(delay > 0);
}

// Changing the decimals makes the editor round its value, and with signals on, that rounded value
// would be stored. The fields are therefore blocked and filled again from the record: 1.256 shows
// as 1.26 at precision 2 and as 1.256 again at 3.
void TSettingsForm::applyPrecision(int precision) {
    for (QDoubleSpinBox* edit : {m_adsHeight, m_adsWidth}) {
        if (edit == nullptr)
            continue;
        const QSignalBlocker quiet(edit);
        edit->setDecimals(precision);
    }
    if (m_adsHeight != nullptr)
        m_adsHeight->setValue(UserSetting().AdsHeight);
    if (m_adsWidth != nullptr)
        m_adsWidth->setValue(UserSetting().AdsWidth);
}

// Ends in one of two states: switched on with a runnable program, or switched off with an empty
// path. Cancelling the chooser or picking a file that can't be executed gives the second, just as
// clearing the box does.
void TSettingsForm::exportProgramToggled(bool on) {
    QString program;
    if (on) {
        program = chooseProgram(this);
        if (!program.isEmpty() && !QFileInfo(program).isExecutable()) {
            Prompt().Warning(
                QStringLiteral("Файлът %1 не е програма, която може да бъде стартирана.").arg(program));
            program.clear();
        }
    }
    const bool keep = !program.isEmpty();
    // Both strings in one transaction: the switch never points at another program.
    const bool ok = stored([&] {
        RunInTransaction(RequireSharedManager().Database(), [&] {
            SysString::SetBool(27, keep);
            SysString::SetString(28, ToUtf8(program));
        });
    });
    if (ok) {
        // The record follows only after the transaction has gone through, so it keeps the old pair
        // when either string fails.
        UserSetting().CatExportAfterSave = keep;
        UserSetting().CatExportProgram = ToUtf8(program);
    }
    // The box may have to go back, for example after a cancelled choice. Unblocked, that would
    // call this method again, and a return to ticked would open the chooser once more.
    const QSignalBlocker quiet(m_exportBox);
    m_exportBox->setChecked(UserSetting().CatExportAfterSave);
    m_exportBox->setToolTip(ToQString(UserSetting().CatExportProgram));
}

// Blocks until the window is closed. The catch also covers an exception thrown while the
// constructor builds the rows, in which case no window appears.
void OpenSettingsWindow(QWidget* parent) {
    if (!AdministratorOnly())
        return;
    try {
        TSettingsForm window(parent);
        window.exec();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

} // namespace vendaria

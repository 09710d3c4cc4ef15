#include "controls/SqlDebugWindow.h"

#include "controls/QtText.h"
#include "data/SecretValues.h"
#include "data/SimpleDatabase.h"
#include "data/SimpleParam.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

namespace vendaria {

namespace {
QVariant shownValue(const TSimpleParam& p) {
    const Value& v = p.GetValue();
    // A null appears as an empty cell. If the cell stays untouched it equals its initial content,
    // so the parameter remains null instead of becoming an empty text.
    if (v.isNull())
        return QString();
    switch (v.type()) {
    case DataType::Date:
        return ToQDate(v.asDate());
    case DataType::DateTime: {
        // The time of day is in microseconds and QTime wants milliseconds: 1500000 / 1000 = 1500,
        // shown as 00:00:01.500. A finer remainder is dropped from the cell only; an unedited
        // value is not written back and keeps it.
        const DateTime dt = v.asDateTime();
        const QDate day = ToQDate(dt.date());
        return QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(dt.timeOfDay() / 1000)));
    }
    default:
        return ToQString(v.asString());
    }
}

// The edited cell as a value of the parameter's type; false when it does not read as one.
bool parseValue(const TSimpleParam& p, const QVariant& cell, Value& out) {
    // A null value cannot tell its type, so the parameter's declared type is used unless that is
    // Unknown. In the other cases the type of the present value decides, and an edit keeps it.
    const DataType type =
        p.GetValue().isNull() && p.GetDataType() != DataType::Unknown ? p.GetDataType() : p.GetValue().type();
    // Cells filled with a date or a date and time still hold that type after editing, so they are
    // converted directly and need no text parsing.
    if (cell.metaType().id() == QMetaType::QDate) {
        out = Value(FromQDate(cell.toDate()));
        return true;
    }
    if (cell.metaType().id() == QMetaType::QDateTime) {
        const QDateTime t = cell.toDateTime();
        out = Value(DateTime::fromParts(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                        t.time().minute(), t.time().second(), t.time().msec() * 1000));
        return true;
    }
    const QString text = cell.toString();
    bool ok = true;
    switch (type) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::LargeInt:
        // Text that is not a whole number, such as "12x" or an empty cell, clears ok. The caller
        // then ignores the value built here.
        out = Value::integer(text.trimmed().toLongLong(&ok), type);
        return ok;
    case DataType::Boolean:
        // No text is refused here: "1" and "TRUE" give true, everything else, an empty cell
        // included, gives false.
        out = Value(text.trimmed() == QLatin1String("1") ||
                    text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        return true;
    case DataType::Float:
        out = Value(text.trimmed().toDouble(&ok));
        return ok;
    case DataType::FixedChar:
    case DataType::Memo:
        out = Value::text(ToUtf8(text), type);
        return true;
    default:
        out = Value(ToUtf8(text));
        return true;
    }
}
} // namespace

bool TSqlDebugWindow::IsSecretName(const std::string& name) {
    return secrets::IsSecretName(name);
}

TSqlDebugWindow::TSqlDebugWindow(const std::string& sql, TSimpleParams* values, TSimpleParams* keys,
                                 QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("МОРВИК Debug"));
    resize(640, 460);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    m_sql = new QPlainTextEdit(this);
    m_sql->setPlainText(ToQString(sql));
    m_sql->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The edit handles key presses before the dialog would see them. The filter catches the
    // closing keys first, so a backquote closes the window instead of being typed into the
    // statement.
    m_sql->installEventFilter(this);
    body->addWidget(m_sql, 3);
    // Secrets are known by what they hold (a secret system string, a password column), not
    // only by their parameters' names.
    for (const TSimpleParam* p : secrets::SecretParams(sql, values, keys))
        m_secret.insert(p);
    const bool hasValues = values && !values->Empty();
    const bool hasKeys = keys && !keys->Empty();
    // One non-empty set is enough to create both grids, and the other may then have no rows.
    // Without parameters both grid pointers stay null.
    if (hasValues || hasKeys) {
        auto* grids = new QVBoxLayout;
        m_valueGrid = makeGrid(values);
        m_valueGrid->setFixedHeight(300);
        grids->addWidget(m_valueGrid);
        m_keyGrid = makeGrid(keys);
        grids->addWidget(m_keyGrid);
        body->addLayout(grids, 2);
    }
    layout->addLayout(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_close = new QPushButton(QStringLiteral("Затваряне"), this);
    m_exit = new QPushButton(QStringLiteral("Изход"), this);
    // Without this, QDialog could take Enter as a click on one of the buttons.
    m_close->setAutoDefault(false);
    m_exit->setAutoDefault(false);
    buttons->addWidget(m_close);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_exit, &QPushButton::clicked, this, [this] {
        TSimpleDatabase::SetDebug(false);
        accept();
    });
    // Subtracting the window's own centre gives its top left corner: for a 1920 by 1080 area at
    // the origin, (959, 539) - (319, 229) = (640, 310).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QTableWidget* TSqlDebugWindow::makeGrid(TSimpleParams* params) {
    auto* grid = new QTableWidget(0, 2, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("Параметър"), QStringLiteral("Стойност")});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->installEventFilter(this);
    if (params)
        for (const auto& p : *params) {
            addRow(grid, p.get());
            // A parameter with a second value takes two consecutive rows, each tied to its own
            // parameter object, so both can be edited separately.
            if (TSimpleParam* second = p->SecondValue())
                addRow(grid, second);
        }
    return grid;
}

void TSqlDebugWindow::addRow(QTableWidget* grid, TSimpleParam* param) {
    const int row = grid->rowCount();
    grid->insertRow(row);
    auto* name = new QTableWidgetItem(ToQString(param->Name()));
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, 0, name);
    auto* value = new QTableWidgetItem;
    bool editable = true;
    // This test needs m_secret to be complete, which is why the constructor fills it before making
    // the grids. Clearing editable also makes ApplyChanges skip the row, so neither the mask nor
    // the "{blob}" text can replace the real value.
    if (m_secret.contains(param)) {
        value->setText(QString::fromLatin1(kMasked));
        editable = false;
    } else if (param->GetDataType() == DataType::Blob || param->GetValue().type() == DataType::Blob) {
        value->setText(QStringLiteral("{blob}"));
        editable = false;
    } else {
        value->setData(Qt::EditRole, shownValue(*param));
    }
    if (!editable)
        value->setFlags(value->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, 1, value);
    // The initial content is read back from the cell, not taken from the parameter, so the later
    // comparison sees both sides in the form the cell stores.
    m_rows.push_back({param, grid, row, editable, value->data(Qt::EditRole)});
}

std::string TSqlDebugWindow::Statement() const {
    return ToUtf8(m_sql->toPlainText());
}

// Works once per window: edits made after the first call are no longer transferred.
void TSqlDebugWindow::ApplyChanges() {
    if (m_applied)
        return;
    m_applied = true;
    for (const Row& r : m_rows) {
        if (!r.editable)
            continue;
        const QVariant now = r.grid->item(r.row, 1)->data(Qt::EditRole);
        if (now == r.initial)
            continue;
        // A cell that does not parse leaves its parameter as it was, without a message.
        Value v;
        if (parseValue(*r.param, now, v))
            r.param->SetValue(v);
    }
}

// Accepting, rejecting and closing by the frame all end here, so there is no way to close the
// window that discards the edits. They are written before exec() returns to the caller.
void TSqlDebugWindow::done(int result) {
    ApplyChanges();
    QDialog::done(result);
}

bool TSqlDebugWindow::closingKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        TSimpleDatabase::SetDebug(false); // Escape leaves debug mode
        accept();
        return true;
    }
    // The typed character is compared, not the key code, so the keyboard layout decides which key
    // this is. Debug mode stays on, and the next statement is shown again.
    if (event->text() == QLatin1String("`")) {
        accept();
        return true;
    }
    return false;
}

void TSqlDebugWindow::keyPressEvent(QKeyEvent* event) {
    if (!closingKey(event))
        QDialog::keyPressEvent(event);
}

bool TSqlDebugWindow::eventFilter(QObject* watched, QEvent* event) {
    // The two keys work wherever the focus is, the statement's text included.
    if (event->type() == QEvent::KeyPress && closingKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace vendaria

/*
 * Lists catalogue lines in a two-column table and copies the chosen field's name to the clipboard
 * for pasting into the template. The constructor builds the widgets, then fill turns each line
 * into a row. Button, double click and Enter all end in AddCurrentField, which reads the name back
 * from the table. Saving and cancelling only close the dialog with accept or reject; acting on
 * that result is left to the caller.
 */
#include "search/blanks/TfrmWrdFieldDlg.h"

#include "controls/QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vendaria {

TfrmWrdFieldDlg::TfrmWrdFieldDlg(const std::vector<std::string>& lines, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWrdFieldDlg"));
    setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Полета")
                                                                    : QApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto button = [&](QPushButton*& b, const char* name, const QString& text, const QString& hint) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        // Push buttons in a QDialog are auto-default, so without this Enter could press one of
        // them, such as bbSave, and close the dialog.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(bbSave, "bbSave", QStringLiteral("Запиши"),
           QStringLiteral("Записва направените промени в шаблона"));
    button(bbCancel, "bbCancel", QStringLiteral("Откажи"), QStringLiteral("Отказва направените промени"));
    button(bbAdd, "bbAdd", QStringLiteral("Добави към шаблон"),
           QStringLiteral("Копира избраното поле, за да бъде поставено в шаблона"));
    button(bbMinimize, "bbMinimize", QStringLiteral("_"), QStringLiteral("Намалява/Увеличава прозореца"));
    layout->addLayout(buttons);

    // Everything below the buttons sits in this one widget, so ToggleMinimized can hide it while
    // the buttons stay reachable.
    m_body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    pcFields = new QTabWidget(m_body);
    sgFields = new QTableWidget(0, 2, pcFields);
    sgFields->setObjectName(QStringLiteral("sgFields"));
    sgFields->setHorizontalHeaderLabels({QStringLiteral("Описание"), QStringLiteral("Поле")});
    sgFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgFields->setSelectionMode(QAbstractItemView::SingleSelection);
    sgFields->verticalHeader()->hide();
    sgFields->horizontalHeader()->setStretchLastSection(true);
    sgFields->setColumnWidth(0, 260);
    pcFields->addTab(sgFields, QStringLiteral("Тагове"));
    bodyLayout->addWidget(pcFields);
    lStatus = new QLabel(m_body);
    bodyLayout->addWidget(lStatus);
    layout->addWidget(m_body);

    fill(lines);
    connect(bbSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbAdd, &QPushButton::clicked, this, [this] { AddCurrentField(); });
    connect(bbMinimize, &QPushButton::clicked, this, &TfrmWrdFieldDlg::ToggleMinimized);
    connect(sgFields, &QTableWidget::cellDoubleClicked, this, [this] { AddCurrentField(); });
    resize(520, 640);
}

// Replaces all rows, keeping the order of the lines. A group heading gets text in the description
// column only, and its empty field cell is what keeps it from being copied.
void TfrmWrdFieldDlg::fill(const std::vector<std::string>& lines) {
    sgFields->setRowCount(0);
    for (const std::string& line : lines) {
        const int row = sgFields->rowCount();
        sgFields->insertRow(row);
        QString description, field;
        if (line.starts_with("--")) {
            description = ToQString(line);
        } else {
            // The first " - " splits the line: "@NAME@ - description" has it at position 6, so the
            // field is "@NAME@" and the description starts at 9. Later separators stay in the
            // description. Without one, substr takes the whole line as the field.
            const size_t split = line.find(" - ");
            field = ToQString(line.substr(0, split)).trimmed();
            if (split != std::string::npos)
                description = ToQString(line.substr(split + 3)).trimmed().left(100);
        }
        auto* d = new QTableWidgetItem(description);
        d->setToolTip(description); // a description wider than its column shows whole as a hint
        sgFields->setItem(row, 0, d);
        sgFields->setItem(row, 1, new QTableWidgetItem(field));
    }
}

// Gives an empty string for a row outside the table, because item() returns null there.
QString TfrmWrdFieldDlg::FieldAt(int row) const {
    const QTableWidgetItem* item = sgFields->item(row, 1);
    return item ? item->text() : QString();
}

// Returns false and leaves clipboard and status text alone when no row is current or the row is a
// heading. On success the text replaces whatever the clipboard held.
bool TfrmWrdFieldDlg::AddCurrentField() {
    const int row = sgFields->currentRow();
    if (row < 0)
        return false;
    const QTableWidgetItem* description = sgFields->item(row, 0);
    const QString field = FieldAt(row);
    if (field.isEmpty() || (description && description->text().startsWith(QStringLiteral("--"))))
        return false;
    QApplication::clipboard()->setText(field);
    lStatus->setText(QStringLiteral("Полето %1 е копирано - поставете го в документа.").arg(field));
    return true;
}

void TfrmWrdFieldDlg::ToggleMinimized() {
    m_body->setVisible(!m_body->isVisible());
    // Shrinks or grows the window to fit what is now visible; a size the user had set by hand is
    // not restored.
    adjustSize();
}

void TfrmWrdFieldDlg::keyPressEvent(QKeyEvent* event) {
    // Enter counts as choosing a field only while the table has the focus. Returning here keeps
    // the key from QDialog; other keys, such as Escape to cancel, still get its usual handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && sgFields->hasFocus()) {
        AddCurrentField();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vendaria

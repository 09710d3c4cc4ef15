/*
 * Runs the merge of duplicate firms and citizens from a small dialog that first explains what will
 * be touched. The constructor builds the warning, the two buttons and a status bar. Continue then
 * hands the list of party references to TCommonDB::MergeDealers and reports the outcome in the
 * status bar or in an error prompt. m_working and the base form's SetMayClose hold the window in
 * its running state, and both must be put back on success and on failure alike.
 */
#include "registers/parties/TfrmClearDuplicateDealers.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "registers/parties/CommonDB.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace vendaria {

TfrmClearDuplicateDealers::TfrmClearDuplicateDealers(QWidget* parent) : TSimpleForm(parent) {
    setWindowTitle(QStringLiteral("Изчистване на доблирани фирми и хора"));
    auto* warning = new QLabel(QStringLiteral("В Н И М А Н И Е ! ! !"), this);
    QFont bold = warning->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    warning->setFont(bold);
    warning->setAlignment(Qt::AlignCenter);
    lblText = new QLabel(QStringLiteral("Особености при премахването на доблирани фирми/хора:\n"
                                        "1. Премахват се само фирми/хора с валидни БУЛСТАТ/ЕГН.\n"
                                        "2. Всички с невалидни БУЛСТАТ/ЕГН не се пипат.\n"
                                        "\n"
                                        "Ако сте сигурни че искате да продължите с тази процедура.\n"
                                        "Натиснете Продължи."),
                         this);
    btnContinue = new QPushButton(QStringLiteral("Продължи"), this);
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    btnCancel = new QPushButton(QStringLiteral("Отказ"), this);
    // In a Qt dialog Enter presses an auto-default button, so both buttons give that up: the merge
    // starts from a deliberate press.
    btnContinue->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnContinue);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(lblText);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    connect(btnContinue, &QPushButton::clicked, this, &TfrmClearDuplicateDealers::Continue);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmClearDuplicateDealers::reject);
    CentreOnScreen();
}

QString TfrmClearDuplicateDealers::StatusText() const {
    return m_status->currentMessage();
}
QString TfrmClearDuplicateDealers::Explanation() const {
    return lblText->text();
}

// The progress callback calls processEvents, so clicks and key presses are still delivered during
// the merge. A second call made that way stops at m_working and returns false without starting
// another merge.
bool TfrmClearDuplicateDealers::Continue() {
    if (m_working)
        return false;
    m_working = true;
    SetMayClose(false);
    btnContinue->setEnabled(false);
    btnCancel->setEnabled(false);
    m_status->showMessage(QStringLiteral("Моля изчакайте!!!"));
    bool ok = true;
    try {
        TCommonDB::MergeDealers(TCommonDB::PartyReferences(),
                                [](int, int) { QApplication::processEvents(); });
        m_status->showMessage(QStringLiteral("Готово!!!"));
    } catch (const std::exception& e) {
        // The exception ends here, so the lines below that reopen the window run after a failure
        // too.
        ok = false;
        m_status->clearMessage();
        Prompt().Error(ToQString(e.what()));
    }
    m_working = false;
    SetMayClose(true);
    btnContinue->setEnabled(true);
    btnCancel->setEnabled(true);
    return ok;
}

} // namespace vendaria

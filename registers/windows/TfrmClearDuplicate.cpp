/*
 * Merges the checked code lists one by one on the interface thread, pumping events between them so
 * that the window repaints. Each list item carries a 1-based row number, which selects both the
 * descriptor and the register columns that refer to that list. Because events are handled during
 * the run, m_working guards against a second Run() and against closing. After the merges the
 * program's code lists are reloaded.
 */
#include "registers/windows/TfrmClearDuplicate.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "registers/CodeLists.h"
#include "registers/MergeDuplicates.h"
#include "registers/RegisterDescriptors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace vendaria {

TfrmClearDuplicate::TfrmClearDuplicate(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Изчистване на дублирани записи"));
    clbRegister = new QListWidget(this);
    const auto& descs = RegDescs();
    for (int row = 1; row <= static_cast<int>(descs.size()); ++row) {
        auto* item = new QListWidgetItem(ToQString(descs[static_cast<size_t>(row - 1)].Caption), clbRegister);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The number is 1-based, so each use as an index into RegDescs() subtracts 1, while
        // RegReferences() takes it unchanged.
        item->setData(Qt::UserRole, row);
    }
    m_progress = new QProgressBar(this);
    // A range of 0 to 0 would show the animated busy bar; 0 to 1 keeps it still and empty until a
    // run sets the real count.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_status = new QLabel(this);
    btnGO = new QPushButton(QStringLiteral("ОК"), this);
    m_close = new QPushButton(QStringLiteral("Затвори"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGO);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(clbRegister, 1);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    connect(btnGO, &QPushButton::clicked, this, [this] { Run(); });
    connect(m_close, &QPushButton::clicked, this, &TfrmClearDuplicate::reject);
}

void TfrmClearDuplicate::CheckRows(std::initializer_list<int> rows) {
    for (int i = 0; i < clbRegister->count(); ++i) {
        QListWidgetItem* item = clbRegister->item(i);
        const int row = item->data(Qt::UserRole).toInt();
        item->setCheckState(std::find(rows.begin(), rows.end(), row) != rows.end() ? Qt::Checked
                                                                                   : Qt::Unchecked);
    }
}

bool TfrmClearDuplicate::Run() {
    if (m_working)
        return false;
    std::vector<int> rows;
    for (int i = 0; i < clbRegister->count(); ++i)
        if (clbRegister->item(i)->checkState() == Qt::Checked)
            rows.push_back(clbRegister->item(i)->data(Qt::UserRole).toInt());
    // Nothing checked counts as success and skips the reload as well.
    if (rows.empty())
        return true;

    m_working = true;
    btnGO->setEnabled(false);
    m_close->setEnabled(false);
    m_progress->setRange(0, static_cast<int>(rows.size()));
    m_progress->setValue(0);
    int removed = 0;
    bool ok = true;
    for (int row : rows) {
        const TRRegDesc& desc = RegDescs()[static_cast<size_t>(row - 1)];
        m_status->setText(ToQString(desc.Caption));
        // Lets the caption appear before the merge blocks the thread. It also delivers waiting
        // clicks and close requests, so m_working has to be set before this point.
        QApplication::processEvents();
        try {
            removed +=
                MergeDuplicates(desc.TableName, desc.IDField, RegReferences(row), desc.TextField).removed;
        } catch (const std::exception& e) {
            ok = false;
            m_status->clear();
            Prompt().Error(ToQString(e.what()));
            break;
        }
        m_progress->setValue(m_progress->value() + 1);
    }
    if (ok)
        m_status->setText(QStringLiteral("Премахнати записи: %1").arg(removed));
    // A merged-away value must not resolve to its deleted key in the program's lists.
    try {
        // Runs after a failed merge too, since lists finished earlier have already lost records. A
        // failing reload turns the result to false even when every merge succeeded.
        ReloadCodeLists();
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
        ok = false;
    }
    m_working = false;
    btnGO->setEnabled(true);
    m_close->setEnabled(true);
    return ok;
}

// Escape and the close button both arrive here; during a run they are ignored, so the dialog is
// not ended under the loop in Run().
void TfrmClearDuplicate::reject() {
    if (!m_working)
        QDialog::reject();
}

void TfrmClearDuplicate::closeEvent(QCloseEvent* event) {
    if (m_working)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace vendaria

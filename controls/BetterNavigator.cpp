/*
 * Shows a row of buttons that move through an attached grid and report clicks to listeners. Icons,
 * captions, hints and enable bits are all found by the button's index, so their orders must agree.
 * The setters store a value and call refresh() to bring the buttons up to date. Click() moves the
 * grid before it emits anything, so listeners find the new record already current; inserting,
 * saving and the like are left to them.
 */
#include "controls/BetterNavigator.h"

#include "controls/DBHintGrid.h"
#include "controls/MemDataModel.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace vendaria {

namespace {
// One icon for each button, in the order of the Button values.
constexpr QStyle::StandardPixmap kGlyphs[] = {
    QStyle::SP_MediaSkipBackward,      QStyle::SP_MediaSeekBackward,   QStyle::SP_MediaSeekForward,
    QStyle::SP_MediaSkipForward,       QStyle::SP_FileDialogNewFolder, QStyle::SP_TrashIcon,
    QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogSaveButton,    QStyle::SP_DialogCancelButton,
    QStyle::SP_BrowserReload,
};
}

QStringList TBetterNavigator::DefaultCaptions() {
    return {QStringLiteral("Първи"),       QStringLiteral("Предишен"), QStringLiteral("Следващ"),
            QStringLiteral("Последен"),    QStringLiteral("Вмъкване"), QStringLiteral("Изтриване"),
            QStringLiteral("Редактиране"), QStringLiteral("Запис"),    QStringLiteral("Отказ"),
            QStringLiteral("Обновяване")};
}

QStringList TBetterNavigator::DefaultHints() {
    return {QStringLiteral("Първи запис"),
            QStringLiteral("Предишен запис"),
            QStringLiteral("Следващ запис"),
            QStringLiteral("Последен запис"),
            QStringLiteral("Вмъкване"),
            QStringLiteral("Изтриване"),
            QStringLiteral("Редактиране"),
            QStringLiteral("Запис на редакциите"),
            QStringLiteral("Отказ от редакциите"),
            QStringLiteral("Обновяване")};
}

TBetterNavigator::TBetterNavigator(QWidget* parent) : QWidget(parent), m_captions(DefaultCaptions()) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QStringList hints = DefaultHints();
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(kGlyphs[i], nullptr, this));
        b->setToolTip(hints[i]);
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The index is captured by value, so each button keeps its own number after the loop ends.
        connect(b, &QToolButton::clicked, this, [this, i] { Click(static_cast<Button>(i)); });
        layout->addWidget(b);
        m_buttons[static_cast<size_t>(i)] = b;
    }
    refresh();
}

// The grid may be null; Click() then moves nothing and only emits.
void TBetterNavigator::SetGrid(TDBHintGrid* grid) {
    m_grid = grid;
}

void TBetterNavigator::SetCaptions(const QStringList& captions) {
    m_captions = captions;
    refresh();
}

void TBetterNavigator::SetShowCaptions(bool show) {
    m_showCaptions = show;
    refresh();
}

// Bit i stands for button i, so a mask of 5 enables buttons 0 and 2 and disables the others.
void TBetterNavigator::SetEnableButtons(ButtonSet buttons) {
    m_enabled = buttons;
    refresh();
}

void TBetterNavigator::refresh() {
    for (int i = 0; i < kButtonCount; ++i) {
        QToolButton* b = m_buttons[static_cast<size_t>(i)];
        // A list shorter than the row is allowed; the buttons beyond its end get no text.
        b->setText(i < m_captions.size() ? m_captions[i] : QString());
        b->setToolButtonStyle(m_showCaptions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        b->setEnabled(m_enabled & (1u << i));
    }
}

void TBetterNavigator::Click(Button b) {
    // A disabled tool button sends no click, but Click() can also be called directly, and this
    // check makes such a call obey the same mask.
    if (!(m_enabled & (1u << b)))
        return;
    // With no grid or no rows the movement is skipped, but the signals below are still sent.
    if (m_grid && m_grid->Model()->rowCount() > 0) {
        // A negative current record counts as 0, so Next then asks for record 1.
        const int current = std::max(0, m_grid->CurrentRecord());
        switch (b) {
        case nbFirst:
            m_grid->SetCurrentRecord(0);
            break;
        case nbPrior:
            m_grid->SetCurrentRecord(current - 1);
            break;
        case nbNext:
            m_grid->SetCurrentRecord(current + 1);
            break;
        case nbLast:
            m_grid->SetCurrentRecord(m_grid->Model()->rowCount() - 1);
            break;
        default:
            break;
        }
    }
    // This runs outside the row check, so that Insert also works on an empty grid. The movement
    // buttons have no signal of their own and reach listeners through Clicked only.
    switch (b) {
    case nbInsert:
        emit InsertClicked();
        break;
    case nbDelete:
        emit DeleteClicked();
        break;
    case nbEdit:
        emit EditClicked();
        break;
    case nbPost:
        emit PostClicked();
        break;
    case nbCancel:
        emit CancelClicked();
        break;
    case nbRefresh:
        emit RefreshClicked();
        break;
    default:
        break;
    }
    // Sent for each enabled button, after its specific signal, so a listener to both gets the
    // specific one first.
    emit Clicked(b);
}

} // namespace vendaria

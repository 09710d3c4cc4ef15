#pragma once
// TBetterNavigator: a row of ten data-set buttons with Bulgarian captions under their glyphs
// and Bulgarian hints. The four moving buttons move the grid it is attached to; the others
// tell their owner through signals.

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>

class QToolButton;

namespace vendaria {

class TDBHintGrid;

class TBetterNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button : int {
        nbFirst,
        nbPrior,
        nbNext,
        nbLast,
        nbInsert,
        nbDelete,
        nbEdit,
        nbPost,
        nbCancel,
        nbRefresh
    };
    static constexpr int kButtonCount = 10;
    using ButtonSet = unsigned; // bit (1 << Button)
    static constexpr ButtonSet kAllButtons = (1u << kButtonCount) - 1;

    static QStringList DefaultCaptions();
    static QStringList DefaultHints();

    explicit TBetterNavigator(QWidget* parent = nullptr);

    void SetGrid(TDBHintGrid* grid);
    QStringList Captions() const { return m_captions; }
    void SetCaptions(const QStringList& captions);
    bool ShowCaptions() const { return m_showCaptions; }
    void SetShowCaptions(bool show);
    ButtonSet EnableButtons() const { return m_enabled; }
    void SetEnableButtons(ButtonSet buttons);
    QToolButton* ButtonAt(Button b) const { return m_buttons[static_cast<size_t>(b)]; }

    // Presses a button as a click does.
    void Click(Button b);

signals:
    void Clicked(vendaria::TBetterNavigator::Button button);
    void InsertClicked();
    void DeleteClicked();
    void EditClicked();
    void PostClicked();
    void CancelClicked();
    void RefreshClicked();

private:
    void refresh();

    QPointer<TDBHintGrid> m_grid;
    QStringList m_captions;
    bool m_showCaptions = true;
    ButtonSet m_enabled = kAllButtons;
    std::array<QToolButton*, kButtonCount> m_buttons{};
};

} // namespace vendaria

#pragma once
// TBetterGroupBox: a group box whose enable box (top-left) switches every child control on
// or off, and whose minimize box (top-right) collapses it to a strip or restores its height.

#include <QGroupBox>
#include <QPointer>
#include <vector>

class QToolButton;

namespace vendaria {

class TBetterGroupBox : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 14;

    explicit TBetterGroupBox(const QString& title = {}, QWidget* parent = nullptr);

    bool Checked() const { return m_checked; }
    // Enables or disables every child control and repaints.
    void SetChecked(bool checked);
    bool ShowEnableBtn() const { return m_showEnable; }
    void SetShowEnableBtn(bool show);
    bool ShowMinimizeBtn() const { return m_showMinimize; }
    void SetShowMinimizeBtn(bool show);
    bool CaptionCenter() const { return alignment() & Qt::AlignHCenter; }
    void SetCaptionCenter(bool centre);

    bool Collapsed() const { return m_collapsed; }
    void SetCollapsed(bool collapsed);
    int HeightBeforeCollapse() const { return m_heightBefore; }
    QToolButton* MinimizeButton() const { return m_minimize; }

signals:
    void CheckClicked(bool checked); // the enable box was clicked
    void MinimizeClicked(bool collapsed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyEnabled();
    int collapsedHeight() const;

    bool m_checked = true;
    bool m_showEnable = true;
    bool m_showMinimize = true;
    bool m_collapsed = false;
    int m_heightBefore = 0;
    QSize m_minBefore, m_maxBefore;
    QToolButton* m_minimize;
    std::vector<QPointer<QWidget>> m_hiddenByCollapse;
};

} // namespace vendaria

/*
 * Lets a group box disable its contents and fold into a strip, as two independent states. Clicks
 * and calls from code go through the same setters, but only clicks emit CheckClicked or
 * MinimizeClicked. The minimize button is itself a direct child of the box, so the loops over the
 * children leave it out.
 */
#include "controls/BetterGroupBox.h"

#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <algorithm>

namespace vendaria {

TBetterGroupBox::TBetterGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    setCheckable(true);
    QGroupBox::setChecked(true);
    m_minimize = new QToolButton(this);
    m_minimize->setObjectName(QStringLiteral("minimizeButton"));
    m_minimize->setText(QStringLiteral("–"));
    m_minimize->setAutoRaise(true);
    m_minimize->setFocusPolicy(Qt::NoFocus);
    m_minimize->setFixedSize(14, 14);
    connect(m_minimize, &QToolButton::clicked, this, [this] {
        SetCollapsed(!m_collapsed);
        emit MinimizeClicked(m_collapsed);
    });
    // A click on the enable box.
    connect(this, &QGroupBox::clicked, this, [this](bool checked) {
        SetChecked(checked);
        emit CheckClicked(checked);
    });
}

// Direct children are enough, because Qt passes the disabled state down to their own children.
void TBetterGroupBox::applyEnabled() {
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != m_minimize)
            child->setEnabled(m_checked);
}

void TBetterGroupBox::SetChecked(bool checked) {
    m_checked = checked;
    if (isCheckable())
        QGroupBox::setChecked(checked);
    applyEnabled();
    // Unchecking a QGroupBox disables its child widgets, this button included; it is enabled again
    // so that a switched-off box can still be folded.
    m_minimize->setEnabled(true);
    update();
}

void TBetterGroupBox::SetShowEnableBtn(bool show) {
    m_showEnable = show;
    setCheckable(show);
    if (show)
        QGroupBox::setChecked(m_checked);
    // setCheckable changes the children's enabled state by itself, so the stored state is applied
    // again afterwards.
    applyEnabled();
}

void TBetterGroupBox::SetShowMinimizeBtn(bool show) {
    m_showMinimize = show;
    m_minimize->setVisible(show);
}

void TBetterGroupBox::SetCaptionCenter(bool centre) {
    setAlignment(centre ? Qt::AlignHCenter : Qt::AlignLeft);
}

// A font 9 pixels high gives 14, and one 17 pixels high gives 21.
int TBetterGroupBox::collapsedHeight() const {
    // The strip keeps the caption readable when the font is taller than the strip.
    return std::max(kCollapsedHeight, fontMetrics().height() + 4);
}

void TBetterGroupBox::SetCollapsed(bool collapsed) {
    // A second collapse would otherwise save the strip's height as the height to restore.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    if (collapsed) {
        m_heightBefore = height();
        m_minBefore = minimumSize();
        m_maxBefore = maximumSize();
        m_hiddenByCollapse.clear();
        // Only children not already hidden are recorded, so one hidden by its owner stays hidden
        // after the box is restored. isHidden() also works while the box itself is not on screen.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child != m_minimize && !child->isHidden()) {
                child->hide();
                m_hiddenByCollapse.emplace_back(child);
            }
        setFixedHeight(collapsedHeight());
        m_minimize->setText(QStringLiteral("+"));
    } else {
        // The fixed height pinned both limits, so they are restored before resize(), which would
        // otherwise be held to the strip.
        setMinimumSize(m_minBefore);
        setMaximumSize(m_maxBefore);
        // The pointer turns null if the child was deleted while the box was collapsed.
        for (const auto& child : m_hiddenByCollapse)
            if (child)
                child->show();
        m_hiddenByCollapse.clear();
        resize(width(), m_heightBefore);
        m_minimize->setText(QStringLiteral("–"));
    }
    updateGeometry();
}

void TBetterGroupBox::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    m_minimize->move(width() - m_minimize->width() - 2, 0);
    m_minimize->raise();
}

} // namespace vendaria

/*
 * Keeps the link between a document and a notice and shows it read-only. The link itself is the
 * three keys m_notice, m_dealer and m_site, which change together in Link and Reset. ChooseNotice
 * leads to Link and Disband to Reset, and each then informs the owner by callback, at which point
 * the getters already return the new state. Nothing is stored here, so saving the link is up to
 * the owner.
 */
#include "documents/notices/TfrmeNotificationConnection.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "controls/SLDateTimePicker.h"
#include "documents/notices/Notices.h"
#include "documents/store/NoticeLookup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vendaria {

// The fields cannot be edited by hand, because their content has to match the keys. Reset comes
// last since it writes to the widgets created above.
TfrmeNotificationConnection::TfrmeNotificationConnection(QWidget* parent)
    : QGroupBox(QStringLiteral("Връзка с уведомления"), parent) {
    setObjectName(QStringLiteral("frmeNotificationConnection"));
    auto* grid = new QGridLayout(this);
    edNoticeRegNum = new QLineEdit;
    edNoticeRegNum->setObjectName(QStringLiteral("edNoticeRegNum"));
    edNoticeRegNum->setToolTip(QStringLiteral("Номер на уведомление"));
    edNoticeTom = new QLineEdit;
    edNoticeTom->setObjectName(QStringLiteral("edNoticeTom"));
    edNoticeTom->setToolTip(QStringLiteral("Том в който е записано уведомлението"));
    dtpNoticeDate = new TSLDateTimePicker;
    dtpNoticeDate->setObjectName(QStringLiteral("dtpNoticeDate"));
    dtpNoticeDate->setEnabled(false);
    for (QLineEdit* e : {edNoticeRegNum, edNoticeTom}) {
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background: #ffffe1"));
    }
    bbNotice = new QPushButton(QStringLiteral("Уведомление"));
    bbNotice->setObjectName(QStringLiteral("bbNotice"));
    bbNotice->setToolTip(QStringLiteral("Връзка с уведомленията"));
    bbDisband = new QPushButton(QStringLiteral("Прекъсване"));
    bbDisband->setObjectName(QStringLiteral("bbDisband"));
    bbDisband->setToolTip(QStringLiteral("Прекъсва връзката с уведомленията"));
    grid->addWidget(new QLabel(QStringLiteral("Номер:")), 0, 0);
    grid->addWidget(edNoticeRegNum, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Том:")), 0, 2);
    grid->addWidget(edNoticeTom, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("от")), 0, 4);
    grid->addWidget(dtpNoticeDate, 0, 5);
    grid->addWidget(bbNotice, 1, 0, 1, 3);
    grid->addWidget(bbDisband, 1, 3, 1, 3);
    connect(bbNotice, &QPushButton::clicked, this, &TfrmeNotificationConnection::ChooseNotice);
    connect(bbDisband, &QPushButton::clicked, this, &TfrmeNotificationConnection::Disband);
    Reset();
}

// The owner is not told, which is what separates this from Disband. Today's date does not mean
// that a notice is linked; a notice key of 0 is the sign that none is.
void TfrmeNotificationConnection::Reset() {
    edNoticeRegNum->clear();
    edNoticeTom->clear();
    dtpNoticeDate->SetDate(QDate::currentDate());
    m_notice = m_dealer = m_site = 0;
}

void TfrmeNotificationConnection::Link(int notice) {
    const TNoticeInfo info = GetNoticeFull(notice);
    // An unknown notice leaves the existing link in place and fires no callback.
    if (info.key <= 0)
        return;
    m_notice = info.key;
    m_dealer = info.trader;
    m_site = info.site;
    edNoticeRegNum->setText(ToQString(info.number));
    edNoticeTom->setText(ToQString(info.volume));
    dtpNoticeDate->SetDate(ToQDate(info.date));
    // The call comes after all keys and fields are set, since the owner reads them from the frame.
    // The callback is optional.
    if (m_onLinked)
        m_onLinked(*this);
}

void TfrmeNotificationConnection::ChooseNotice() {
    try {
        int notice = 0, site = 0, trader = 0;
        // Link reads the site and trader again from the notice, so the finder's values for them go
        // unused. Errors thrown by the owner's callback are also caught below.
        if (FindNotice(window(), notice, site, trader))
            Link(notice);
    } catch (const std::exception& e) {
        Prompt().Error(ToQString(e.what()));
    }
}

void TfrmeNotificationConnection::Disband() {
    Reset();
    if (m_onDisband)
        m_onDisband(*this);
}

} // namespace vendaria

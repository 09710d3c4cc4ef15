#pragma once
// TfrmeNotificationConnection: the link of a document to a notice ("Връзка с уведомления"):
// the linked notice's number, volume and date (read-only), "Уведомление" to choose one with
// the notice finder and a button that breaks the link. The owner learns of both through
// callbacks and takes the notice's trader and site from the frame.

#include <QGroupBox>
#include <functional>

class QLineEdit;
class QPushButton;

namespace vendaria {

class TSLDateTimePicker;

class TfrmeNotificationConnection : public QGroupBox {
    Q_OBJECT
public:
    using TCallback = std::function<void(TfrmeNotificationConnection& frame)>;

    explicit TfrmeNotificationConnection(QWidget* parent = nullptr);

    // No notice: number and volume empty, keys 0, the date today.
    void Reset();
    // Links the notice when it exists (its trader and site read with it) and tells the owner.
    void Link(int notice);
    // "Уведомление": the finder; a chosen notice is linked, a cancelled finder changes nothing.
    void ChooseNotice();
    // Breaks the link and tells the owner.
    void Disband();

    void SetOnLinked(TCallback callback) { m_onLinked = std::move(callback); }
    void SetOnDisband(TCallback callback) { m_onDisband = std::move(callback); }
    int GetNoticeKey() const { return m_notice; }
    int GetDealerKey() const { return m_dealer; }
    int GetSiteKey() const { return m_site; }

    QLineEdit *edNoticeRegNum, *edNoticeTom;
    TSLDateTimePicker* dtpNoticeDate;
    QPushButton *bbNotice, *bbDisband;

private:
    int m_notice = 0, m_dealer = 0, m_site = 0;
    TCallback m_onLinked, m_onDisband;
};

} // namespace vendaria

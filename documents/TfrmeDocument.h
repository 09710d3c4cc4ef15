#pragma once
// TfrmeDocument: the base of a register's document frame. The register window holds two: one
// for adding a new document and one for viewing and editing a stored one, and drives them
// only through this interface.

#include <QString>
#include <QWidget>

namespace vendaria {

class TfrmeDocument : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Empties the frame for a new document.
    virtual void Reset() = 0;
    // Shows the stored document.
    virtual void Load(int key) = 0;
    // Validates and saves; the document's key, or 0 when the save stopped (a refused check,
    // a similar document chosen). Database errors are raised after the rollback.
    virtual int Save() = 0;

    virtual int GetID() const = 0;
    virtual int GetDealerID() const { return 0; }
    // Who the document's fees are made out to; the holder unless the register says otherwise.
    virtual int GetPayerID() const { return GetDealerID(); }
    virtual int GetObjectID() const { return 0; }
    virtual int GetNoticeID() const { return 0; }
    // A terminated or deleted document: viewable, but not to be saved.
    virtual bool IsLocked() const { return false; }
    // What "Запиши" says for a locked document.
    virtual QString LockedText() const { return QStringLiteral("Не може да променяте изтрити записи!!!"); }
    // Fills the frame from a notice, its site and its holder (the quick menu).
    virtual void FillFromNotice(int notice, int site, int holder) {
        (void)notice;
        (void)site;
        (void)holder;
    }
    // Copies every field of another frame of the same register ("Нов" with copying).
    virtual void CopyFieldsFrom(const TfrmeDocument& other) { (void)other; }
    // The document as the payments describe it (", №12/01.02.2024 , ул. ... №5 ").
    virtual QString PaymentDescription() const { return {}; }
    // The document as the cash desk names it ("№12/01.02.2024").
    virtual QString PaymentDocumentText() const { return {}; }
    // The field that takes the focus when the view tab opens.
    virtual QWidget* NumberField() const { return nullptr; }
};

} // namespace vendaria

#pragma once
// TfrmTextEdit ("Редакция"): a window for editing a long text in a memo, with "ОК" and
// "Отказ". Fields whose text does not fit comfortably in one line (names, comments,
// protocols) open it through EditLongText.

#include "controls/SimpleForm.h"

class QPlainTextEdit;
class QPushButton;

namespace vendaria {

class TfrmTextEdit : public TSimpleForm {
    Q_OBJECT
public:
    // maxLength 0: no limit. The window is centred on the owner when the owner is a window
    // of its own, otherwise on the screen; maximised when asked.
    TfrmTextEdit(QWidget* owner, const QString& text, int maxLength, bool maximised);

    QPlainTextEdit* Memo() const { return uiEdit; }
    QPushButton* OkButton() const { return btnOK; }
    QPushButton* CancelButton() const { return btnCancel; }
    int MaxLength() const { return m_maxLength; }
    QString Text() const;

private:
    void limitLength();

    QPlainTextEdit* uiEdit;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    int m_maxLength;
};

// Opens the editor modally: the edited text when closed with "ОК", else the given text.
QString EditLongText(QWidget* owner, const QString& text, int maxLength = 0, bool maximised = false);

} // namespace vendaria

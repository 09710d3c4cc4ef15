#pragma once
// TAdsInfoForm: "Описание на фирмени табели и тотеми", the signs window. It edits the permit
// frame's list of signs in place: a navigator (insert, delete, edit, post, cancel), an editor
// of the current sign and a read-only grid of all signs with the sums of count, area and
// price. Deleting a stored sign only marks it; the permit's save deletes it.

#include "controls/SimpleForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vendaria {

class TAdsSignList;

class TAdsInfoForm : public TSimpleForm {
    Q_OBJECT
public:
    TAdsInfoForm(TAdsSignList& signs, int permit, QWidget* parent = nullptr);

    // Shows the window modally over the list.
    static void ShowAdsSigns(QWidget* owner, TAdsSignList& signs, int permit);

    // The navigator's actions (also driven by tests).
    void Insert();
    void DeleteCurrent();
    void Edit();
    void Post();
    void Cancel();
    void SetCurrent(int row);
    int Current() const { return m_current; }
    bool Editing() const { return m_editing; }

    QPushButton *bInsert, *bDelete, *bEdit, *bPost, *bCancel;
    QPlainTextEdit* edAddress;
    QLineEdit *edRegion, *edWidth, *edHeight, *edAreaSide, *edArea, *edPrice, *edPriceTotal;
    QSpinBox *seSides, *seCount;
    QTableWidget* grid;
    QLabel* lTotals;

private:
    void showRows();
    void showCurrent();
    void setEditing(bool editing);

    TAdsSignList& m_signs;
    int m_permit;
    int m_current = -1;
    bool m_editing = false;
    bool m_inserted = false;
};

} // namespace vendaria

#pragma once
// TfrmSearch ("Търсене"): the small modal pick list that runs one statement and lets the user
// choose a row. The statement's first column is the key returned; the others are shown under
// the captions given. Used to offer similar records when one is added, and under the party
// chooser while a name is typed.

#include "controls/SimpleForm.h"
#include "data/SimpleMemData.h"
#include "data/Value.h"

#include <QStringList>
#include <string>
#include <utility>
#include <vector>

class QPushButton;

namespace vendaria {

class TDBHintGrid;

// Values bound to the statement's named parameters (":P").
using TPickParams = std::vector<std::pair<std::string, Value>>;

class TfrmSearch : public TSimpleForm {
    Q_OBJECT
public:
    // The dialog result of "Нов".
    static constexpr int kNewResult = 2;

    explicit TfrmSearch(QWidget* parent = nullptr);
    ~TfrmSearch() override;

    // Runs the statement with its parameters and shows the rows: the key column hidden, the
    // next columns titled with the captions in order (columns beyond them hidden) and as wide as
    // their content; the list at least charWidth characters wide. Returns the number of rows;
    // with none "ОК" is disabled.
    int Load(const std::string& statement, const TPickParams& params, const QStringList& captions,
             int charWidth = 20);
    // Empty captions keep "ОК" and "Отказ".
    void SetButtonCaptions(const QString& okCaption, const QString& cancelCaption);
    void SetNewVisible(bool visible);

    // The key of the focused row; 0 when there is none.
    int FocusedKey() const;
    // After exec: the key when closed with OK, -1 after "Нов", else 0.
    int Choice() const;

    TDBHintGrid* Grid() const { return dbgSearch; }
    QPushButton* OkButton() const { return bbOK; }
    QPushButton* CancelButton() const { return bbCancel; }
    QPushButton* NewButton() const { return btnNew; }
    const TSimpleMemData& Data() const { return dxSearch; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseFocused();

    TDBHintGrid* dbgSearch;
    QPushButton* bbOK;
    QPushButton* bbCancel;
    QPushButton* btnNew;
    TSimpleMemData dxSearch;
};

// Shows the rows of the statement and returns the key of the chosen row, or 0 (also when the
// statement returns nothing: then no window is shown).
int PickFromList(QWidget* parent, const QString& caption, const std::string& statement,
                 const TPickParams& params, const QStringList& captions, const QString& okCaption = {},
                 const QString& cancelCaption = {});

// The same at a given place (screen co-ordinates) and size, with or without "Нов" and with a
// sizeable border or none. Returns the key, -1 for "Нов", else 0.
int PickFromListAt(QWidget* parent, const QString& caption, const std::string& statement,
                   const TPickParams& params, const QStringList& captions, const QString& okCaption,
                   const QString& cancelCaption, bool showNew, bool sizeable, int left, int top, int width,
                   int height);

} // namespace vendaria

/*
 * Wraps the template editor frame in a modal window, which opens only after the rights check
 * passes.
 */
#include "search/blanks/TfrmBlanks.h"

#include "search/blanks/TfrmeBlanks.h"
#include "shell/UserRights.h"

#include <QVBoxLayout>

namespace vendaria {

TfrmBlanks::TfrmBlanks(QWidget* parent) : TSimpleForm(parent) {
    setObjectName(QStringLiteral("frmBlanks"));
    setWindowTitle(QStringLiteral("Бланки"));
    auto* layout = new QVBoxLayout(this);
    frmeBlanks1 = new TfrmeBlanks(this);
    frmeBlanks1->setObjectName(QStringLiteral("frmeBlanks1"));
    layout->addWidget(frmeBlanks1);
    resize(560, 480);
}

void OpenBlanksWindow(QWidget* parent) {
    if (!CheckRight(7, 1704))
        return;
    TfrmBlanks window(parent);
    // The frame is initialised here, not in the constructor, so creating the window alone does not
    // do it.
    window.frmeBlanks1->Init();
    window.CentreOnScreen();
    window.exec();
}

} // namespace vendaria

/*
 * Builds a register window from its description and runs it modally through one helper, run, which
 * both opening functions call with their own start step. That step is Init(key), or Init(0) and
 * then FillNew. The quick menu reaches the same path through a stored function.
 */
#include "documents/RegisterOpener.h"

#include "controls/Prompt.h"
#include "controls/QtText.h"
#include "documents/TfrmQuickMenu.h"
#include "documents/TfrmRegister.h"
#include "shell/UserRights.h"

#include <memory>

namespace vendaria {

namespace {

int run(const TRegisterDescription& d, QWidget* parent, const std::function<void(TfrmRegister&)>& init) {
    try {
        // Checked before anything is built, so a refused user gets the message and 0.
        CheckRight(d.kind.levels.view, d.kind.actions.viewed);
    } catch (const EPrivilege& e) {
        Prompt().Error(ToQString(e.what()));
        return 0;
    }
    std::unique_ptr<TfrmRegister> window(CreateRegisterWindow(d, parent));
    init(*window);
    window->exec();
    return window->ViewedKey();
}

} // namespace

TfrmRegister* CreateRegisterWindow(const TRegisterDescription& description, QWidget* parent) {
    return new TfrmRegister(description, description.makeFrame, description.makeCriteria(), parent);
}

int OpenRegister(const TRegisterDescription& description, QWidget* parent, int key) {
    return run(description, parent, [key](TfrmRegister& w) { w.Init(key); });
}

int OpenRegisterFilled(const TRegisterDescription& description, QWidget* parent, int notice, int site,
                       int holder) {
    return run(description, parent, [=](TfrmRegister& w) {
        // Init empties the forms, so it must come before the fill.
        w.Init(0);
        w.FillNew(notice, site, holder);
    });
}

void AddToQuickMenu(const TRegisterDescription& description) {
    if (description.quickRegister <= 0)
        return;
    // The description is captured by value, since the opener is kept beyond this call.
    TRegisterWindows::SetOpener(description.quickRegister,
                                [description](QWidget* parent, int notice, int site, int holder) {
                                    OpenRegisterFilled(description, parent, notice, site, holder);
                                });
}

} // namespace vendaria

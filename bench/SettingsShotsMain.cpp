// vendaria-settings-screenshots: pictures of the settings windows and the column-set editor
// for docs/screenshots, on a demonstration database (see ScreenshotRun.h).
//   vendaria-settings-screenshots <output folder>

#include "app/TSettingsForm.h"
#include "app/TfrmDefaults.h"
#include "bench/ScreenshotRun.h"
#include "controls/ComboBoxNew.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "documents/TfrmSearchTemplates.h"
#include "documents/TfrmeSearchFields.h"
#include "search/SearchTune.h"
#include "search/blanks/BlankFieldDesc.h"
#include "shell/UserSetting.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <cstdio>
#include <stdexcept>

using namespace vendaria;

namespace {

void picture(QWidget& window, const QDir& folder, const char* name) {
    window.show();
    QApplication::processEvents();
    const QString file = folder.filePath(QString::fromLatin1(name));
    if (!window.grab().save(file))
        throw std::runtime_error("cannot write " + file.toStdString());
    std::printf("%s\n", file.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return RunScreenshots(
        argc, argv, "vendaria-settings-screenshots",
        [] {
            TSimpleQuery& q = RequireSharedManager().NewQuery();
            TSimpleRelease release(q);
            q.Execute("insert into CITY_KL (CK_ID, CK_TEXT) values (901, 'Русе')", false);
        },
        [](const QDir& output) {
            UserSetting().TPUseAds = true;
            UserSetting().DefaultValues = 901;
            TSettingsForm settings;
            settings.resize(760, 900);
            picture(settings, output, "settings-window.png");
            settings.close();

            TfrmDefaults defaults;
            picture(defaults, output, "settings-defaults.png");
            defaults.close();

            TfrmeSearchFields::SetCatalogueSource(
                [](int kind) { return TBlankFieldDesc::CurrentDescriptions(kind); });
            TSearchTune::Save(6, 1, "L_NO;L_DATASTART;F_NAME;", "Кратък списък", -1);
            TfrmSearchTemplates editor(6, 1);
            picture(editor, output, "column-sets-editor.png");
        });
}

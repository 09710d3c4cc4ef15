/*
 * Runs a documentation picture tool from argument check to exit code, on a demonstration database
 * in a temporary folder. RunScreenshots creates the schema, opens the shared connection and calls
 * fill, then sets up the user, log and code lists before calling shoot. ExecDemo works on that
 * shared connection, so it is usable only once it is open. SaveWindowPicture throws when a picture
 * cannot be written, which RunScreenshots turns into exit code 1.
 */
#include "bench/ScreenshotRun.h"

#include "controls/ScriptedPrompt.h"
#include "data/SimpleManager.h"
#include "data/SimpleQuery.h"
#include "registers/CodeLists.h"
#include "schema/tool/SchemaAdmin.h"
#include "shell/ActionLog.h"
#include "shell/LoginInfo.h"
#include "shell/MainDataModule.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace vendaria {

namespace {

constexpr int kAdministratorLevel = 6;

} // namespace

int RunScreenshots(int argc, char** argv, const char* tool, const std::function<void()>& fill,
                   const std::function<void(const QDir&)>& shoot) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", tool);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // Deletes the folder with the database when the function returns.
    QTemporaryDir temporary;
    if (!temporary.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // Messages are recorded, not shown: nobody is there to answer them.
    TScriptedPrompt prompt;
    TPromptScope scope(prompt);
    try {
        const std::string file = temporary.filePath(QStringLiteral("demo.fdb")).toStdString();
        SchemaAdmin admin({dtFirebird, file, {}, 0, "SYSDBA", {}}, DefaultSchemaRoot(), VENDARIA_VERSION);
        admin.Create(false);
        OpenSharedConnection({}, 0, file, "Firebird", "SYSDBA", {});
        if (fill)
            fill();
        LoginInfo().User.UserId = 1;
        SetAccessLevel(kAdministratorLevel);
        LogInit(SharedManager(), 1, 0, "VEN", "admin6");
        // Runs after fill, so the lists are read from the finished data.
        LoadCodeLists();
        shoot(output);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        for (const auto& call : prompt.Calls())
            std::fprintf(stderr, "  shown: %s\n", call.text.toLocal8Bit().constData());
        return 1;
    }
    // The shared manager goes last, after the code lists and the data module.
    ReleaseCodeLists();
    TdmMain::Shutdown();
    ReleaseSharedManager();
    return 0;
}

void ExecDemo(const std::string& sql, const std::vector<Value>& values) {
    TSimpleQuery& q = RequireSharedManager().NewQuery();
    TSimpleRelease release(q);
    // Values bind by position to P0, P1 and so on. One value may serve several places, as in an
    // insert that uses :P0 three times.
    for (std::size_t i = 0; i < values.size(); ++i)
        q.ParamByName("P" + std::to_string(i)).SetValue(values[i]);
    q.Execute(sql, false);
}

void SaveWindowPicture(QWidget& window, const QDir& folder, const char* name) {
    QApplication::processEvents();
    const QString file = folder.filePath(QString::fromLatin1(name));
    // Qt picks the image format from the file name's suffix.
    if (!window.grab().save(file))
        throw std::runtime_error("cannot write " + file.toStdString());
    std::printf("%s\n", file.toLocal8Bit().constData());
}

} // namespace vendaria

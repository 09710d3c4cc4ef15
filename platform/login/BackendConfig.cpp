/*
 * Reads the number of allowed login attempts from an INI or an XML file and produces the starter
 * text for both formats. Each reader begins with the default of 3, so a missing setting is
 * accepted, while a missing section, a wrong root element or a bad number throws ELogin. Both pass
 * the raw text through ParseAttempts, which keeps the range the same for the two formats.
 */
#include "platform/login/BackendConfig.h"

#include "foundation/TextUtils.h"
#include "shell/login/KeyFile.h"
#include "shell/login/LoginExports.h"
#include "shell/login/LoginFolder.h"

#include <QFile>
#include <QXmlStreamReader>

namespace vendaria {

namespace {

int ParseAttempts(std::string_view text, const std::filesystem::path& file) {
    int attempts = 0;
    // The range is tested only after the parse succeeded, so 0, 11 and a word all end in the same
    // error.
    if (!TryParseInt(TrimSet(text, kBlankChars), attempts) || attempts < 1 || attempts > 10)
        throw ELogin("Броят опити във файла " + file.string() + " трябва да бъде от 1 до 10!!!");
    return attempts;
}

} // namespace

TBackendConfig ReadMrvConfig(const std::filesystem::path& folder, std::string_view loginDataName) {
    const std::filesystem::path file = folder / kMrvLoginConfig;
    const TKeyFile keys = TKeyFile::Load(file);
    if (keys.section(loginDataName) == nullptr)
        throw ELogin("Във файла " + file.string() + " липсва раздел [" + std::string(loginDataName) + "]!!!");
    TBackendConfig config;
    if (auto attempts = keys.value(loginDataName, "Attempts"))
        config.attempts = ParseAttempts(*attempts, file);
    return config;
}

TBackendConfig ReadOstrelConfig(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kOstrelConfig;
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        throw ELogin("Липсва файлът " + file.string() + "!!!");
    TBackendConfig config;
    QXmlStreamReader xml(&in);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("OstrelConfig"))
        throw ELogin("Файлът " + file.string() + " не е конфигурация на системата за вход!!!");
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Login") && xml.attributes().hasAttribute("attempts"))
            config.attempts =
                ParseAttempts(xml.attributes().value("attempts").toString().toStdString(), file);
        // Moves past the end tag of this child, so that the next call finds its sibling. Without
        // it the loop would stop at the end of the first child. If Login occurs twice, the later
        // value wins.
        xml.skipCurrentElement();
    }
    // The loop also ends quietly on malformed XML, so the error has to be asked for here, or a
    // half-read file would pass as valid.
    if (xml.hasError())
        throw ELogin("Грешка във файла " + file.string() + ": " + xml.errorString().toStdString());
    return config;
}

std::string DefaultMrvConfigText() {
    return "; Login-data names and their settings.\n"
           "[l_data]\n"
           "Attempts=" +
           std::to_string(TBackendConfig::DefaultAttempts) + "\n";
}

std::string DefaultOstrelConfigText() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<OstrelConfig>\n"
           "  <Login attempts=\"" +
           std::to_string(TBackendConfig::DefaultAttempts) +
           "\"/>\n"
           "</OstrelConfig>\n";
}

} // namespace vendaria

/*
 * Looks up a citizen by ЕГН in a population register reached through a replaceable provider, by
 * default a plugin library. The TPersonInfo constructor asks the current factory for a provider,
 * and LookUp then copies the found person's properties into the fields. The plugin path and the
 * factory are shared by the whole process and read at construction, so they must be set before the
 * object is created.
 */
#include "registers/parties/PersonInfo.h"

#include "data/driver/DynamicLibrary.h"
#include "foundation/Cp1251.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace vendaria {

namespace {

std::string& pluginPath() {
    static std::string path;
    return path;
}

std::unique_ptr<IPersonRegister> defaultProvider() {
    if (pluginPath().empty())
        return nullptr;
    return LoadPersonRegisterPlugin(pluginPath());
}

TPersonInfo::Factory& factory() {
    static TPersonInfo::Factory f = defaultProvider;
    return f;
}

// The two function pointers point into m_library, so they are valid only as long as this object
// keeps the library.
class PluginRegister : public IPersonRegister {
public:
    explicit PluginRegister(const std::string& path) : m_library(path) {
        m_library.resolve(m_find, "VendariaPersonFind");
        m_library.resolve(m_property, "VendariaPersonProperty");
    }
    // The plugin takes the number in code page 1251 and answers 0 for a person found.
    bool Find(const std::string& egn) override { return m_find(cp1251::fromUtf8(egn).c_str()) == 0; }
    std::string Property(const std::string& name) override {
        std::vector<char> buffer(256);
        int length = m_property(name.c_str(), buffer.data(), static_cast<int>(buffer.size()));
        // A reported length that does not leave room for the ending zero calls for a second try:
        // 300 gives a buffer of 301, while 255 still fits in the first 256.
        if (length >= static_cast<int>(buffer.size())) {
            buffer.resize(static_cast<size_t>(length) + 1);
            length = m_property(name.c_str(), buffer.data(), static_cast<int>(buffer.size()));
        }
        if (length <= 0)
            return {};
        // Limits the length to the buffer in case the second call reports a longer text than the
        // first did.
        length = std::min(length, static_cast<int>(buffer.size()) - 1);
        return cp1251::toUtf8(std::string_view(buffer.data(), static_cast<size_t>(length)));
    }

private:
    DynamicLibrary m_library;
    int (*m_find)(const char*) = nullptr;
    int (*m_property)(const char*, char*, int) = nullptr;
};

// One set of names serves both addresses, told apart by the prefix: "PAddr" asks for
// "PAddrStreet". The names go to the provider literally, so their spelling is part of the
// interface.
void readAddress(IPersonRegister& r, const std::string& prefix, TPersonAddress& a) {
    a.District = r.Property(prefix + "District");
    a.Municipality = r.Property(prefix + "Municipality");
    a.PopulatedPlace = r.Property(prefix + "PopulatedPlace");
    a.Street = r.Property(prefix + "Street");
    a.Number = r.Property(prefix + "Number");
    a.Entrance = r.Property(prefix + "Entrance");
    a.Floor = r.Property(prefix + "Floor");
    a.Apartment = r.Property(prefix + "Appartment");
    a.When = TPersonInfo::ParseDate(r.Property(prefix + "Date"));
}

} // namespace

// Construction does not fail when the provider does; m_register stays null and the problem
// surfaces in LookUp.
TPersonInfo::TPersonInfo() {
    try {
        if (factory())
            m_register = factory()();
    } catch (const std::exception&) {
        m_register.reset();
    }
}

TPersonInfo::~TPersonInfo() = default;

// Throws when there is no provider and returns false when the person is not found, so callers can
// tell the two apart. On false the fields keep their earlier values. Find must come first, because
// Property names no person.
bool TPersonInfo::LookUp(const std::string& egn) {
    if (!m_register)
        throw EPersonInfo("НЯМА ВРЪЗКА С ЛБД!");
    if (!m_register->Find(egn))
        return false;
    IPersonRegister& r = *m_register;
    FirstName = r.Property("FirstName");
    MiddleName = r.Property("MiddleName");
    LastName = r.Property("LastName");
    readAddress(r, "PAddr", Permanent);
    readAddress(r, "CAddr", Current);
    Citizenship = r.Property("Sitizenship");
    Citizenship2 = r.Property("Sitizenship2");
    IdDocNumber = r.Property("IdDocNumber");
    IdDocDate = ParseDate(r.Property("IdDocDate"));
    IdDocRPU = r.Property("IdDocRPU");
    IdDocRDVR = r.Property("IdDocRDVR");
    IdDocPopulatedPlace = r.Property("IdDocPopulatedPlace");
    BirthPlace = r.Property("BAddrPopulatedPlace");
    return true;
}

std::optional<Date> TPersonInfo::ParseDate(const std::string& text) {
    // Eight digits and nothing else, which also means that the stoi calls below cannot throw.
    if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(4, 2));
    const int day = std::stoi(text.substr(6, 2));
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year(year),
                                          std::chrono::month(static_cast<unsigned>(month)),
                                          std::chrono::day(static_cast<unsigned>(day))};
    // Catches days that the month lacks: "20230230" passes the range checks above but gives no
    // date, while "20240229" is valid.
    if (!ymd.ok())
        return std::nullopt;
    return Date::fromYmd(year, month, day);
}

// Affects objects created afterwards; existing ones keep the provider they have.
void TPersonInfo::SetFactory(Factory f) {
    factory() = std::move(f);
}
void TPersonInfo::ResetFactory() {
    factory() = defaultProvider;
}

void SetPersonInfoPlugin(const std::string& path) {
    pluginPath() = path;
}
std::string PersonInfoPlugin() {
    return pluginPath();
}

// An absolute path is used as it is, "reg.dll" is looked for beside the program and
// "plugins/reg.dll" gives null. A load that throws also gives null, so the caller sees it as no
// register.
std::unique_ptr<IPersonRegister> LoadPersonRegisterPlugin(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path file(path);
    if (file.empty())
        return nullptr;
    // A bare name lives in the program's folder; any other relative path is refused, so
    // nothing is loaded from the working folder.
    if (!file.is_absolute()) {
        if (file.has_parent_path())
            return nullptr;
        file = fs::path(QCoreApplication::applicationDirPath().toStdString()) / file;
    }
    try {
        return std::make_unique<PluginRegister>(file.string());
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace vendaria

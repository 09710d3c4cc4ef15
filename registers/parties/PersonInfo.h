#pragma once
// TPersonInfo: the look-up of a citizen in the population register by ЕГН. The register is
// reached through a provider: none by default ("not available"), a plugin library named in
// the settings, or a fake installed by tests. After a successful look-up the person's names,
// addresses and identity document are read from the provider's named text properties.

#include "data/Value.h"
#include "foundation/Exception.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vendaria {

// "НЯМА ВРЪЗКА С ЛБД!": a look-up without a population register.
VENDARIA_EXCEPTION(EPersonInfo, Exception);

// What a population register offers: found or not for an ЕГН, then named text properties
// ("FirstName", "CAddrStreet", "IdDocDate" as yyyymmdd, ...).
class IPersonRegister {
public:
    virtual ~IPersonRegister() = default;
    virtual bool Find(const std::string& egn) = 0;
    virtual std::string Property(const std::string& name) = 0;
};

struct TPersonAddress {
    std::string District, Municipality, PopulatedPlace, Street, Number, Entrance, Floor, Apartment;
    std::optional<vendaria::Date> When; // the address is valid from
};

class TPersonInfo {
public:
    // Creates the provider from the installed factory (the plugin when one is configured);
    // any failure leaves the wrapper without a provider, silently.
    TPersonInfo();
    ~TPersonInfo();

    bool Available() const { return static_cast<bool>(m_register); }
    // Looks the ЕГН up; true when found, and then the fields below are filled. Raises
    // EPersonInfo without a provider.
    bool LookUp(const std::string& egn);

    std::string FirstName, MiddleName, LastName;
    TPersonAddress Permanent, Current;
    std::string Citizenship, Citizenship2;
    std::string IdDocNumber;
    std::optional<Date> IdDocDate;
    std::string IdDocRPU, IdDocRDVR, IdDocPopulatedPlace;
    std::string BirthPlace;

    // "yyyymmdd" as a day; nothing for an empty, malformed or impossible text.
    static std::optional<Date> ParseDate(const std::string& text);

    // How providers are made. The default factory loads the plugin set with
    // SetPersonInfoPlugin, or gives none.
    using Factory = std::function<std::unique_ptr<IPersonRegister>()>;
    static void SetFactory(Factory factory);
    static void ResetFactory();

private:
    std::unique_ptr<IPersonRegister> m_register;
};

// The population-register plugin: a shared library exporting
//   int VendariaPersonFind(const char* egn)                       0 = found
//   int VendariaPersonProperty(const char* name, char* buf, int size)   length of the value
// with texts in code page 1251. The path must be absolute or a bare file name in the
// program's folder; empty switches the plugin off.
void SetPersonInfoPlugin(const std::string& path);
std::string PersonInfoPlugin();
// The provider of a plugin, or nullptr when it cannot be loaded.
std::unique_ptr<IPersonRegister> LoadPersonRegisterPlugin(const std::string& path);

} // namespace vendaria

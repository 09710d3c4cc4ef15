#include "sync/TaxInfoSync.h"

#include "foundation/Cp1251.h"
#include "foundation/DatabaseAddress.h"

#include <cmath>

namespace vendaria {

namespace {

// The first `count` characters of a UTF-8 text.
std::string firstCharacters(const std::string& text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) {
        bool ok = true;
        cp1251::decodeUtf8(text, pos, ok);
    }
    return text.substr(0, pos);
}

} // namespace

TTaxInfoSync::~TTaxInfoSync() = default;

std::string TTaxInfoSync::AnnulledInfo(const std::string& oldInfo) {
    return firstCharacters("!!! Анулирана : " + oldInfo + " - Морвик Каса", kInfoLength);
}

DateTime TTaxInfoSync::MomentOfDays(double days) {
    constexpr double kUnixEpochDays = 25569.0; // 01.01.1970 counted from 30.12.1899
    DateTime moment;
    moment.micros = std::llround((days - kUnixEpochDays) * 86'400'000.0) * 1000;
    return moment;
}

bool TTaxInfoSync::versionIsRight() {
    TSimpleQuery& query = m_manager->Query("default");
    query.Execute("select * from rdb$relation_fields rf where rf.rdb$field_name=\"P_FID\"", true);
    bool right = query.IsEmpty();
    query.Close();
    return right;
}

std::string TTaxInfoSync::Init(const std::string& address, const std::string& userName,
                               const std::string& password) {
    try {
        // An address that does not split leaves host and path empty: the connection then
        // fails with the driver's message.
        TDatabaseAddress parts = SplitDatabaseAddress(address).value_or(TDatabaseAddress{"", 3050, ""});
        // The manager of an earlier call is freed with its connection.
        m_manager.reset();
        m_manager = std::make_unique<TSimpleManager>(dtFirebird);
        TSimpleDatabase& db = m_manager->Database();
        db.SetUserName(userName);
        db.SetPassword(password);
        db.SetDatabase(parts.path);
        db.SetHostName(parts.host);
        db.SetPort(parts.port);
        if (!db.Connect(false))
            return db.LastError();
        if (!versionIsRight())
            return kWrongVersion;
        return {};
    } catch (const std::exception& e) {
        return std::string("Error: ") + e.what();
    }
}

bool TTaxInfoSync::TestDB() {
    if (!m_manager)
        return false;
    try {
        if (!m_manager->Database().Connect(false))
            return false;
        return versionIsRight();
    } catch (...) {
        return false;
    }
}

std::string TTaxInfoSync::SyncTaxInfo(const TTaxInfo& info) {
    if (!m_manager)
        return kNotInitialised;
    TSimpleDatabase& db = m_manager->Database();
    if (!db.Connect(false))
        return db.LastError();
    try {
        db.StartTransaction(IsolationLevel::ReadCommitted);

        // The two table objects stay with the manager from call to call, so their statements
        // are prepared once per connection rather than once per call; each call starts them empty.
        TSimpleTable& read = m_manager->Table(kReadTable);
        read.Clear();
        read.SetTableName("payment");
        read.TableParam("p_toid").SetAsInteger(info.TaxOrderId);
        read.Open();
        if (read.IsEmpty() || read.FieldByName("P_TOID").IsNull() ||
            read.FieldByName("P_TOID").AsInteger() == 0) {
            db.Rollback();
            return kNotFound;
        }
        std::string text = read.FieldByName("P_INFO").AsString();
        std::string flags = read.FieldByName("P_FLAGS").AsString();
        const std::int64_t type = read.FieldByName("P_TYPE").AsInteger();
        const std::int64_t id = read.FieldByName("P_ID").AsInteger();
        read.Close();

        if (info.Annulled) {
            if (flags.size() < 3) {
                db.Rollback();
                return kShortFlags;
            }
            if (flags[2] == '0') {
                flags[2] = '1';
                text = AnnulledInfo(text);
            }
        }

        TSimpleTable& write = m_manager->Table(kWriteTable);
        write.Clear();
        write.SetTableName("payment");
        // An annulment leaves the invoice data of an earlier payment alone: a value that
        // comes empty or zero with it is not written.
        const bool keepEmpty = info.Annulled;
        if (!keepEmpty || !info.InvoiceNumbers.empty())
            write.TableParam("P_INVOICENUMBERS").SetBlobText(info.InvoiceNumbers);
        if (!keepEmpty || info.InvoiceId != 0)
            write.TableParam("P_INVOICEID").SetAsInteger(info.InvoiceId);
        if (!keepEmpty || info.InvoiceDate != 0)
            write.TableParam("P_INVOICEDATE").SetAsDateTime(MomentOfDays(info.InvoiceDate));
        if (!keepEmpty || info.Amount != 0)
            write.TableParam("p_val").SetAsFloat(info.Amount);
        if (!keepEmpty || info.Interest != 0)
            write.TableParam("p_lixva").SetAsFloat(info.Interest);
        if (!keepEmpty || info.Vat != 0)
            write.TableParam("p_dds").SetAsFloat(info.Vat);
        write.TableParam("p_flags").SetAsString(flags);
        write.TableParam("P_INFO").SetBlobText(text);
        write.TableParam("p_id", true).SetAsInteger(id);
        write.TableParam("p_type", true).SetAsInteger(type);
        write.TableParam("p_toid", true).SetAsInteger(info.TaxOrderId);
        write.Post();

        if (db.Commit() != crCommitted)
            return "Грешка : записът не е потвърден от базата данни";
        return {};
    } catch (const std::exception& e) {
        try {
            if (db.InTransaction())
                db.Rollback();
        } catch (...) {
            // the connection is rebuilt by the next call
        }
        return std::string("Грешка : ") + e.what();
    }
}

void TTaxInfoSync::Free() {
    if (m_manager)
        m_manager->CloseConnection(true);
}

} // namespace vendaria

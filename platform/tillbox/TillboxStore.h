#pragma once
// TTillboxStore: the stand-in cash desk's state in a SQLite database of its own
// (tillbox.db): the persons tax orders are made out to, the tax orders and their state
// (open, paid, annulled, deleted), invoice data. Texts are UTF-8 here. The library and the
// control tool open the same file; SQLite serialises their writes.

#include "foundation/Exception.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace vendaria::tillbox {

VENDARIA_EXCEPTION(ETillbox, Exception);

struct Person {
    std::string Name, Bulstat, TaxNumber, City, Address, Telephone, Comment, ManagerName;
};

enum class OrderState { Open, Paid, Annulled, Deleted };
const char* StateName(OrderState state);

struct Order {
    int Id = 0;
    int DocumentId = 0;
    int TaxCode = 0;
    double Amount = 0;
    std::string OrderText, DocumentText;
    double DueDate = 0; // days since 30.12.1899
    int Year = 0;
    int PersonId = 0;
    double Extra1 = 0, Extra2 = 0;
    int Extra3 = 0;
    OrderState State = OrderState::Open;
    bool Paid = false; // stays true when a paid order is annulled
    int InvoiceId = 0;
    std::string InvoiceNumbers;
    double InvoiceDate = 0;
    double Vat = 0;
    double Interest = 0;
    std::string Reason; // why it was deleted or annulled
};

class TTillboxStore {
public:
    static constexpr const char* kFileName = "tillbox.db";

    // Opens (and creates when missing) the state file in the folder. Throws ETillbox.
    explicit TTillboxStore(const std::filesystem::path& folder);
    ~TTillboxStore();
    TTillboxStore(const TTillboxStore&) = delete;
    TTillboxStore& operator=(const TTillboxStore&) = delete;

    // The id of the person with the same name and BULSTAT, else of a new one.
    int AddPerson(const Person& person);
    bool PersonExists(int id);
    int AddOrder(const Order& order);
    std::optional<Order> FindOrder(int id);
    std::vector<Order> Orders();
    // Each is false when the order is missing or its state does not allow the change.
    bool ChangePrice(int id, double amount);
    bool Delete(int id, const std::string& reason);
    // Pays an open order: a new invoice id, the numbers (empty: made from the id), the date.
    bool Pay(int id, const std::string& invoiceNumbers, double invoiceDate, double vat, double interest);
    // Annuls an open or paid order.
    bool Annul(int id, const std::string& reason);
    // Many changes written as one (filling the state for a benchmark): Begin, the changes, Commit.
    void Begin();
    void Commit();

private:
    class Statement;
    void exec(const char* sql);
    bool changeState(const char* sql, int id, const std::string& text);

    sqlite3* m_db = nullptr;
};

} // namespace vendaria::tillbox

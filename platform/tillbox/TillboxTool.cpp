// tillbox: the stand-in cash desk's control tool. Pays and annuls tax orders as a cashier
// would, and lists them. Works on the same state file as the library. A payment or annulment
// is then pushed into the registers' database through the synchronisation library, as the
// cash-desk system does (see TillboxSync.h).

#include "platform/tillbox/TillboxFees.h"
#include "platform/tillbox/TillboxStore.h"
#include "platform/tillbox/TillboxSync.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace vendaria::tillbox;

namespace {

constexpr const char* kUsage = R"(Usage: tillbox [--dir FOLDER] COMMAND [OPTIONS]

The stand-in cash desk's control tool. FOLDER holds tillbox.db and tillbox-fees.ini
(default: $VENDARIA_TILLBOX_DIR, else the tool's own folder, where libtillbox.so is).

Commands:
  pay ORDER [--invoice NUMBERS] [--interest AMOUNT]
        pays an open tax order: a new invoice (numbers made from its id unless given), dated now,
        with the fee's VAT share of the amount
  annul ORDER [--reason TEXT]
        annuls an open or paid tax order
        After pay and annul the outcome is written into the registers' database through
        libVendariaKSynDLL.so when FOLDER/tillbox-sync.ini names the database ([Sync] Database,
        User, Password or $VENDARIA_SYNC_PASSWORD, Library); exit status 3 when that fails
        (the cash desk keeps the change).
  list  prints every tax order: id, state, paid, document, fee, amount, invoice id and numbers,
        text
  --help
        prints this text
)";

// std::from_chars stops at the first character it can't use and reports overflow through ec, so
// comparing p with the end of the text refuses "12x" and the ec test refuses a number too large
// for int. It takes no leading blank or plus sign. "-3" parses, but fails the id < 1 test.
int parseId(const std::string& text) {
    int id = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || p != text.data() + text.size() || id < 1)
        throw ETillbox("not a tax-order id: " + text);
    return id;
}

// The same whole-text check as in parseId. from_chars ignores the locale, so the decimal separator
// is a point: "12.50" gives 12.5, while "12,50" stops at the comma and is refused. Zero is a valid
// amount.
double parseAmount(const std::string& text) {
    double value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || p != text.data() + text.size() || value < 0)
        throw ETillbox("not an amount: " + text);
    return value;
}

// Local time as a day number with the time of day as its fraction: at 18:00:00 the added part is
// 64800 / 86400.0 = 0.75. The divisor is a double; with an integer one the fraction would be lost.
double nowDays() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return TodayDays() + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

// /proc/self/exe names the running binary even when the shell found it through PATH and argv[0] is
// a bare name. argv[0], taken relative to the current directory, is the fallback when the link
// can't be read.
std::filesystem::path toolFolder(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        self = std::filesystem::absolute(argv0);
    return self.parent_path();
}

// Writes the order's outcome into the registers' database when one is configured; returns
// the exit status (3 when the library answered an error).
int pushToRegisters(const std::filesystem::path& folder, const char* argv0, const Order& order,
                    bool annulled) {
    // The constructor stands inside the try because it throws too, on a relative library path. By
    // now the state file already holds the change, so a failure must not reach main's handler:
    // that one returns 1, which would read as if the payment or annulment itself had failed.
    try {
        TTillboxSync sync(folder, toolFolder(argv0));
        if (!sync.Configured()) {
            std::cout << "not written to the registers' database (no Database in " << TTillboxSync::kFileName
                      << ")\n";
            return 0;
        }
        sync.Push(order, annulled);
    } catch (const std::exception& e) {
        std::cerr
            << "tillbox: the cash desk keeps the change, but it was not written to the registers' database: "
            << e.what() << "\n";
        return 3;
    }
    std::cout << "written to the registers' database\n";
    return 0;
}

// Why a state change was refused.
std::string refusal(TTillboxStore& store, int id, const char* wanted) {
    // Called after Pay or Annul has returned false; the order is looked up again so that the
    // message names its current state, or says that it doesn't exist.
    auto order = store.FindOrder(id);
    if (!order)
        return "no tax order " + std::to_string(id);
    return "tax order " + std::to_string(id) + " is " + StateName(order->State) + " and cannot be " + wanted;
}

} // namespace

// Options may stand before or after the command, since the loop collects the other arguments in
// positional and the command is picked afterwards. Exit status: 0 for success, 1 for an error
// caught here, 2 when no command is given, 3 from pushToRegisters.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        std::filesystem::path folder;
        std::string invoice, reason;
        double interest = 0;
        std::vector<std::string> positional;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Takes the option's value and moves i past it, so the loop doesn't treat the value as
            // an argument of its own. The reference a still names the option after the step,
            // because args itself isn't changed.
            auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size())
                    throw ETillbox(a + " needs a value");
                return args[++i];
            };
            if (a == "--help" || a == "-h") {
                std::cout << kUsage;
                return 0;
            } else if (a == "--dir") {
                folder = value();
                if (!folder.is_absolute())
                    folder = std::filesystem::absolute(folder);
            } else if (a == "--invoice") {
                invoice = value();
            } else if (a == "--interest") {
                interest = parseAmount(value());
            } else if (a == "--reason") {
                reason = value();
            } else if (a.starts_with("--")) {
                // Just the double dash marks an unknown option; an argument such as "-5" goes on
                // to positional and is refused later, for instance by parseId.
                throw ETillbox("unknown option " + a + " (see --help)");
            } else {
                positional.push_back(a);
            }
        }
        if (positional.empty()) {
            std::cerr << kUsage;
            return 2;
        }
        if (folder.empty())
            folder = TillboxFolder(toolFolder(argv[0]));
        const std::string& command = positional[0];
        // Argument counts are checked before the store is opened, so a mistyped pay, annul or list
        // command ends without touching the state file.
        if ((command == "pay" || command == "annul") && positional.size() != 2)
            throw ETillbox(command + " takes one tax-order id");
        if (command == "list" && positional.size() != 1)
            throw ETillbox("list takes no arguments");

        TTillboxStore store(folder);
        if (command == "pay") {
            const int id = parseId(positional[1]);
            // The order is needed before the payment, as its TaxCode selects the fee and its
            // Amount is the base of the VAT.
            auto order = store.FindOrder(id);
            if (!order)
                throw ETillbox("no tax order " + std::to_string(id));
            const auto fee = TTillboxFees(folder).Find(order->TaxCode);
            const double vatPercent = fee ? fee->VatPercent : 0;
            // Multiplying by the whole percent gives hundredths, which are rounded and then scaled
            // back: 12.35 at 20 percent is 247 hundredths, so 2.47. A tax code without a fee entry
            // gets no VAT.
            const double vat = std::round(order->Amount * vatPercent) / 100.0;
            if (!store.Pay(id, invoice, nowDays(), vat, interest))
                throw ETillbox(refusal(store, id, "paid"));
            std::cout << "paid " << id << " invoice " << store.FindOrder(id)->InvoiceId << "\n";
            // The order is looked up once more, so that what is pushed comes from after the
            // payment and carries its invoice, unlike the copy used for the VAT.
            return pushToRegisters(folder, argv[0], *store.FindOrder(id), false);
        } else if (command == "annul") {
            const int id = parseId(positional[1]);
            if (!store.Annul(id, reason))
                throw ETillbox(refusal(store, id, "annulled"));
            std::cout << "annulled " << id << "\n";
            return pushToRegisters(folder, argv[0], *store.FindOrder(id), true);
        } else if (command == "list") {
            for (const Order& o : store.Orders()) {
                char amount[32];
                // Formatted apart from the stream to give two decimals; the columns are separated
                // by tabs, in the order that the usage text lists.
                std::snprintf(amount, sizeof amount, "%.2f", o.Amount);
                std::cout << o.Id << '\t' << StateName(o.State) << '\t' << (o.Paid ? "paid" : "-") << '\t'
                          << o.DocumentId << '\t' << o.TaxCode << '\t' << amount << '\t' << o.InvoiceId
                          << '\t' << o.InvoiceNumbers << '\t' << o.OrderText << '\n';
            }
        } else {
            throw ETillbox("unknown command " + command + " (see --help)");
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "tillbox: " << e.what() << "\n";
        return 1;
    }
}

/*
 * Turns an order into a CP1251 text invoice on disk and, as a separate step, starts a viewer on a
 * file. WriteInvoice formats dates and sums through the two local helpers and returns the path
 * that OpenInViewer can take. Failing to create the folder throws, while a viewer that cannot
 * start is passed over silently.
 */
#include "platform/tillbox/TillboxInvoice.h"

#include "foundation/Cp1251.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

// Handed to the viewer so that it inherits this process's variables, the display settings among
// them.
extern char** environ;

namespace vendaria::tillbox {

namespace {

std::string day(double days) {
    // Days since 30.12.1899 as dd.mm.yyyy.
    const long long whole = static_cast<long long>(days) - 25569;
    // Any time of day was cut off by the cast: 36526.75 becomes 10957 days, printed as 01.01.2000.
    // The seconds mark midnight UTC, so gmtime_r is needed; local time west of Greenwich would
    // show the day before.
    const std::time_t seconds = static_cast<std::time_t>(whole * 86400);
    std::tm t{};
    gmtime_r(&seconds, &t);
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    return text;
}

std::string money(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return text;
}

} // namespace

std::filesystem::path WriteInvoice(const std::filesystem::path& folder, const Order& order) {
    const std::filesystem::path dir = folder / "invoices";
    std::filesystem::create_directories(dir);
    // The name depends on the invoice id alone, so writing the same invoice again replaces the
    // file, for instance with its annulled form.
    const std::filesystem::path file = dir / ("invoice-" + std::to_string(order.InvoiceId) + ".txt");
    std::string text = "ФАКТУРА № " + order.InvoiceNumbers + " от " + day(order.InvoiceDate) + "\r\n";
    text +=
        "Заявка за такса: " + std::to_string(order.Id) + " (код " + std::to_string(order.TaxCode) + ")\r\n";
    text += order.OrderText + "\r\n" + order.DocumentText + "\r\n";
    text += "Сума: " + money(order.Amount) + "\r\nДДС: " + money(order.Vat) +
            "\r\nЛихва: " + money(order.Interest) + "\r\n";
    if (order.State == OrderState::Annulled)
        text += "АНУЛИРАНА: " + order.Reason + "\r\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << cp1251::fromUtf8(text);
    return file;
}

void OpenInViewer(const std::filesystem::path& file) noexcept {
    try {
        std::string viewer;
        if (const char* configured = std::getenv("VENDARIA_TILLBOX_VIEWER"); configured && *configured) {
            viewer = configured;
            // "none" switches viewing off, and a relative path is refused.
            if (viewer == "none" || !std::filesystem::path(viewer).is_absolute())
                return;
        } else if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
            viewer = "xdg-open";
        } else {
            return;
        }
        // Keeps the characters alive that argv points to during the spawn.
        const std::string path = file.string();
        char* argv[] = {viewer.data(), const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, viewer.c_str(), nullptr, nullptr, argv, environ) == 0) {
            // The viewer runs on its own; reap it when it ends without waiting here.
            int status = 0;
            waitpid(pid, &status, WNOHANG);
        }
    } catch (...) {
    }
}

} // namespace vendaria::tillbox

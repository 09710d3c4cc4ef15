#pragma once
// The stand-in cash desk's invoices: a paid order written as a small text file, and the
// desktop's viewer started on it.

#include "platform/tillbox/TillboxStore.h"

#include <filesystem>

namespace vendaria::tillbox {

// Writes <folder>/invoices/invoice-<invoice id>.txt (CP1251) and returns its path.
std::filesystem::path WriteInvoice(const std::filesystem::path& folder, const Order& order);
// Starts the viewer on the file (argument list, no shell); never waits, never throws.
void OpenInViewer(const std::filesystem::path& file) noexcept;

} // namespace vendaria::tillbox

#pragma once
// Documents in the legacy binary Word format: recognising them and converting them (and any
// other document the office suite reads) with the office suite's command-line converter, when
// it is installed. The converter runs with its own throw-away profile and no shell.

#include <filesystem>
#include <functional>
#include <string>

namespace vendaria {

// Whether the file starts like a compound binary document (the legacy Word format).
bool IsLegacyDocument(const std::filesystem::path& file);
// The converter program found on PATH ("soffice" or "libreoffice"); empty when none.
std::filesystem::path FindDocumentConverter();
// Converts the file into a new private folder and returns the converted file (the caller
// removes the folder). targetFormat is the converter's filter name: "docx", "pdf" ...
// Raises EDocx when no converter is installed, it fails or it runs longer than the time given.
// cancelled, when given, is asked while the converter runs; a yes stops it and gives an empty path.
std::filesystem::path ConvertDocument(const std::filesystem::path& source, const std::string& targetFormat,
                                      int timeoutSeconds = 120, const std::function<bool()>& cancelled = {});
// A legacy template converted to .docx; EDocx with a message for the user when that cannot be done.
std::filesystem::path ConvertLegacyDocument(const std::filesystem::path& source);

} // namespace vendaria

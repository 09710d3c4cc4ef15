#pragma once
// Escaping of UTF-8 text for XML and HTML output: markup characters become references, a
// carriage return survives as a reference, and control characters that XML 1.0 cannot hold
// are left out.

#include <string>
#include <string_view>

namespace vendaria {

// Appends text escaped for element content and attribute values alike.
void AppendXmlEscaped(std::string& out, std::string_view text);
std::string XmlEscaped(std::string_view text);

} // namespace vendaria

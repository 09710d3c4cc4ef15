/*
 * Escapes text byte by byte for markup, appending to a given string or returning a new one.
 */
#include "search/docx/XmlText.h"

namespace vendaria {

void AppendXmlEscaped(std::string& out, std::string_view text) {
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\n':
        case '\t':
            out += ch;
            break;
        default:
            // The cast matters where char is signed: bytes of multi-byte UTF-8 characters are
            // negative there and would be dropped as control characters.
            if (static_cast<unsigned char>(ch) >= 0x20)
                out += ch;
        }
    }
}

std::string XmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendXmlEscaped(out, text);
    return out;
}

} // namespace vendaria

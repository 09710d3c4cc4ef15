/*
 * Cuts tokens out of a stored copy of the text; Start() must come first, and both methods leave
 * the position on a non-delimiter or at the end.
 */
#include "foundation/Splitter.h"

namespace vendaria {

bool TSplitter::Start(std::string_view text, char delimiter) {
    m_text.assign(text);
    m_delimiter = delimiter;
    m_pos = 0;
    skipDelimiters();
    return m_pos < m_text.size();
}

bool TSplitter::Next(std::string& token) {
    std::size_t end = m_text.find(m_delimiter, m_pos);
    if (end == std::string::npos)
        end = m_text.size();
    token.assign(m_text, m_pos, end - m_pos);
    m_pos = end;
    skipDelimiters();
    // Delimiter runs are already skipped, so an empty token can mean only the end.
    return !token.empty();
}

void TSplitter::skipDelimiters() {
    while (m_pos < m_text.size() && m_text[m_pos] == m_delimiter)
        ++m_pos;
}

} // namespace vendaria

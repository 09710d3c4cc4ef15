/*
 * Holds a text in a string buffer larger than the text, with the used length, the buffer size and
 * the ceiling counted apart. Append checks the ceiling, then goes through EnsureCapacity and, when
 * the buffer is too small, ExpandCapacity to SetCapacity, which does the resizing. The characters
 * are copied and the length is moved last, so a refused request leaves the text as it was.
 */
#include "foundation/StringBuilder.h"

#include "foundation/ArgumentExceptions.h"

#include <algorithm>
#include <cstdint>

namespace vendaria {

namespace {
constexpr const char* kClass = "TMrvStringBuilder";
}

TMrvStringBuilder::TMrvStringBuilder(int aCapacity, int aMaxCapacity) {
    // When both values are bad, ACapacity is the one named.
    if (aCapacity <= 0 || aMaxCapacity <= 0)
        throw ExArgumentNotPositive(kClass, "Create", aCapacity > 0 ? "AMaxCapacity" : "ACapacity");
    if (aMaxCapacity < aCapacity)
        throw ExArgumentOutOfRange(kClass, "Create", "ACapacity",
                                   "ACapacity must not be larger than AMaxCapacity");
    m_maxCapacity = aMaxCapacity;
    m_capacity = aCapacity;
    m_buffer.resize(static_cast<std::size_t>(aCapacity));
}

TMrvStringBuilder& TMrvStringBuilder::Append(std::string_view text) {
    if (text.empty())
        return *this;
    // Computed wide: a request past the int range is past every maximum capacity.
    const auto needed = static_cast<std::int64_t>(m_length) + static_cast<std::int64_t>(text.size());
    if (needed > m_maxCapacity)
        throw ExArgumentOutOfRange(kClass, "EnsureCapacity", "AMinimumCapacity");
    // Must come before the copy, because growing may move the buffer.
    EnsureCapacity(static_cast<int>(needed));
    std::copy(text.begin(), text.end(), m_buffer.begin() + m_length);
    m_length = static_cast<int>(needed);
    return *this;
}

int TMrvStringBuilder::EnsureCapacity(int aMinimumCapacity) {
    if (m_maxCapacity < aMinimumCapacity)
        throw ExArgumentOutOfRange(kClass, "EnsureCapacity", "AMinimumCapacity");
    if (m_capacity < aMinimumCapacity)
        ExpandCapacity(aMinimumCapacity);
    return m_capacity;
}

void TMrvStringBuilder::ExpandCapacity(int aSuggestedCapacity) {
    if (m_maxCapacity < aSuggestedCapacity)
        throw ExArgumentOutOfRange(kClass, "ExpandCapacity", "ASuggestedCapacity");
    // Doubles the used length, not the capacity: with 16 of 16 characters used, one more asks for
    // 17 and gets 32. In 64 bits the doubling cannot overflow.
    const std::int64_t wanted =
        std::max<std::int64_t>(aSuggestedCapacity, 2 * static_cast<std::int64_t>(m_length));
    SetCapacity(wanted < 0 || wanted > m_maxCapacity ? m_maxCapacity : static_cast<int>(wanted));
}

void TMrvStringBuilder::SetCapacity(int aValue) {
    if (aValue < 0)
        throw ExArgumentNegative(kClass, "SetCapacity", "AValue");
    const bool shrinking = aValue < m_capacity;
    m_buffer.resize(static_cast<std::size_t>(aValue));
    if (shrinking)
        m_buffer.shrink_to_fit();
    m_capacity = aValue;
    m_length = std::min(m_length, aValue);
}

} // namespace vendaria

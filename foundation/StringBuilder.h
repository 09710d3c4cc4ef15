#pragma once
// TMrvStringBuilder: a growable text buffer with a ceiling on its capacity. Appending grows
// the buffer to at least twice its used length, so building a text is amortised linear;
// a request past the maximum capacity raises ExArgumentOutOfRange instead of growing.

#include <string>
#include <string_view>

namespace vendaria {

class TMrvStringBuilder {
public:
    static constexpr int DefaultCapacity = 16;
    static constexpr int DefaultMaxCapacity = 2147483647;

    TMrvStringBuilder() : TMrvStringBuilder(DefaultCapacity, DefaultMaxCapacity) {}
    // Throws ExArgumentNotPositive when either value is not positive and ExArgumentOutOfRange
    // when aCapacity is larger than aMaxCapacity.
    TMrvStringBuilder(int aCapacity, int aMaxCapacity);

    // Appends the text; an empty text changes nothing. Returns the builder so calls chain.
    TMrvStringBuilder& Append(std::string_view text);

    // Grows to at least aMinimumCapacity; returns the capacity afterwards.
    int EnsureCapacity(int aMinimumCapacity);
    // Sets the capacity to the larger of the suggestion and twice the used length, but not
    // above the maximum.
    void ExpandCapacity(int aSuggestedCapacity);
    // Resizes the buffer. A capacity below the used length cuts the text to that length.
    void SetCapacity(int aValue);

    int Capacity() const noexcept { return m_capacity; }
    int MaxCapacity() const noexcept { return m_maxCapacity; }
    int Length() const noexcept { return m_length; }

    // The text built so far.
    std::string ToString() const { return m_buffer.substr(0, static_cast<std::size_t>(m_length)); }

private:
    std::string m_buffer; // its size is the capacity
    int m_length = 0;
    int m_capacity = 0;
    int m_maxCapacity = 0;
};

} // namespace vendaria

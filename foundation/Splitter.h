#pragma once
// TSplitter: walks the tokens of a text separated by runs of one delimiter character
// ("a,,b," gives "a" and "b"). Each splitter keeps its own copy of the text and position,
// so splitters may be nested or used side by side.
//
//     TSplitter split;
//     std::string token;
//     if (split.Start(text, ','))
//         while (split.Next(token))
//             use(token);

#include <cstddef>
#include <string>
#include <string_view>

namespace vendaria {

class TSplitter {
public:
    TSplitter() = default;

    // Takes a copy of the text and skips leading delimiters. Returns true when a token
    // follows. The delimiter is one byte (an ASCII character in UTF-8 text).
    bool Start(std::string_view text, char delimiter);

    // The characters up to the next delimiter or the end, then skips the run of delimiters
    // after them. Returns whether the token is non-empty: false once the text is used up.
    bool Next(std::string& token);

private:
    std::string m_text;
    char m_delimiter = ',';
    std::size_t m_pos = 0;

    void skipDelimiters();
};

} // namespace vendaria

#pragma once
// TBlankFieldDesc: the catalogue of the placeholders each document kind understands, grouped
// and described for the template editor's field dialog and the column captions of the search
// column sets. The catalogue is a list of lines: "DOC_TYPE=" and the kind start a kind's
// section, "-- text --" starts a group, "@NAME@ - description" is a field, an empty line ends
// a section.

#include <string>
#include <vector>

namespace vendaria {

class TBlankFieldDesc {
public:
    // Clears the list and fills it. longWording: the long descriptions of eight categorization
    // fields; adsSigns: the information-sign group of temporary permits.
    static void BuildFieldCatalogue(std::vector<std::string>& list, bool longWording, bool adsSigns);
    // The trimmed, non-empty lines of the kind's section (empty when the kind has none).
    static void GetFieldDescriptions(const std::vector<std::string>& catalogue,
                                     std::vector<std::string>& result, int kind);
    // The kind's lines from a catalogue built with the program's current settings.
    static std::vector<std::string> CurrentDescriptions(int kind);
    // The names of the template types 0 to 6.
    static const std::vector<std::string>& TypeNames();
};

} // namespace vendaria

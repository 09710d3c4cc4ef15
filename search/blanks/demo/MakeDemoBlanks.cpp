// vendaria-demo-blanks <folder>: writes one demonstration template per document kind
// ("<kind>-<name>.docx"), a table of every placeholder the field catalogue offers for that kind
// under its description. The administration tool seeds BLANKS from these files.

#include "search/blanks/BlankFieldDesc.h"
#include "search/docx/DocxTableWriter.h"

#include <filesystem>
#include <iostream>

using namespace vendaria;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vendaria-demo-blanks <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::vector<std::string> catalogue;
    TBlankFieldDesc::BuildFieldCatalogue(catalogue, false, true);
    const auto& names = TBlankFieldDesc::TypeNames();
    for (int kind = 0; kind < static_cast<int>(names.size()); ++kind) {
        std::vector<std::string> lines;
        TBlankFieldDesc::GetFieldDescriptions(catalogue, lines, kind);
        TDocxTableWriter writer;
        writer.AddParagraph(names[static_cast<size_t>(kind)] + " - образец");
        writer.AddParagraph("");
        writer.SetColumns({{"Поле", false}, {"Стойност", false}});
        for (const std::string& line : lines) {
            if (line.starts_with("--")) {
                writer.AddRow({line, ""});
                continue;
            }
            const size_t split = line.find(" - ");
            writer.AddRow(
                {split == std::string::npos ? line : line.substr(split + 3), line.substr(0, split)});
        }
        const std::filesystem::path file =
            folder / (std::to_string(kind) + "-" + names[static_cast<size_t>(kind)] + ".docx");
        writer.Save(file);
        std::cout << file.string() << "\n";
    }
    return 0;
}

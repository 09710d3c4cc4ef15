/*
 * Holds a Word package as an ordered list of named parts, moving it between memory and a zip file
 * through libzip. Open checks the entry count and the declared sizes before it unpacks the parts,
 * and CreateDocument builds the same list from the fixed XML below. Callers change parts by name,
 * and Save writes the list out in its order. Failures with the archive and missing parts are
 * reported as EDocx, and the archive handle is released on the error paths too.
 */
#include "search/docx/DocxPackage.h"

#include <algorithm>
#include <zip.h>

namespace vendaria {

namespace {

// Word finds the type of each part here: the relationship parts by their extension, the document
// and the styles by their own Override. A part of another kind added to CreateDocument needs an
// entry here as well.
const char* const kContentTypesXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(</Types>)";

const char* const kPackageRelsXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="word/document.xml"/>)"
    R"(</Relationships>)";

// The target is relative to the folder of the document part, so styles.xml means word/styles.xml,
// the part stored under kStyles.
const char* const kDocumentRelsXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" )"
    R"(Target="styles.xml"/>)"
    R"(</Relationships>)";

// TDocxTableWriter::Package looks for the exact text of the rPr opening tag followed directly by
// w:lang to insert a font size. Keep the two adjacent, with no space or other element between
// them.
const char* const kStylesXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr><w:lang w:val="bg-BG"/></w:rPr></w:rPrDefault>)"
    R"(<w:pPrDefault/></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
    R"(</w:styles>)";

const char* const kEmptyDocumentXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:body><w:p/></w:body></w:document>)";

// The text belongs to the error object, so it is copied before zip_error_fini releases it. The
// error cannot be used after this call.
std::string zipMessage(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

} // namespace

TDocxPackage TDocxPackage::CreateDocument() {
    TDocxPackage package;
    package.ReplacePart(kContentTypes, kContentTypesXml);
    package.ReplacePart("_rels/.rels", kPackageRelsXml);
    package.ReplacePart(kDocument, kEmptyDocumentXml);
    package.ReplacePart("word/_rels/document.xml.rels", kDocumentRelsXml);
    package.ReplacePart(kStyles, kStylesXml);
    return package;
}

TDocxPackage TDocxPackage::Open(const std::filesystem::path& path) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        throw EDocx("Файлът " + path.string() + " не може да бъде отворен: " + zipMessage(&error));
    }
    TDocxPackage package;
    try {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        // The sign is tested first, because a negative count would become a huge number in the
        // cast. Exactly kMaxEntries entries are still accepted, and folder entries count towards
        // the limit.
        if (count < 0 || static_cast<zip_uint64_t>(count) > kMaxEntries)
            throw EDocx("Файлът " + path.string() + " съдържа твърде много части (над " +
                        std::to_string(kMaxEntries) + ") и не е приет като документ на Word!!!");
        const auto tooLarge = [&] {
            return EDocx("Файлът " + path.string() + " е твърде голям след разархивиране (над " +
                         std::to_string(kMaxUncompressedBytes / (1024 * 1024)) +
                         " MB) и не е приет като документ на Word!!!");
        };
        // The sizes the archive declares are checked first; the reading below counts what
        // really comes out, so a header that understates a part is caught too.
        zip_uint64_t declared = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0)
                throw EDocx(zip_strerror(archive));
            // Each size is cut to one byte over the limit before it is added, so a huge declared
            // value cannot wrap the sum round to a small one. With 67108864 bytes already counted,
            // the next part adds at most 67108865, giving 134217729, and is refused. Entries that
            // declare no size are left to the count in the second pass.
            if ((stat.valid & ZIP_STAT_SIZE) != 0)
                declared += std::min<zip_uint64_t>(stat.size, kMaxUncompressedBytes + 1);
            if (declared > kMaxUncompressedBytes)
                throw tooLarge();
        }
        zip_uint64_t total = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0)
                throw EDocx(zip_strerror(archive));
            std::string name = stat.name;
            // Folder entries carry no content and are not kept, so a package that is opened and
            // saved again has none.
            if (!name.empty() && name.back() == '/')
                continue; // a folder entry
            zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
            if (!file)
                throw EDocx(zip_strerror(archive));
            std::string content;
            char buffer[64 * 1024];
            zip_int64_t read = 0;
            // The total runs across all parts and is checked before the block is appended, so the
            // content kept in memory stays within the limit. At most one buffer of 64 KB is
            // unpacked beyond it.
            while ((read = zip_fread(file, buffer, sizeof buffer)) > 0) {
                total += static_cast<zip_uint64_t>(read);
                if (total > kMaxUncompressedBytes) {
                    zip_fclose(file);
                    throw tooLarge();
                }
                content.append(buffer, static_cast<size_t>(read));
            }
            zip_fclose(file);
            // zip_fread returns 0 at the end and a negative value on an error. A part whose length
            // differs from its declared size is refused too, so a truncated part does not get into
            // the package.
            if (read < 0 || ((stat.valid & ZIP_STAT_SIZE) != 0 && content.size() != stat.size))
                throw EDocx("Частта " + name + " не може да бъде прочетена.");
            package.m_parts.emplace_back(std::move(name), std::move(content));
        }
    } catch (...) {
        // Reached for the exceptions thrown above as well as for a failed allocation: the archive
        // is released and the exception passed on unchanged.
        zip_discard(archive);
        throw;
    }
    zip_discard(archive);
    return package;
}

bool TDocxPackage::HasPart(const std::string& name) const {
    return std::any_of(m_parts.begin(), m_parts.end(), [&](const auto& p) { return p.first == name; });
}

// The reference points into m_parts, so adding or removing parts can make it invalid. Copy the
// text before changing the package, as TDocxTableWriter::Package does with the styles.
const std::string& TDocxPackage::ReadPart(const std::string& name) const {
    for (const auto& [partName, content] : m_parts)
        if (partName == name)
            return content;
    throw EDocx("Липсва част " + name + " от документа.");
}

// An existing part keeps its place in the order; only its content changes.
void TDocxPackage::ReplacePart(const std::string& name, std::string content) {
    for (auto& [partName, existing] : m_parts)
        if (partName == name) {
            existing = std::move(content);
            return;
        }
    m_parts.emplace_back(name, std::move(content));
}

// A name that is not in the package is ignored.
void TDocxPackage::RemovePart(const std::string& name) {
    std::erase_if(m_parts, [&](const auto& p) { return p.first == name; });
}

std::vector<std::string> TDocxPackage::PartNames() const {
    std::vector<std::string> names;
    for (const auto& part : m_parts)
        names.push_back(part.first);
    return names;
}

void TDocxPackage::Save(const std::filesystem::path& path) const {
    // The archive library writes a temporary file beside the target and renames it over the
    // target when closed, so the target is replaced only by a complete package.
    int code = 0;
    // ZIP_TRUNCATE makes the library ignore what an existing file contains, so the result has only
    // the parts held here.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        throw EDocx("Файлът " + path.string() + " не може да бъде записан: " + zipMessage(&error));
    }
    for (const auto& [name, content] : m_parts) {
        // The final 0 means the library neither copies nor frees the buffer. It reads the data
        // when the archive is closed, so m_parts must stay unchanged until zip_close returns.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            std::string message = zip_strerror(archive);
            // A successful zip_file_add takes over the source; after a failure it still belongs to
            // this code and has to be freed.
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            throw EDocx("Файлът " + path.string() + " не може да бъде записан: " + message);
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open. Its message is copied first, because
        // zip_discard frees the archive that owns the text.
        std::string message = zip_strerror(archive);
        zip_discard(archive);
        throw EDocx("Файлът " + path.string() + " не може да бъде записан: " + message);
    }
}

} // namespace vendaria

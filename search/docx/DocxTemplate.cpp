/*
 * Splits a Word template into tokens once, then writes those tokens out with values in place of
 * "@NAME@" placeholders. FromPackage parses the document, header and footer parts, joins
 * placeholders that Word split over several runs, serializes the XML again and hands the string to
 * tokenize, which separates literal text from placeholders, ids and bookmark names. It also marks
 * which tokens lie in the repeatable body. Fill writes the whole token list once, while TDocxBatch
 * repeats the body part for each Append and assembles the document in Package. Both go through
 * appendFilled, so ids, bookmark names and missing values follow the same rules in either case.
 */
#include "search/docx/DocxTemplate.h"

#include "search/docx/LegacyDocument.h"
#include "search/docx/XmlText.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

namespace vendaria {

namespace {

// Elements are recognised by this URI, since a document may bind it to a prefix of its own choice.
const char* const kMainNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const std::string kDocumentRels = "word/_rels/document.xml.rels";

// ASCII letters, digits and "_" only; a space, a dot or a Cyrillic letter between two "@" means
// that they do not form a placeholder.
bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A placeholder found in a text: [begin, end) covers both "@".
struct Found {
    size_t begin, end;
};

// The placeholders of a text, left to right. A "@" that does not open a placeholder may still
// close one, so "a@b.c @X@" finds "@X@".
std::vector<Found> findPlaceholders(std::string_view text) {
    std::vector<Found> found;
    size_t at = text.find('@');
    while (at != std::string_view::npos) {
        size_t close = text.find('@', at + 1);
        if (close == std::string_view::npos)
            break;
        const std::string_view name = text.substr(at + 1, close - at - 1);
        // The emptiness check is needed because all_of is true for an empty range; without it "@@"
        // would count as a placeholder.
        if (!name.empty() && std::all_of(name.begin(), name.end(), isNameChar)) {
            found.push_back({at, close + 1});
            // A closing "@" is used up by its placeholder: "@A@B@" gives "@A@" alone, and the last
            // "@" finds no partner.
            at = text.find('@', close + 1);
        } else {
            at = close;
        }
    }
    return found;
}

// The prefix the root element binds to the main namespace ("w" unless declared otherwise).
std::string mainPrefix(const pugi::xml_node& root) {
    // The first matching declaration wins. A default namespace, declared without a prefix, is not
    // matched and ends in the fallback.
    for (const pugi::xml_attribute& a : root.attributes()) {
        const std::string_view name = a.name();
        if (name.substr(0, 6) == "xmlns:" && std::strcmp(a.value(), kMainNamespace) == 0)
            return std::string(name.substr(6));
    }
    return "w";
}

// Joins placeholders split over several text elements of one paragraph into the element where
// they start, so that each placeholder lies whole inside one text element.
class PlaceholderJoiner {
public:
    // pugixml does not resolve namespaces, so elements are compared by their full written name,
    // prefix included.
    explicit PlaceholderJoiner(const std::string& prefix) : m_p(prefix + ":p"), m_t(prefix + ":t") {}

    // Gathers the text elements of a paragraph while descending and joins them once the paragraph
    // has been walked. Depth inside the paragraph does not matter, so text in a hyperlink is
    // joined with the runs around it.
    void Walk(pugi::xml_node node) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            if (m_t == child.name()) {
                // Text outside a paragraph has no list to go to and is left as it is.
                if (!m_stack.empty())
                    m_stack.back().push_back(child);
            } else if (m_p == child.name()) {
                // A paragraph can lie within another one, as in a text box. Its own list keeps its
                // text from being joined with that of the outer paragraph, whose list continues
                // after the pop.
                m_stack.emplace_back();
                Walk(child);
                join(m_stack.back());
                m_stack.pop_back();
            } else {
                Walk(child);
            }
        }
    }

private:
    // Without this attribute, spaces at the ends of the text may be dropped when the document is
    // read. An existing attribute is kept, whatever its value.
    static void preserve(pugi::xml_node t) {
        if (!t.attribute("xml:space"))
            t.append_attribute("xml:space") = "preserve";
    }

    // Works on the concatenated text and maps offsets back to the elements. With "Dear @NA", "M",
    // "E@!" the starts are 0, 8, 9 and the placeholder is [5, 11). The first piece becomes "Dear
    // @NAME@", the second is emptied and the third keeps "!". The placeholder, and later its
    // value, thus takes the formatting of the run where it starts.
    static void join(std::vector<pugi::xml_node>& texts) {
        if (texts.empty())
            return;
        std::vector<std::string> pieces;
        std::vector<size_t> starts;
        std::string all;
        for (pugi::xml_node t : texts) {
            starts.push_back(all.size());
            pieces.emplace_back(t.text().get());
            all += pieces.back();
        }
        // The last piece starting at or before the offset. Empty pieces share their start with the
        // next one: for starts 0, 5, 5 offset 5 gives piece 2, the one that holds the character.
        // The first start is 0, so the subtraction cannot go below zero.
        auto owner = [&](size_t offset) {
            return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                       starts.begin()) -
                   1;
        };
        const std::vector<Found> found = findPlaceholders(all);
        std::vector<bool> changed(texts.size(), false);
        // Right to left, so that the offsets of the placeholders not yet joined stay valid.
        for (auto f = found.rbegin(); f != found.rend(); ++f) {
            // The closing "@" is at end - 1; end itself may already belong to the next piece.
            const size_t first = owner(f->begin), last = owner(f->end - 1);
            if (first == last) {
                // Nothing to move, but the value that will replace the placeholder may begin or
                // end with spaces.
                preserve(texts[first]);
                continue;
            }
            const size_t head = f->begin - starts[first];
            const size_t tail = f->end - starts[last];
            pieces[first] = pieces[first].substr(0, head) + all.substr(f->begin, f->end - f->begin);
            for (size_t i = first + 1; i < last; ++i)
                pieces[i].clear();
            // The original starts still apply to a piece already changed, because a placeholder
            // further right altered only what follows this one. For "x @A", "@ @B", "@ y" the
            // middle piece first becomes "@ @B@", then loses its first character and ends as "
            // @B@".
            pieces[last] = pieces[last].substr(tail);
            for (size_t i = first; i <= last; ++i)
                changed[i] = true;
            preserve(texts[first]);
        }
        for (size_t i = 0; i < texts.size(); ++i)
            if (changed[i]) {
                // Emptied elements stay in the tree, so runs and their properties are not
                // disturbed.
                texts[i].text().set(pieces[i].c_str());
                preserve(texts[i]);
            }
    }

    std::string m_p, m_t;
    // One list per paragraph currently open, the innermost last.
    std::vector<std::vector<pugi::xml_node>> m_stack;
};

// pugixml may deliver its output in several chunks, which are appended in order.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// The part with its placeholders joined, as text, and the prefix of its main namespace.
std::string joinedPart(const std::string& xml, const std::string& partName, std::string& prefix) {
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps a text that consists of spaces alone, which the default mode
    // drops; a run holding just the space between two words would otherwise lose it. Comments and
    // the XML declaration are not kept by the default mode.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed)
        throw EDocx("Частта " + partName + " на шаблона не е правилен XML: " + parsed.description());
    prefix = mainPrefix(doc.document_element());
    PlaceholderJoiner(prefix).Walk(doc);
    // The serialized form matters to tokenize, which matches plain strings: attributes come out
    // separated by one space and in double quotes. Raw format adds no indentation, and the
    // declaration is left for the code that builds the final part.
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.out;
}

// The start of an element's opening tag "<name" followed by a space, "/" or ">".
size_t findTag(const std::string& xml, const std::string& name, size_t from) {
    const std::string open = "<" + name;
    for (size_t at = xml.find(open, from); at != std::string::npos; at = xml.find(open, at + 1)) {
        // The character after the name rules out longer names that begin the same way. A tag cut
        // off at the end of the string yields '\0' and does not match.
        const char next = at + open.size() < xml.size() ? xml[at + open.size()] : '\0';
        if (next == ' ' || next == '/' || next == '>')
            return at;
    }
    return std::string::npos;
}

// Whether the tag is "<name>" or "<name ...>" (not empty, not another element's tag).
bool isOpeningTag(std::string_view tag, const std::string& name) {
    // The length check comes first because it makes the index reads below valid. For "w:t" a tab
    // element fails on the character after the name, and an empty text element fails on its "/".
    // Accepting an empty one would make tokenize look for a closing tag that belongs to a later
    // element.
    if (tag.size() < name.size() + 2 || tag[1] != name[0] || tag.substr(1, name.size()) != name)
        return false;
    const char next = tag[name.size() + 1];
    return (next == ' ' || next == '>') && tag[tag.size() - 2] != '/';
}

} // namespace

// Makes names case-insensitive for ASCII letters: "@Name@" and "@NAME@" share the key "NAME".
// Other bytes are unchanged.
std::string TPlaceholderValues::Key(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// The first value added under a name stays; a later Add with the same name, in whatever case, has
// no effect.
void TPlaceholderValues::Add(std::string_view name, std::string value) {
    m_values.try_emplace(Key(name), std::move(value));
}

// Unlike Add, replaces a value that is already there.
void TPlaceholderValues::Set(std::string_view name, std::string value) {
    m_values.insert_or_assign(Key(name), std::move(value));
}

// The name must already be in the form Key returns, since no conversion is done here. Null means
// that the name is unknown, which differs from a known name with an empty value: appendFilled
// keeps the placeholder in the first case and removes it in the second.
const std::string* TPlaceholderValues::Find(std::string_view upperName) const {
    auto it = m_values.find(std::string(upperName));
    return it == m_values.end() ? nullptr : &it->second;
}

// Expects out to end inside an open text element and leaves it inside one, so the caller's own
// closing tag still fits. A tab or line break cannot be plain text there: the element is closed,
// the tab or break element is written beside it in the same run, and a new text element is opened.
void AppendRunText(std::string& out, std::string_view value, const std::string& prefix) {
    const std::string reopen = "</" + prefix + ":t>";
    const std::string textOpen = "<" + prefix + ":t xml:space=\"preserve\">";
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '\r' && c != '\n' && c != '\t' && c != '\v')
            continue;
        AppendXmlEscaped(out, value.substr(start, i - start));
        out += reopen;
        if (c == '\t') {
            out += "<" + prefix + ":tab/>";
        } else {
            // "\r\n" is one break: in "a\r\nb" the index moves from 1 to 2, and the next piece
            // starts at 3. A lone "\r", "\n" or "\v" is a break as well.
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += "<" + prefix + ":br/>";
        }
        out += textOpen;
        start = i + 1;
    }
    // The rest after the last break, or the whole value if it has none. After a trailing break
    // this piece is empty.
    AppendXmlEscaped(out, value.substr(start));
}

// Scans the string tag by tag and cuts out the slots that may change. The texts of the tokens put
// together give the input again, so whatever is not recognised as a slot is passed through
// unchanged.
TDocxTemplate::Part TDocxTemplate::tokenize(std::string name, const std::string& xml,
                                            const std::string& prefix) {
    Part part{std::move(name), {}};
    // Consecutive literal pieces are merged, so two Text tokens do not follow one another here; an
    // empty range adds nothing.
    auto literal = [&](size_t from, size_t to) {
        if (to <= from)
            return;
        if (!part.tokens.empty() && part.tokens.back().kind == Token::Text)
            part.tokens.back().text.append(xml, from, to - from);
        else
            part.tokens.push_back({Token::Text, xml.substr(from, to - from), {}, 0});
    };
    const std::string textTag = prefix + ":t";
    const std::string textClose = "</" + prefix + ":t>";
    const std::string bookmarkStart = "<" + prefix + ":bookmarkStart ";
    const std::string bookmarkEnd = "<" + prefix + ":bookmarkEnd ";
    const std::string idAttribute = " " + prefix + ":id=\"";
    const std::string nameAttribute = " " + prefix + ":name=\"";

    size_t pos = 0; // everything before pos is in the tokens
    // Where the search for the next tag begins. It runs ahead of pos while tags without slots are
    // passed.
    size_t scan = 0;
    while (scan < xml.size()) {
        const size_t lt = xml.find('<', scan);
        if (lt == std::string::npos)
            break;
        const size_t gt = xml.find('>', lt);
        if (gt == std::string::npos)
            break;
        const std::string_view tag(xml.data() + lt, gt - lt + 1);
        // Turns an attribute's value into a token. If the attribute is absent or its value does
        // not end within the tag, nothing is emitted and pos stays, so the tag remains literal.
        // The attribute strings begin with a space to avoid matching the tail of a longer
        // attribute name.
        auto slotAttribute = [&](const std::string& attribute, Token::Kind kind) {
            const size_t a = tag.find(attribute);
            if (a == std::string_view::npos)
                return;
            const size_t valueStart = lt + a + attribute.size();
            const size_t valueEnd = xml.find('"', valueStart);
            if (valueEnd == std::string::npos || valueEnd > gt)
                return;
            Token token{kind, xml.substr(valueStart, valueEnd - valueStart), {}, 0};
            if (kind == Token::Id) {
                const std::string& digits = token.text;
                // An id that is empty, negative or longer than 15 digits stays literal text and is
                // not renumbered. The length limit also keeps stoll within the range of long long.
                if (digits.empty() ||
                    !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
                    digits.size() > 15)
                    return;
                token.number = std::stoll(digits);
            }
            // First the text up to and including the opening quote, then the value; pos stops at
            // the closing quote, which begins the next literal.
            literal(pos, valueStart);
            part.tokens.push_back(std::move(token));
            pos = valueEnd;
        };
        if (tag.starts_with(bookmarkStart)) {
            // The attributes in the order they are written.
            const size_t id = tag.find(idAttribute), nm = tag.find(nameAttribute);
            if (id != std::string_view::npos && nm != std::string_view::npos && nm < id) {
                slotAttribute(nameAttribute, Token::BookmarkName);
                slotAttribute(idAttribute, Token::Id);
            } else {
                slotAttribute(idAttribute, Token::Id);
                slotAttribute(nameAttribute, Token::BookmarkName);
            }
        } else if (tag.starts_with(bookmarkEnd)) {
            // The end mark refers to its bookmark by id, so it must shift together with the start
            // mark.
            slotAttribute(idAttribute, Token::Id);
        } else if (tag.starts_with("<wp:docPr ")) {
            // Ids of drawings; this attribute has no prefix. They share one numbering with the
            // bookmark ids when the stride is computed.
            slotAttribute(" id=\"", Token::Id);
        } else if (isOpeningTag(tag, textTag)) {
            const size_t textStart = gt + 1;
            const size_t textEnd = xml.find(textClose, textStart);
            // Leaving the loop loses nothing: the rest of the string goes out as literal text
            // after it.
            if (textEnd == std::string::npos)
                break;
            const std::string_view text(xml.data() + textStart, textEnd - textStart);
            // Placeholders are looked for inside text elements alone; the same characters in an
            // attribute stay as they are.
            for (const Found& f : findPlaceholders(text)) {
                literal(pos, textStart + f.begin);
                std::string written(text.substr(f.begin, f.end - f.begin));
                // The key is for the lookup, while the written form is kept to be put back when
                // there is no value. "@Name@" has 6 characters, so 4 are taken from index 1.
                std::string key =
                    TPlaceholderValues::Key(std::string_view(written).substr(1, written.size() - 2));
                part.tokens.push_back({Token::Placeholder, std::move(written), std::move(key), 0});
                pos = textStart + f.end;
            }
            scan = textEnd + textClose.size();
            continue;
        }
        scan = gt + 1;
    }
    literal(pos, xml.size());
    return part;
}

TDocxTemplate TDocxTemplate::Open(const std::filesystem::path& path) {
    if (IsLegacyDocument(path)) {
        // The whole directory of the converted file is removed below, so ConvertLegacyDocument
        // must return a file in a directory that holds nothing else of use. The template is built
        // before the removal.
        const std::filesystem::path converted = ConvertLegacyDocument(path);
        TDocxTemplate result = FromPackage(TDocxPackage::Open(converted));
        // A failed removal is ignored, so it does not cost the caller a template that was read
        // successfully.
        std::error_code ignored;
        std::filesystem::remove_all(converted.parent_path(), ignored);
        return result;
    }
    return FromPackage(TDocxPackage::Open(path));
}

// The order of the steps matters: the tokens of the document are cut at the start and then at the
// end of the body, and the ids are counted once the headers and footers are tokenized too. Throws
// EDocx if a part is not valid XML or the body cannot be found.
TDocxTemplate TDocxTemplate::FromPackage(TDocxPackage package) {
    TDocxTemplate t;
    t.m_package = std::move(package);
    std::string prefix;
    const std::string document =
        joinedPart(t.m_package.ReadPart(TDocxPackage::kDocument), TDocxPackage::kDocument, prefix);
    t.m_prefix = prefix;
    t.m_document = tokenize(TDocxPackage::kDocument, document, prefix);

    // The body content: after "<w:body>", up to the body's own section properties (its last
    // child) or its end.
    std::vector<Token>& tokens = t.m_document.tokens;
    const std::string bodyOpen = prefix + ":body", bodyClose = "</" + prefix + ":body>";
    const std::string sectOpen = "<" + prefix + ":sectPr";
    // Cuts a Text token in two, the second half going right after the first. The insertion moves
    // later tokens and invalidates the reference to the current one, so nothing may use it
    // afterwards. An offset at either end just leaves an empty token.
    auto splitAt = [&](size_t index, size_t offset) {
        Token& token = tokens[index];
        Token rest{Token::Text, token.text.substr(offset), {}, 0};
        token.text.resize(offset);
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(rest));
    };
    bool opened = false;
    for (size_t i = 0; i < tokens.size() && !opened; ++i) {
        if (tokens[i].kind != Token::Text)
            continue;
        const size_t at = findTag(tokens[i].text, bodyOpen, 0);
        if (at == std::string::npos)
            continue;
        const size_t gt = tokens[i].text.find('>', at);
        if (gt == std::string::npos)
            throw EDocx("Тялото на шаблона не може да бъде прочетено.");
        // The opening tag stays with the part before the body, and the body starts at the
        // following token.
        splitAt(i, gt + 1);
        t.m_bodyBegin = i + 1;
        opened = true;
    }
    if (!opened)
        throw EDocx("Шаблонът няма тяло на документа.");
    // Searches from the back down to and including m_bodyBegin. The cut is made at or after that
    // index, so m_bodyBegin stays correct.
    for (size_t i = tokens.size(); i-- > t.m_bodyBegin;) {
        if (tokens[i].kind != Token::Text)
            continue;
        const size_t close = tokens[i].text.rfind(bodyClose);
        if (close == std::string::npos)
            continue;
        // The section properties are the body's last child: "</w:sectPr></w:body>".
        const std::string sectClose = "</" + prefix + ":sectPr>";
        size_t cut = close;
        const std::string before = tokens[i].text.substr(0, close);
        // Just the section properties directly before the closing tag are left out of the copies;
        // those inside paragraphs are ordinary body content and are repeated.
        if (before.ends_with(sectClose)) {
            const size_t sect = before.rfind(sectOpen);
            if (sect != std::string::npos)
                cut = sect;
        }
        // The tail now begins with the section properties if there are any; leadingSection relies
        // on that.
        splitAt(i, cut);
        t.m_bodyEnd = i + 1;
        break;
    }
    // A body end that was found is at least 1, so 0 can stand for none.
    if (t.m_bodyEnd == 0)
        throw EDocx("Тялото на шаблона не може да бъде прочетено.");

    for (const std::string& name : t.m_package.PartNames()) {
        if (!name.starts_with("word/header") && !name.starts_with("word/footer"))
            continue;
        // copyPartName depends on this ending when it cuts off the last four characters.
        if (!name.ends_with(".xml"))
            continue;
        // A header or footer may bind the main namespace to another prefix than the document does.
        std::string partPrefix;
        const std::string xml = joinedPart(t.m_package.ReadPart(name), name, partPrefix);
        t.m_others.push_back(tokenize(name, xml, partPrefix));
    }

    // Ids of the headers and footers count too: a batch renumbers them per copy as well.
    long long highest = 0;
    for (const Token& token : tokens)
        if (token.kind == Token::Id)
            highest = std::max(highest, token.number);
    for (const Part& part : t.m_others)
        for (const Token& token : part.tokens)
            if (token.kind == Token::Id)
                highest = std::max(highest, token.number);
    // Copy n has its ids shifted by n times the stride, so the ranges cannot overlap. With a
    // highest id of 7 the stride is 8: the first copy uses 0 to 7, the second 8 to 15. Without ids
    // the stride is 1.
    t.m_idStride = highest + 1;
    return t;
}

// Distinct keys in upper case, in the order of their first appearance in the body. Names used just
// in headers or footers are not listed. The linear search is what keeps that order.
std::vector<std::string> TDocxTemplate::Placeholders() const {
    std::vector<std::string> names;
    for (size_t i = m_bodyBegin; i < m_bodyEnd; ++i) {
        const Token& token = m_document.tokens[i];
        if (token.kind == Token::Placeholder &&
            std::find(names.begin(), names.end(), token.key) == names.end())
            names.push_back(token.key);
    }
    return names;
}

// Appends the tokens of [from, to) to out. With offset 0 and copy 0 ids and bookmark names keep
// their values from the template.
void TDocxTemplate::appendFilled(std::string& out, const std::vector<Token>& tokens, size_t from, size_t to,
                                 const TPlaceholderValues& values, long long idOffset, int copy) {
    for (size_t i = from; i < to; ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
        case Token::Text:
            out += token.text;
            break;
        case Token::Placeholder:
            // A placeholder without a value is written back as it stood in the template, so it
            // remains visible in the result.
            if (const std::string* value = values.Find(token.key))
                AppendRunText(out, *value);
            else
                out += token.text;
            break;
        case Token::Id:
            out += std::to_string(token.number + idOffset);
            break;
        case Token::BookmarkName:
            out += token.text;
            // Bookmark names must be unique within a document. The copy number counts from 0, so
            // "Total" stays as it is in the first copy and becomes "Total_1" in the second.
            if (copy > 0)
                out += "_" + std::to_string(copy);
            break;
        }
    }
}

// Works on a copy of the package and leaves the tokens alone, so one template can be filled many
// times.
TDocxPackage TDocxTemplate::Fill(const TPlaceholderValues& values) const {
    TDocxPackage package = m_package;
    std::string xml;
    xml.reserve(m_package.ReadPart(TDocxPackage::kDocument).size() + 1024);
    // Added by hand because the parts were serialized without a declaration.
    xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    xml += "\n";
    appendFilled(xml, m_document.tokens, 0, m_document.tokens.size(), values, 0, 0);
    package.ReplacePart(TDocxPackage::kDocument, std::move(xml));
    for (const Part& part : m_others) {
        std::string other = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
        other += "\n";
        appendFilled(other, part.tokens, 0, part.tokens.size(), values, 0, 0);
        package.ReplacePart(part.name, std::move(other));
    }
    return package;
}

namespace {

// The body's own section properties at the start of the document's tail, or "".
std::string leadingSection(const std::string& tail, const std::string& prefix) {
    const std::string open = "<" + prefix + ":sectPr", close = "</" + prefix + ":sectPr>";
    if (!tail.starts_with(open))
        return {};
    const size_t end = tail.find(close);
    return end == std::string::npos ? std::string() : tail.substr(0, end + close.size());
}

} // namespace

// Decides up front which headers and footers depend on the values and whether the copies can have
// sections of their own. Append and Package both follow that decision, so it must not change
// between them.
TDocxBatch::TDocxBatch(const TDocxTemplate& source, bool pageBreaks)
    : m_template(source), m_pageBreaks(pageBreaks) {
    const auto& others = m_template.m_others;
    std::vector<size_t> withPlaceholders;
    for (size_t i = 0; i < others.size(); ++i)
        if (std::any_of(others[i].tokens.begin(), others[i].tokens.end(), [](const TDocxTemplate::Token& t) {
                return t.kind == TDocxTemplate::Token::Placeholder;
            }))
            withPlaceholders.push_back(i);
    // One set of headers and footers then fits all copies, and the relationships are not needed.
    if (withPlaceholders.empty())
        return;
    // The document's relationships name the parts the section properties refer to.
    pugi::xml_document rels;
    // Without this part the relationship ids stay empty, and the headers and footers are filled
    // from the first copy alone.
    if (m_template.m_package.HasPart(kDocumentRels)) {
        const std::string& xml = m_template.m_package.ReadPart(kDocumentRels);
        rels.load_buffer(xml.data(), xml.size());
    }
    for (const size_t i : withPlaceholders) {
        FilledPart filled{i, {}, {}};
        const std::string target = others[i].name.substr(std::strlen("word/"));
        // A target may be written relative to the document's folder, as "header1.xml", or from the
        // package root, as "/word/header1.xml".
        for (const pugi::xml_node r : rels.document_element().children("Relationship"))
            if (target == r.attribute("Target").value() ||
                "/" + others[i].name == r.attribute("Target").value()) {
                filled.relationId = r.attribute("Id").value();
                filled.relationType = r.attribute("Type").value();
                break;
            }
        m_filled.push_back(std::move(filled));
    }
    const auto& tokens = m_template.m_document.tokens;
    std::string tail;
    TDocxTemplate::appendFilled(tail, tokens, m_template.m_bodyEnd, tokens.size(), TPlaceholderValues(), 0,
                                0);
    // Own sections need three things: page breaks between the copies, section properties in the
    // body to repeat, and at least one filled part that the document refers to. Otherwise the
    // copies share the headers and footers of the first one.
    m_sections = m_pageBreaks && !leadingSection(tail, m_template.m_prefix).empty() &&
                 std::any_of(m_filled.begin(), m_filled.end(),
                             [](const FilledPart& f) { return !f.relationId.empty(); });
}

// Copies are numbered from 0, names from 1: for "word/header1.xml" copy 1 gives
// "word/header1-2.xml", and copy 0 keeps the template's name.
std::string TDocxBatch::copyPartName(size_t filled, int copy) const {
    const std::string& name = m_template.m_others[m_filled[filled].part].name;
    if (copy == 0)
        return name;
    return name.substr(0, name.size() - 4) + "-" + std::to_string(copy + 1) + ".xml";
}

// The references must match the relationship ids that Package writes: "rId7" becomes "rId7c3" for
// copy 2. Copy 0 keeps the original ids because its parts replace those of the template.
std::string TDocxBatch::sectionProperties(int copy) const {
    const auto& tokens = m_template.m_document.tokens;
    std::string tail;
    TDocxTemplate::appendFilled(tail, tokens, m_template.m_bodyEnd, tokens.size(), TPlaceholderValues(), 0,
                                0);
    std::string section = leadingSection(tail, m_template.m_prefix);
    if (copy == 0)
        return section;
    // The header and footer references of the copy name its own parts.
    for (const std::string kind : {"headerReference", "footerReference"}) {
        const std::string open = "<" + m_template.m_prefix + ":" + kind;
        for (size_t at = section.find(open); at != std::string::npos; at = section.find(open, at + 1)) {
            const size_t gt = section.find('>', at);
            const size_t id = section.find(":id=\"", at);
            // An id found beyond the end of the tag belongs to another element and is passed over.
            if (gt == std::string::npos || id == std::string::npos || id > gt)
                continue;
            const size_t valueStart = id + 5, valueEnd = section.find('"', valueStart);
            const std::string value = section.substr(valueStart, valueEnd - valueStart);
            // References to parts without placeholders match nothing here and go on pointing at
            // the shared part.
            for (const FilledPart& filled : m_filled)
                if (!filled.relationId.empty() && filled.relationId == value) {
                    section.replace(valueStart, value.size(), value + "c" + std::to_string(copy + 1));
                    break;
                }
        }
    }
    return section;
}

void TDocxBatch::Append(const TPlaceholderValues& values) {
    const std::string& p = m_template.m_prefix;
    const bool sections = m_sections;
    // A break goes between copies, so the first has none before it. With sections, Package writes
    // the separators instead.
    if (m_count > 0 && m_pageBreaks && !sections)
        m_body +=
            "<" + p + ":p><" + p + ":r><" + p + ":br " + p + ":type=\"page\"/></" + p + ":r></" + p + ":p>";
    // With a stride of 8 the third copy, number 2, is shifted by 16.
    const long long idOffset = m_template.m_idStride * m_count;
    TDocxTemplate::appendFilled(m_body, m_template.m_document.tokens, m_template.m_bodyBegin,
                                m_template.m_bodyEnd, values, idOffset, m_count);
    // Lets Package cut the joined body back into copies and put section properties between them.
    m_copyEnds.push_back(m_body.size());
    // Headers and footers: every copy's with page breaks, the first copy's without.
    if (sections || m_count == 0) {
        std::vector<std::string> parts;
        for (const FilledPart& filled : m_filled) {
            const auto& tokens = m_template.m_others[filled.part].tokens;
            std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
            xml += "\n";
            TDocxTemplate::appendFilled(xml, tokens, 0, tokens.size(), values, sections ? idOffset : 0,
                                        m_count);
            parts.push_back(std::move(xml));
        }
        // Indexed by copy and then in the order of m_filled; Package relies on both.
        m_parts.push_back(std::move(parts));
    }
    // Raised last, since until here it serves as the zero-based number of the copy being written.
    ++m_count;
}

// Assembles the document from what Append has gathered without changing it, so more copies can be
// appended afterwards and the package built again.
TDocxPackage TDocxBatch::Package() const {
    const auto& tokens = m_template.m_document.tokens;
    const std::string& p = m_template.m_prefix;
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    xml += "\n";
    const TPlaceholderValues none;
    TDocxTemplate::appendFilled(xml, tokens, 0, m_template.m_bodyBegin, none, 0, 0);
    xml.reserve(xml.size() + m_body.size() + 4096);
    std::string tail;
    TDocxTemplate::appendFilled(tail, tokens, m_template.m_bodyEnd, tokens.size(), none, 0, 0);
    const std::string lastSection = leadingSection(tail, p);
    // A single copy needs no extra section: the body's own properties serve it, and its headers
    // simply replace those of the template.
    const bool sections = m_sections && m_count > 1;
    if (sections) {
        // Every copy but the last ends with a paragraph holding its section's properties; the
        // body's own properties serve the last copy.
        size_t from = 0;
        for (int copy = 0; copy < m_count; ++copy) {
            // Takes the text from the end of the previous copy to the end of this one.
            xml.append(m_body, from, m_copyEnds[static_cast<size_t>(copy)] - from);
            from = m_copyEnds[static_cast<size_t>(copy)];
            if (copy + 1 < m_count)
                xml += "<" + p + ":p><" + p + ":pPr>" + sectionProperties(copy) + "</" + p + ":pPr></" + p +
                       ":p>";
        }
        xml += sectionProperties(m_count - 1);
        // The second argument is a start position, not a count: the tail's own section properties
        // are skipped, since those of the last copy have just been written in their place.
        xml.append(tail, lastSection.size());
    } else {
        xml += m_body;
        if (m_count == 0) // a body needs at least one paragraph
            xml += "<" + p + ":p/>";
        xml += tail;
    }
    TDocxPackage package = m_template.m_package;
    package.ReplacePart(TDocxPackage::kDocument, std::move(xml));
    // Empty when nothing was appended; the headers and footers then stay as in the template.
    if (m_parts.empty())
        return package;
    // The first copy overwrites the template's parts under their own names, so it needs no new
    // relationships or content types.
    for (size_t j = 0; j < m_filled.size(); ++j)
        package.ReplacePart(copyPartName(j, 0), m_parts[0][j]);
    if (!sections)
        return package;

    // Reached only with sections, which require a relationship found in this very part, so it
    // exists. Both texts are extended and written back after the loop.
    std::string rels = package.ReadPart(kDocumentRels);
    std::string types = package.ReadPart(TDocxPackage::kContentTypes);
    std::string newRels, newTypes;
    for (int copy = 1; copy < m_count; ++copy)
        for (size_t j = 0; j < m_filled.size(); ++j) {
            const FilledPart& filled = m_filled[j];
            // No section refers to such a part by a known id, so it exists once, with the values
            // of the first copy.
            if (filled.relationId.empty())
                continue;
            const std::string original = m_template.m_others[filled.part].name;
            const std::string name = copyPartName(j, copy);
            package.ReplacePart(name, m_parts[static_cast<size_t>(copy)][j]);
            // The part's own relationships (pictures of a header) are shared by its copies.
            const size_t cut = original.rfind('/');
            // A part's relationships are found by its name: "word/header1.xml" has them in
            // "word/_rels/header1.xml.rels". A copy under a new name therefore needs its own file,
            // though with the same content. The cut fits both names, as they share the folder.
            const std::string ownRels = original.substr(0, cut) + "/_rels" + original.substr(cut) + ".rels";
            if (package.HasPart(ownRels))
                package.ReplacePart(name.substr(0, cut) + "/_rels" + name.substr(cut) + ".rels",
                                    package.ReadPart(ownRels));
            newRels +=
                "<Relationship Id=\"" + filled.relationId + "c" + std::to_string(copy + 1) + "\" Type=\"";
            // The type was decoded when the relationships were parsed, so it has to be escaped
            // again.
            AppendXmlEscaped(newRels, filled.relationType);
            newRels += "\" Target=\"" + name.substr(std::strlen("word/")) + "\"/>";
            const bool header = original.starts_with("word/header");
            // A package must declare the content type of its parts, and the new names are not
            // among the template's entries. Here the part name starts with "/", unlike in the
            // package's own part names.
            newTypes += "<Override PartName=\"/" + name +
                        "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." +
                        (header ? "header" : "footer") + "+xml\"/>";
        }
    const size_t relsEnd = rels.rfind("</Relationships>");
    const size_t typesEnd = types.rfind("</Types>");
    // Both closing tags are checked before either text is changed. A root element that is empty or
    // written with a prefix has no such tag and ends here.
    if (relsEnd == std::string::npos || typesEnd == std::string::npos)
        throw EDocx("Връзките на шаблона не могат да бъдат прочетени.");
    rels.insert(relsEnd, newRels);
    types.insert(typesEnd, newTypes);
    package.ReplacePart(kDocumentRels, std::move(rels));
    package.ReplacePart(TDocxPackage::kContentTypes, std::move(types));
    return package;
}

void TDocxBatch::Save(const std::filesystem::path& path) const {
    Package().Save(path);
}

} // namespace vendaria

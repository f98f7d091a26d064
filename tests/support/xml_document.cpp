/*
 * Parses XML text by recursive descent into a tree of XmlElement values and offers lookups on that
 * tree. ReadXml runs XmlReader::Document, which skips what may surround the root and calls
 * Element; Element reads a start tag and hands over to Content, which calls Element again for
 * nested tags. The methods share one cursor, `at_`, and each leaves it just past what it consumed,
 * so the order of calls is the grammar. Fail derives its line number from that same cursor. The
 * finished tree owns its strings and does not refer to the input.
 */
#include "xml_document.h"

#include <cstdint>
#include <stdexcept>

namespace testing_support {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Accepts any byte from 0x80 up, so names with multi-byte UTF-8 characters pass without being
// decoded. The cast matters where char is signed: such bytes would be negative and fail the
// comparison.
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Appends one code point as one to four bytes, with the high bits in the lead byte and six bits in
// each following one: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class XmlReader {
public:
    explicit XmlReader(std::string_view text) : text_(text) {}

    XmlElement Document() {
        SkipMisc();
        if (!LooksAt("<") || LooksAt("</")) {
            Fail("no root element");
        }
        XmlElement root = Element();
        SkipMisc();
        if (at_ != text_.size()) {
            Fail("content after the root element");
        }
        return root;
    }

private:
    // Counts the newlines before the cursor, so the line reported depends on whether a caller
    // fails before or after moving `at_`.
    [[noreturn]] void Fail(const std::string& what) const {
        std::size_t line = 1;
        for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
            line += text_[i] == '\n';
        }
        throw std::runtime_error("XML line " + std::to_string(line) + ": " + what);
    }

    // At the end of the text the substring is empty or too short, so the comparison is simply
    // false. `at_` must not exceed the text's size, or substr would throw std::out_of_range.
    bool LooksAt(std::string_view what) const { return text_.substr(at_, what.size()) == what; }

    void Expect(std::string_view what) {
        if (!LooksAt(what)) {
            Fail("expected '" + std::string(what) + "'");
        }
        at_ += what.size();
    }

    // Returns whether anything was skipped, which Element uses to insist on whitespace before an
    // attribute.
    bool SkipSpace() {
        const std::size_t start = at_;
        while (at_ < text_.size() && IsSpace(text_[at_])) {
            ++at_;
        }
        return at_ != start;
    }

    // Everything up to `end`, which is consumed too.
    std::string_view Until(std::string_view end, const char* what) {
        const std::size_t found = text_.find(end, at_);
        // The cursor has not moved yet, so the error names the line where the open construct
        // begins, not the end of the document.
        if (found == std::string_view::npos) {
            Fail(std::string(what) + " left open");
        }
        const std::string_view inside = text_.substr(at_, found - at_);
        at_ = found + end.size();
        return inside;
    }

    // Whitespace, comments and processing instructions, the only things allowed around the root.
    void SkipMisc() {
        while (true) {
            SkipSpace();
            // The comment test has to precede the "<!" test, which would otherwise refuse comments
            // as declarations.
            if (LooksAt("<!--")) {
                Comment();
            } else if (LooksAt("<?")) {
                at_ += 2;
                Name();
                Until("?>", "processing instruction");
            } else if (LooksAt("<!")) {
                Fail("document types and declarations are not read");
            } else {
                return;
            }
        }
    }

    void Comment() {
        // Stepping over the opening first keeps its dashes from counting towards the closing
        // "-->", so "<!-->" is still open.
        at_ += 4;
        const std::string_view inside = Until("-->", "comment");
        // Until stops at the first "-->", so a "--" left inside was not a terminator. The
        // ends_with test catches a comment closed by "--->".
        if (inside.find("--") != std::string_view::npos || inside.ends_with("-")) {
            Fail("'--' inside a comment");
        }
    }

    std::string Name() {
        if (at_ >= text_.size() || !IsNameStart(text_[at_])) {
            Fail("expected a name");
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && IsNameChar(text_[at_])) {
            ++at_;
        }
        return std::string(text_.substr(start, at_ - start));
    }

    // A reference after '&': a predefined entity or a character by number.
    void Reference(std::string& out) {
        ++at_;
        const std::size_t end = text_.find(';', at_);
        // The limit of 10 characters also keeps the number below from overflowing: "#x" leaves 8
        // hex digits, at most 0xFFFFFFFF, and "#" leaves 9 decimal ones, at most 999999999.
        if (end == std::string_view::npos || end - at_ > 10) {
            Fail("'&' that starts no reference");
        }
        const std::string_view name = text_.substr(at_, end - at_);
        at_ = end + 1;
        static const std::pair<std::string_view, char> kEntities[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [entity, c] : kEntities) {
            if (name == entity) {
                out += c;
                return;
            }
        }
        const bool hex = name.starts_with("#x");
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (!name.starts_with("#") || digits.empty()) {
            Fail("unknown entity '" + std::string(name) + "'");
        }
        std::uint32_t code = 0;
        for (const char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (hex && c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (hex && c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            }
            if (digit < 0) {
                Fail("bad character reference '" + std::string(name) + "'");
            }
            // For "&#x41;" this gives 4, then 4 * 16 + 1 = 65, the letter A.
            code = code * (hex ? 16 : 10) + digit;
        }
        if (code == 0 || code > 0x10FFFF) {
            Fail("character reference out of range");
        }
        AppendUtf8(out, code);
    }

    std::string AttributeValue() {
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) {
            Fail("attribute value without quotes");
        }
        // The value ends only at the same kind of quote, so the other kind may appear inside it.
        const char quote = text_[at_++];
        std::string value;
        while (true) {
            if (at_ >= text_.size()) {
                Fail("attribute value left open");
            }
            const char c = text_[at_];
            if (c == quote) {
                ++at_;
                return value;
            }
            if (c == '<') {
                Fail("'<' in an attribute value");
            }
            if (c == '&') {
                Reference(value);
            } else {
                value += c;
                ++at_;
            }
        }
    }

    // Reads one element from its '<' through its end tag, or through "/>", in which case text and
    // children stay empty.
    XmlElement Element() {
        Expect("<");
        XmlElement element;
        element.name = Name();
        while (true) {
            const bool spaced = SkipSpace();
            if (LooksAt("/>")) {
                at_ += 2;
                return element;
            }
            if (LooksAt(">")) {
                ++at_;
                break;
            }
            // Tested only after both tag endings, so "<a/>" needs no space while `<a b="1"c="2">`
            // is refused.
            if (!spaced) {
                Fail("expected whitespace, '>' or '/>' in <" + element.name + ">");
            }
            std::string name = Name();
            if (element.Attribute(name) != nullptr) {
                Fail("attribute '" + name + "' given twice");
            }
            SkipSpace();
            Expect("=");
            SkipSpace();
            element.attributes.emplace_back(std::move(name), AttributeValue());
        }
        Content(element);
        return element;
    }

    // What stands between the start tag and the end tag, and the end tag.
    void Content(XmlElement& element) {
        // The order of the tests matters: the longer openings come before the bare "<", which
        // would send them to Element and fail there on the name. Text on either side of a child is
        // joined, so "a<b/>c" yields "ac" and the child's position within it is lost.
        while (true) {
            if (at_ >= text_.size()) {
                Fail("<" + element.name + "> left open");
            }
            if (LooksAt("</")) {
                at_ += 2;
                const std::string name = Name();
                if (name != element.name) {
                    Fail("</" + name + "> closes <" + element.name + ">");
                }
                SkipSpace();
                Expect(">");
                return;
            }
            if (LooksAt("<!--")) {
                Comment();
            } else if (LooksAt("<![CDATA[")) {
                at_ += 9;
                // CDATA is copied as it stands, so "&amp;" inside it remains five characters.
                element.text += Until("]]>", "CDATA section");
            } else if (LooksAt("<?")) {
                at_ += 2;
                Name();
                Until("?>", "processing instruction");
            } else if (LooksAt("<")) {
                // The child is complete, descendants included, before it is added to its parent.
                element.children.push_back(Element());
            } else if (LooksAt("&")) {
                Reference(element.text);
            } else if (LooksAt("]]>")) {
                Fail("']]>' in text");
            } else {
                element.text += text_[at_++];
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// The pointer leads into this element's own attributes, so it is valid only while the element
// lives and its attributes stay unchanged.
const std::string* XmlElement::Attribute(std::string_view attribute) const {
    for (const auto& [name, value] : attributes) {
        if (name == attribute) {
            return &value;
        }
    }
    return nullptr;
}

// Looks at direct children only and keeps document order. The pointers refer into `children` and
// do not survive a change to that vector.
std::vector<const XmlElement*> XmlElement::Children(std::string_view child) const {
    std::vector<const XmlElement*> found;
    for (const XmlElement& element : children) {
        if (element.name == child) {
            found.push_back(&element);
        }
    }
    return found;
}

// The reference leads into this element's children, not into the local list, so it remains usable
// after the return for as long as the element is unchanged.
const XmlElement& XmlElement::Only(std::string_view child) const {
    const std::vector<const XmlElement*> found = Children(child);
    if (found.size() != 1) {
        throw std::runtime_error("<" + name + "> holds " + std::to_string(found.size()) + " <" +
                                 std::string(child) + ">, not one");
    }
    return *found.front();
}

XmlElement ReadXml(std::string_view document) {
    return XmlReader(document).Document();
}

}  // namespace testing_support

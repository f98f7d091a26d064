// The XML reader the release tests check the installer's files with: what it reads, and the
// faults it must refuse.

#include "xml_document.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing_support::ReadXml;
using testing_support::XmlElement;

// One document carries all the accepted forms together, so a failure is told apart by its
// assertion. The blanks around an equals sign, the single-quoted value and the blank before the
// last bracket must be read like the plainer forms.
TEST(XmlReader, ReadsElementsAttributesTextAndReferences) {
    const XmlElement root = ReadXml(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- prolog -->\n"
        "<config xmlns:xsi=\"x\" order = 'Explicit'>\n"
        "  <name>Fish &amp; chips &lt;&#65;&#x42;&gt; &quot;&apos;</name>\n"
        "  <!-- inside -->\n"
        "  <folder source=\"a&amp;b\" destination=\"\"/>\n"
        "  <text><![CDATA[<raw> & ]]>tail</text>\n"
        "</config >\n");
    EXPECT_EQ(root.name, "config");
    // The comparison is of a vector, so order counts: attributes come in document order, and the
    // namespace declaration stays an ordinary attribute under its full name.
    EXPECT_EQ(root.attributes, (std::vector<std::pair<std::string, std::string>>{
                                   {"xmlns:xsi", "x"}, {"order", "Explicit"}}));
    // The comment inside the root and the white space between elements add no children.
    ASSERT_EQ(root.children.size(), 3u);
    // Decimal 65 is A and hexadecimal 42 is B, which gives <AB> between the two bracket
    // references.
    EXPECT_EQ(root.Only("name").text, "Fish & chips <AB> \"'");
    EXPECT_EQ(*root.Only("folder").Attribute("source"), "a&b");
    EXPECT_EQ(*root.Only("folder").Attribute("destination"), "");
    // A null pointer means absent, which differs from the empty value that destination has.
    EXPECT_EQ(root.Only("folder").Attribute("priority"), nullptr);
    EXPECT_EQ(root.Only("text").text, "<raw> & tail");
    EXPECT_THROW(root.Only("missing"), std::runtime_error);
}

TEST(XmlReader, RefusesWhatIsNotWellFormed) {
    const struct {
        const char* fault;
        const char* document;
    } cases[] = {
        {"empty", ""},
        {"element left open", "<a><b></b>"},
        {"end tag of another element", "<a></b>"},
        {"crossed tags", "<a><b></a></b>"},
        {"end tag without a start", "</a>"},
        {"unquoted attribute", "<a x=1/>"},
        {"attribute value left open", "<a x=\"1/>"},
        {"attribute given twice", "<a x=\"1\" x=\"2\"/>"},
        {"attributes run together", "<a x=\"1\"y=\"2\"/>"},
        {"attribute without a value", "<a x/>"},
        {"'<' in an attribute", "<a x=\"<\"/>"},
        {"stray '<' in text", "<a>1 < 2</a>"},
        {"stray '&' in text", "<a>fish & chips</a>"},
        {"unknown entity", "<a>&nbsp;</a>"},
        {"bad character reference", "<a>&#xZZ;</a>"},
        {"two root elements", "<a/><b/>"},
        {"text before the root", "text<a/>"},
        {"text after the root", "<a/>text"},
        {"document type", "<!DOCTYPE a><a/>"},
        {"'--' inside a comment", "<a><!-- a -- b --></a>"},
        {"comment left open", "<a><!-- open</a>"},
        {"no element name", "< a/>"},
    };
    // EXPECT_THROW lets the loop go on after a failure, and the fault's name tells which row it
    // was.
    for (const auto& bad : cases) {
        EXPECT_THROW(ReadXml(bad.document), std::runtime_error) << bad.fault;
    }
}

TEST(XmlReader, NamesTheLineOfTheFault) {
    try {
        ReadXml("<a>\n<b>\n</c>\n</a>");
        // Without this, a reader that accepted the document would pass the test.
        FAIL() << "a mismatched tag was read";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("line 3"), std::string::npos) << error.what();
    }
}

}  // namespace

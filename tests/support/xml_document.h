#pragma once
// Reads a small XML document into a tree of elements, refusing what is not well-formed: the release
// tests read the installer's XML files with it, and no XML library is at hand.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // in document order
    std::string text;  // the character data directly inside, references resolved
    std::vector<XmlElement> children;

    // The attribute's value, or null when the element has none by that name.
    const std::string* Attribute(std::string_view attribute) const;
    std::vector<const XmlElement*> Children(std::string_view child) const;
    // The only child by that name; throws std::runtime_error when there is none or more than one.
    const XmlElement& Only(std::string_view child) const;
};

// The root element of `document`. Throws std::runtime_error naming the line of the first fault:
// a tag that does not close the element open, an element left open, an unquoted or repeated
// attribute, a stray '<' or '&', an unknown entity, anything but one root element. The prolog may
// hold an XML declaration, processing instructions and comments; a document type is refused.
XmlElement ReadXml(std::string_view document);

}  // namespace testing_support

/*
 * Scans the bytes of an XML property list before libplist reads them, counting elements and
 * container nesting without building a tree. scan moves tag by tag from m_pos. Processing
 * instructions, comments and a DOCTYPE are skipped, plist tags are ignored, and container tags
 * raise the depth while their end tags lower it. Any other tag must name a known value element,
 * whose content skipText passes over up to its closing tag. The find helpers move m_pos forward
 * and leave it at the end when nothing is found, which callers test with atEnd.
 */
#include "common/core/PlistXmlGuard.h"

#include <algorithm>
#include <cstring>

namespace lv {
namespace {

constexpr QByteArrayView kContainers[] = {"dict", "array"};
constexpr QByteArrayView kContainerEnds[] = {"/dict", "/array"};
// Elements whose content libplist reads as text; the first two keep leading white space.
constexpr QByteArrayView kTextKeepingSpace[] = {"string", "key"};
constexpr QByteArrayView kTextTrimmed[] = {"integer", "real", "true", "false", "data", "date"};

// Exact, case-sensitive comparison of a tag name against a fixed list.
template <std::size_t N>
bool isOneOf(QByteArrayView name, const QByteArrayView (&names)[N])
{
    for (const QByteArrayView& candidate : names) {
        if (name == candidate)
            return true;
    }
    return false;
}

Error malformed(qsizetype offset)
{
    return Error{QStringLiteral("XML property list: unreadable markup near byte %1").arg(offset)};
}

} // namespace

Result<void> PlistXmlGuard::check(const QByteArray& xml, int maxDepth, qsizetype maxNodes)
{
    return PlistXmlGuard(xml).scan(maxDepth, maxNodes);
}

Result<void> PlistXmlGuard::scan(int maxDepth, qsizetype maxNodes)
{
    int depth = 0;
    qsizetype nodes = 0;
    while (!atEnd()) {
        skipWhitespace();
        if (atEnd())
            break;
        const qsizetype tagStart = m_pos;
        if (current() != '<')
            return malformed(tagStart);
        ++m_pos;
        if (atEnd())
            return malformed(tagStart);

        // A processing instruction runs to the next "?>", passing over quoted text.
        if (current() == '?') {
            // libplist looks for the end marker from the '?' itself.
            if (!findText("?>", true))
                return malformed(tagStart);
            m_pos += 2;
            continue;
        }
        if (current() == '!') {
            if (m_end - m_pos > 3 && startsWith("!--")) {
                m_pos += 3;
                if (!findText("-->", false))
                    return malformed(tagStart);
                m_pos += 3;
            } else if (m_end - m_pos > 8 && startsWith("!DOCTYPE")) {
                m_pos += 8;
                if (!skipDoctype())
                    return malformed(tagStart);
            } else {
                return malformed(tagStart);
            }
            continue;
        }

        const qsizetype nameStart = m_pos;
        // The name ends at white space or an angle bracket: "<integer>" gives "integer".
        findAny(" \r\n\t<>", false);
        if (atEnd())
            return malformed(tagStart);
        qsizetype nameLength = m_pos - nameStart;
        // Attributes are passed over with quoted values skipped whole, so a '>' inside quotes does
        // not end the tag.
        if (current() != '>')
            findAny("<>", true);
        if (atEnd() || current() != '>')
            return malformed(tagStart);
        bool empty = false;
        // For "<array/>" the scan stops at '>' with the name "array/", trimmed here to "array" and
        // marked empty. For a name followed by attributes, the min keeps the name's own length.
        if (m_data[m_pos - 1] == '/') {
            nameLength = std::min(nameLength, m_pos - nameStart - 1);
            empty = true;
        }
        ++m_pos;
        const QByteArrayView name(m_data + nameStart, nameLength);

        // The plist wrapper is neither counted as a node nor nested.
        if (name == "plist" || name == "/plist")
            continue;
        if (isOneOf(name, kContainerEnds)) {
            // An end tag with nothing open leaves the depth at zero.
            if (depth > 0)
                --depth;
            continue;
        }
        // Every value element counts once, containers and empty elements included.
        if (++nodes > maxNodes)
            return Error{QStringLiteral("XML property list: more than %1 elements").arg(maxNodes)};
        if (isOneOf(name, kContainers)) {
            // An empty container such as "<dict/>" costs a node but no depth.
            if (!empty && ++depth > maxDepth)
                return Error{QStringLiteral("XML property list: nested deeper than %1 levels").arg(maxDepth)};
            continue;
        }
        const bool keepsSpace = isOneOf(name, kTextKeepingSpace);
        // A tag that is no known element, including the end tag of a value element, is refused.
        if (!keepsSpace && !isOneOf(name, kTextTrimmed))
            return malformed(tagStart);
        // Leading white space is skipped only for the trimmed kinds; string and key content keeps
        // it.
        if (!empty && !skipText(name, !keepsSpace))
            return malformed(tagStart);
    }
    return {};
}

bool PlistXmlGuard::skipDoctype()
{
    while (!atEnd()) {
        // Quoted identifiers are passed over, and an internal subset in brackets runs to "]>".
        findAny(" \t\r\n[>", true);
        if (atEnd())
            return false;
        if (current() == '[') {
            if (!findText("]>", true))
                return false;
            m_pos += 2;
            return true;
        }
        if (current() == '>') {
            ++m_pos;
            return true;
        }
        skipWhitespace();
    }
    return true;
}

// The content of a text element: character data, comments and CDATA sections up to the closing tag.
bool PlistXmlGuard::skipText(QByteArrayView tag, bool skipLeadingWhitespace)
{
    // The trimmed kinds drop leading white space.
    if (skipLeadingWhitespace)
        skipWhitespace();
    for (;;) {
        findChar('<');
        if (atEnd())
            return false;
        ++m_pos;
        if (atEnd())
            return false;
        // A '/' begins the closing tag; any other markup except a comment or CDATA is refused
        // inside text.
        if (current() == '/')
            break;
        if (current() != '!')
            return false;
        ++m_pos;
        // At least two bytes must follow the '!' before a comment or CDATA can be told apart.
        if (m_pos >= m_end - 1)
            return false;
        if (startsWith("--")) {
            m_pos += 2;
            if (!findText("-->", false))
                return false;
            m_pos += 3;
        } else if (current() == '[') {
            ++m_pos;
            // CDATA content is passed over whole, so a '<' inside it does not end the text.
            if (m_pos >= m_end - 8 || !startsWith("CDATA["))
                return false;
            m_pos += 6;
            if (!findText("]]>", false))
                return false;
            m_pos += 3;
        } else {
            return false;
        }
    }
    ++m_pos;
    // The closing tag's name must be the element's own, and white space may come before its '>':
    // "</string >" is accepted.
    if (m_pos >= m_end - tag.size() || !startsWith(tag))
        return false;
    m_pos += tag.size();
    skipWhitespace();
    if (atEnd() || current() != '>')
        return false;
    ++m_pos;
    return true;
}

bool PlistXmlGuard::startsWith(QByteArrayView text) const
{
    // The length check comes first, so memcmp never reads past the end.
    return m_end - m_pos >= text.size() && std::memcmp(m_data + m_pos, text.data(), text.size()) == 0;
}

void PlistXmlGuard::skipWhitespace()
{
    while (!atEnd() && (current() == ' ' || current() == '\t' || current() == '\r' || current() == '\n'))
        ++m_pos;
}

void PlistXmlGuard::findChar(char c)
{
    while (!atEnd() && current() != c)
        ++m_pos;
}

// Stops at one of `chars`; with `skipQuotes`, text between double quotes is passed over whole.
void PlistXmlGuard::findAny(QByteArrayView chars, bool skipQuotes)
{
    // An unclosed quote runs to the end, which the caller sees as not found.
    while (!atEnd()) {
        if (skipQuotes && current() == '"') {
            ++m_pos;
            findChar('"');
            if (atEnd())
                return;
        }
        if (chars.contains(current()))
            return;
        ++m_pos;
    }
}

// Leaves the position on the first occurrence of `text`; false when there is none.
bool PlistXmlGuard::findText(QByteArrayView text, bool skipQuotes)
{
    // The loop runs while the text fits with a byte to spare. The final startsWith catches the
    // text ending exactly at the last byte, as when "?>" is the file's last two bytes.
    while (m_pos + text.size() < m_end) {
        if (startsWith(text))
            return true;
        // With skipQuotes, a match inside double quotes is not taken.
        if (skipQuotes && current() == '"') {
            ++m_pos;
            findChar('"');
            if (atEnd())
                return false;
        }
        ++m_pos;
    }
    return startsWith(text);
}

} // namespace lv

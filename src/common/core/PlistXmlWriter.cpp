/*
 * Turns a Value tree into XML property-list text appended to one shared QByteArray. write lays
 * down the header and the plist element, and writeValue recurses through the tree, each level one
 * tab deeper via startLine. Strings and keys go through writeText and appendEscaped, reals through
 * writeReal, and integers, booleans and base64 data are written inline. Null members and elements
 * produce no output.
 */
#include "common/core/PlistXmlWriter.h"

#include "common/core/CoreLog.h"

#include <QDebug>

#include <charconv>
#include <cmath>

namespace lv {
namespace {

// Markup characters become entities; everything else, control characters included, is written as
// it stands: XML has no lawful form for most control characters, and libplist reads them back as
// they were.
void appendEscaped(QByteArray& out, const QString& text)
{
    // Works on UTF-8 bytes: every byte of a multi-byte sequence is 0x80 or above, so only the
    // three ASCII markup bytes are ever replaced; "a<b" becomes "a&lt;b".
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
            break;
        }
    }
}

} // namespace

QByteArray PlistXmlWriter::write(const Value& value)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    // The writer holds a reference to out, so everything writeValue appends lands between the
    // opening and closing plist tags.
    PlistXmlWriter(out).writeValue(value, 0);
    out += "</plist>\n";
    return out;
}

// Tabs only, one per level: indent 2 gives two tabs before the element.
void PlistXmlWriter::startLine(int indent) { m_out.append(indent, '\t'); }

void PlistXmlWriter::writeValue(const Value& value, int indent)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        // Nothing at all, not even the indent, so a null in an array or at the root leaves no
        // trace.
        return;
    case Value::Kind::Bool:
        startLine(indent);
        m_out += value.toBool() ? "<true/>\n" : "<false/>\n";
        return;
    case Value::Kind::Integer:
        startLine(indent);
        m_out += "<integer>" + QByteArray::number(qint64(value.toInteger())) + "</integer>\n";
        return;
    case Value::Kind::Real:
        writeReal(value.toReal(), indent);
        return;
    case Value::Kind::String:
        writeText("string", value.toString(), indent);
        return;
    case Value::Kind::Data:
        startLine(indent);
        m_out += "<data>" + value.toData().toBase64() + "</data>\n";
        return;
    case Value::Kind::Array: {
        const Array& array = value.toArray();
        startLine(indent);
        if (array.empty()) {
            m_out += "<array/>\n";
            return;
        }
        m_out += "<array>\n";
        for (const Value& element : array)
            writeValue(element, indent + 1);
        startLine(indent);
        m_out += "</array>\n";
        return;
    }
    case Value::Kind::Dictionary: {
        const Dictionary& dictionary = value.toDictionary();
        startLine(indent);
        if (dictionary.empty()) {
            m_out += "<dict/>\n";
            return;
        }
        m_out += "<dict>\n";
        for (const auto& [key, member] : dictionary) {
            // Skipped before its key is written, so no key is ever left without a value after it.
            if (member.isNull())
                continue;
            writeText("key", key, indent + 1);
            writeValue(member, indent + 1);
        }
        startLine(indent);
        m_out += "</dict>\n";
        return;
    }
    }
}

// A key or string is never written as an empty element: readers take <key/> for a string.
void PlistXmlWriter::writeText(const char* tag, const QString& text, int indent)
{
    startLine(indent);
    m_out += '<';
    m_out += tag;
    m_out += '>';
    appendEscaped(m_out, text);
    m_out += "</";
    m_out += tag;
    m_out += ">\n";
}

// The shortest text that reads back as the same double, whatever the locale.
void PlistXmlWriter::writeReal(double real, int indent)
{
    if (!std::isfinite(real)) {
        qCWarning(lvCore) << "writing a non-finite real as 0 in a property list";
        real = 0.0;
    }
    char text[32];
    // to_chars without a format gives the shortest text that parses back to the same double and
    // never uses the locale's decimal separator; 0.1 is written as 0.1.
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, real);
    startLine(indent);
    m_out += "<real>";
    m_out.append(text, result.ptr - text);
    m_out += "</real>\n";
}

} // namespace lv

#pragma once

#include "common/core/Value.h"

#include <QByteArray>

namespace lv {

// Writes a value tree as an XML property list: dictionaries in key order, one element per line,
// indented by tabs. Null has no property-list form: it is left out of arrays and dictionaries,
// and a null root gives an empty <plist> element.
class PlistXmlWriter {
public:
    static QByteArray write(const Value& value);

private:
    explicit PlistXmlWriter(QByteArray& out) : m_out(out) {}

    void writeValue(const Value& value, int indent);
    void writeText(const char* tag, const QString& text, int indent);
    void writeReal(double real, int indent);
    void startLine(int indent);

    QByteArray& m_out;
};

} // namespace lv

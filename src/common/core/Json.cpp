#include "common/core/Json.h"

#include "common/core/JsonTreeBuilder.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace lv {

// Qt checks the text and words the errors; the tree is built from the text (see JsonTreeBuilder).
Result<Value> Json::read(const QByteArray& bytes)
{
    const QByteArrayView bom("\xEF\xBB\xBF");
    const qsizetype base = bytes.startsWith(bom) ? bom.size() : 0;
    const QByteArrayView text = QByteArrayView(bytes).sliced(base);
    const QByteArrayView trimmed = text.trimmed();
    const bool container = trimmed.startsWith('{') || trimmed.startsWith('[');

    QJsonParseError error;
    if (container) {
        QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            return Error{QStringLiteral("JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset)};
    } else {
        // QJsonDocument only holds objects and arrays: any other value is checked inside an array.
        QByteArray wrapped;
        wrapped.reserve(text.size() + 2);
        wrapped.append('[').append(text).append(']');
        QJsonDocument::fromJson(wrapped, &error);
        if (error.error != QJsonParseError::NoError) {
            const qsizetype offset = base + std::clamp<qsizetype>(error.offset - 1, 0, text.size());
            return Error{QStringLiteral("JSON: %1 at offset %2").arg(error.errorString()).arg(offset)};
        }
    }
    return JsonTreeBuilder(text, base).build();
}

} // namespace lv

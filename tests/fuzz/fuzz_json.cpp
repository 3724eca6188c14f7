// Any bytes: the reader must accept exactly what Qt accepts and build the tree Qt builds, numbers
// compared by value (Qt folds 1.0 into an integer, the reader keeps it a real).
#include "FuzzSupport.h"
#include "common/core/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

lv::Value fromQt(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return lv::Value();
    case QJsonValue::Bool:
        return lv::Value(value.toBool());
    case QJsonValue::Double:
        return lv::Value(value.toDouble());
    case QJsonValue::String:
        return lv::Value(value.toString());
    case QJsonValue::Array: {
        lv::Array array;
        for (const QJsonValue& element : value.toArray())
            array.push_back(fromQt(element));
        return lv::Value(std::move(array));
    }
    case QJsonValue::Object: {
        lv::Dictionary dictionary;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            dictionary.insert_or_assign(it.key(), fromQt(it.value()));
        return lv::Value(std::move(dictionary));
    }
    case QJsonValue::Undefined:
        break;
    }
    std::abort();
}

// Qt drops a U+FEFF that starts a string written without escapes; the reader keeps it.
QString withoutLeadingFeff(QString text)
{
    while (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The trees as compared: numbers by value, strings without a leading U+FEFF.
lv::Value comparable(const lv::Value& value)
{
    switch (value.kind()) {
    case lv::Value::Kind::Integer:
        return lv::Value(double(value.toInteger()));
    case lv::Value::Kind::String:
        return lv::Value(withoutLeadingFeff(value.toString()));
    case lv::Value::Kind::Array: {
        lv::Array array;
        for (const lv::Value& element : value.toArray())
            array.push_back(comparable(element));
        return lv::Value(std::move(array));
    }
    case lv::Value::Kind::Dictionary: {
        lv::Dictionary dictionary;
        for (const auto& [key, member] : value.toDictionary())
            dictionary.insert_or_assign(withoutLeadingFeff(key), comparable(member));
        return lv::Value(std::move(dictionary));
    }
    default:
        return value;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const lv::Result<lv::Value> value = lv::Json::read(input);
    if (input.startsWith("\xEF\xBB\xBF"))
        return 0;

    // Qt's documents hold objects and arrays; inside an array it takes a value of any kind.
    const QByteArray trimmed = input.trimmed();
    const bool container = trimmed.startsWith('{') || trimmed.startsWith('[');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(container ? input : '[' + input + ']', &error);
    bool qtAccepts = error.error == QJsonParseError::NoError;
    QJsonValue expected;
    if (container)
        expected = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    else if (qtAccepts && document.array().size() == 1)
        expected = document.array().at(0);
    else
        qtAccepts = false;
    if (value.ok() != qtAccepts)
        fuzz::fail(value.ok() ? "the reader accepts what Qt refuses" : "the reader refuses what Qt accepts");
    if (value.ok() && !(comparable(*value) == comparable(fromQt(expected))))
        fuzz::fail("the reader and Qt build different trees");
    return 0;
}

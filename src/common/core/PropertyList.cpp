#include "common/core/PropertyList.h"

#include "common/core/CNumericLocale.h"
#include "common/core/PlistBinaryGuard.h"
#include "common/core/PlistTreeConverter.h"
#include "common/core/PlistXmlGuard.h"
#include "common/core/PlistXmlWriter.h"

#include <QFile>
#include <QSaveFile>

#include <plist/plist.h>

#include <memory>

namespace lv {
namespace {

// Settings and bundle files are small; anything far larger is refused before it is parsed.
constexpr qsizetype kMaxBytes = 32 * 1024 * 1024;
constexpr int kMaxDepth = 512;
// Nodes of the parsed tree, references expanded.
constexpr qsizetype kMaxNodes = 256 * 1024;

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

} // namespace

Result<Value> PropertyList::read(const QByteArray& bytes)
{
    if (bytes.size() > kMaxBytes)
        return Error{QStringLiteral("property list larger than %1 bytes").arg(kMaxBytes)};
    const auto length = uint32_t(bytes.size());
    const bool binary = plist_is_binary(bytes.constData(), length) != 0;
    const Result<void> shape = binary ? PlistBinaryGuard::check(bytes, kMaxDepth, kMaxNodes)
                                      : PlistXmlGuard::check(bytes, kMaxDepth, kMaxNodes);
    if (!shape)
        return Error{shape.error()};

    plist_t raw = nullptr; // libplist leaves it untouched on some failures
    {
        // libplist reads reals with atof, which follows the locale.
        const CNumericLocale cLocale;
        if (!cLocale.active())
            return Error{QStringLiteral("property list: cannot switch to the C numeric locale")};
        if (binary)
            plist_from_bin(bytes.constData(), length, &raw);
        else
            plist_from_xml(bytes.constData(), length, &raw);
    }
    const PlistPtr root(raw);
    if (!root)
        return Error{binary ? QStringLiteral("binary property list: cannot be parsed")
                            : QStringLiteral("XML property list: cannot be parsed")};

    return PlistTreeConverter::convert(root.get(), kMaxDepth);
}

Result<Value> PropertyList::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("cannot open %1: %2").arg(path, file.errorString())};
    if (file.size() > kMaxBytes)
        return Error{QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxBytes)};
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Error{QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    Result<Value> value = read(bytes);
    if (!value)
        return Error{QStringLiteral("%1: %2").arg(path, value.error())};
    return value;
}

QByteArray PropertyList::toXml(const Value& value)
{
    return PlistXmlWriter::write(value);
}

Result<void> PropertyList::writeFile(const QString& path, const Value& value)
{
    const QByteArray xml = toXml(value);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Error{QStringLiteral("cannot write %1: %2").arg(path, file.errorString())};
    if (file.write(xml) != xml.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Error{QStringLiteral("cannot write %1: %2").arg(path, reason)};
    }
    if (!file.commit())
        return Error{QStringLiteral("cannot write %1: %2").arg(path, file.errorString())};
    return {};
}

} // namespace lv

/*
 * Reads property-list bytes or files into Value trees and writes trees out as XML. read strips a
 * byte-order mark and caps the size. It then runs the binary or XML shape guard on the raw bytes
 * before libplist sees them, parses under the C numeric locale, and converts libplist's tree with
 * the same depth bound. readFile adds file reading and maps each failure to a FileFault; writeFile
 * hands the XML from PlistXmlWriter to FileAside.
 */
#include "common/core/PropertyList.h"

#include "common/core/CNumericLocale.h"
#include "common/core/PlistBinaryGuard.h"
#include "common/core/PlistTreeConverter.h"
#include "common/core/PlistXmlGuard.h"
#include "common/core/PlistXmlWriter.h"

#include "platform/FileAside.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <plist/plist.h>

#include <memory>

namespace lv {
namespace {

// Nothing this program reads as a property list comes near the cap for files.
constexpr qsizetype kMaxBytes = PropertyList::kMaxFileBytes;
// One depth bound for the guards and for the tree conversion alike.
constexpr int kMaxDepth = 512;
// Nodes of the parsed tree, references expanded.
constexpr qsizetype kMaxNodes = 256 * 1024;

// Lets a unique_ptr free libplist's tree with plist_free on every return path.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Some editors start a UTF-8 file with a byte-order mark; libplist's XML reader does not take one.
QByteArray withoutByteOrderMark(const QByteArray& bytes)
{
    static constexpr QByteArrayView kMark("\xEF\xBB\xBF", 3);
    // Only an exact three-byte mark at the very start is removed.
    return bytes.startsWith(kMark) ? bytes.sliced(kMark.size()) : bytes;
}

} // namespace

Result<Value> PropertyList::read(const QByteArray& whole)
{
    const QByteArray bytes = withoutByteOrderMark(whole);
    if (bytes.size() > kMaxBytes)
        return Error{QStringLiteral("property list larger than %1 bytes").arg(kMaxBytes)};
    // Cannot overflow: the size was just capped at 4 MiB.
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
        // If the switch fails, the bytes are not parsed at all, since atof could then misread the
        // reals.
        if (!cLocale.active())
            return Error{QStringLiteral("property list: cannot switch to the C numeric locale")};
        if (binary)
            plist_from_bin(bytes.constData(), length, &raw);
        else
            plist_from_xml(bytes.constData(), length, &raw);
    }
    // Ownership is taken before the null check, so the tree is freed whichever way read returns.
    const PlistPtr root(raw);
    if (!root)
        return Error{binary ? QStringLiteral("binary property list: cannot be parsed")
                            : QStringLiteral("XML property list: cannot be parsed")};

    return PlistTreeConverter::convert(root.get(), kMaxDepth);
}

Result<Value> PropertyList::readFile(const QString& path, FileFault* fault)
{
    using lv::platform::RegularFile;
    const RegularFile::Read read = RegularFile::read(path, kMaxBytes);
    const auto failed = [fault](FileFault kind, const QString& message) {
        if (fault)
            *fault = kind;
        return Error{message};
    };
    if (!read.bytes) {
        switch (read.failure.fault) {
        case RegularFile::Fault::Missing:
            return failed(FileFault::Missing, read.failure.message);
        case RegularFile::Fault::NotRegular:
            return failed(FileFault::NotRegular, read.failure.message);
        case RegularFile::Fault::Unreadable:
            return failed(FileFault::Unreadable, read.failure.message);
        case RegularFile::Fault::TooLarge:
            // TooLarge leaves the switch and ends as Damaged, like a file that failed to parse.
            break;
        }
        return failed(FileFault::Damaged, read.failure.message);
    }
    Result<Value> value = PropertyList::read(*read.bytes);
    // The parse error is prefixed with the path, as in "<path>: XML property list: cannot be
    // parsed".
    if (!value)
        return failed(FileFault::Damaged, QStringLiteral("%1: %2").arg(path, value.error()));
    return value;
}

QByteArray PropertyList::toXml(const Value& value) { return PlistXmlWriter::write(value); }

Result<void> PropertyList::writeFile(const QString& path, const Value& value)
{
    lv::platform::FileAside file(path);
    std::optional<QString> failure = file.open();
    // Each step runs only if every earlier one succeeded, and the first failure message is
    // returned.
    if (!failure)
        failure = file.write(toXml(value));
    if (!failure)
        failure = file.commit();
    if (failure)
        return Error{*failure};
    return {};
}

} // namespace lv

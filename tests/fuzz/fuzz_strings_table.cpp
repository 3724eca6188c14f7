#include "common/core/StringsTable.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any bytes parse without a fault, and every problem names the line it was found on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList problems;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const lv::StringsTable table = lv::StringsTable::parse(bytes, &problems);
    for (const QString& key : table.keys()) {
        if (!table.contains(key))
            std::abort();
    }
    for (const QString& problem : problems) {
        if (!problem.startsWith(QStringLiteral("line ")))
            std::abort();
    }
    return 0;
}

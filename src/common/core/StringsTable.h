#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace lv {

// A localisation table of `"key" = "value";` lines, UTF-8 (or UTF-16 with a byte-order mark), with
// /* */ and // comments and the escapes \" \\ \n \t \r \Uxxxx \uxxxx. A malformed entry is skipped
// and the rest is read. A later entry of the same key replaces the earlier one.
class StringsTable {
public:
    // Each problem found is added to `problems` as "line <n>: <what>".
    static StringsTable parse(const QByteArray& utf8, QStringList* problems = nullptr);

    bool contains(const QString& key) const { return m_entries.contains(key); }
    // The translation, or none when the key is not in the table.
    QString value(const QString& key) const { return m_entries.value(key); }
    qsizetype size() const { return m_entries.size(); }
    // Every key, in no particular order.
    QStringList keys() const { return m_entries.keys(); }

private:
    QHash<QString, QString> m_entries;
};

} // namespace lv

#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace lv {

// A localisation table of `"key" = "value";` lines, UTF-8, with /* */ and // comments and the
// escapes \" \\ \n \t \r \Uxxxx \uxxxx. A malformed entry is skipped and the rest is read.
class StringsTable {
public:
    static StringsTable parse(const QByteArray& utf8, QStringList* problems = nullptr);

    bool contains(const QString& key) const { return m_entries.contains(key); }
    // The translation, or none when the key is not in the table.
    QString value(const QString& key) const { return m_entries.value(key); }
    qsizetype size() const { return m_entries.size(); }

private:
    QHash<QString, QString> m_entries;
};

} // namespace lv

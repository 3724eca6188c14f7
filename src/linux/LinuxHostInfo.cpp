/*
 * Gives the processor name and the system version by reading text files at each call.
 * processorName hands the cpuinfo text to processorNameFromCpuinfo. systemVersion takes the first
 * os-release path that exists and hands its text to systemVersionFromOsRelease. The two parsers
 * are static and take text, so they work without any file. A file that cannot be read gives an
 * empty result.
 */
#include "linux/LinuxHostInfo.h"

#include "linux/LinuxLog.h"

#include <QFile>
#include <QRegularExpression>

#include <array>
#include <map>
#include <optional>
#include <utility>

namespace lv::platform {
namespace {

// The whole text of a small system file; none, with a log line, when it cannot be read. Files under
// /proc tell no size, so they are read to their end.
std::optional<QString> readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCInfo(lvLinux, "cannot read %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

// One os-release value: unquoted, or in double or single quotes; a backslash keeps the next character.
QString osReleaseValue(const QString& raw)
{
    QString value = raw.trimmed();
    // Quotes are removed only when both ends hold the same quote and there are at least two
    // characters: 'Foo' gives Foo, while "Foo keeps its quote.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    QString unescaped;
    unescaped.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // The backslash is dropped and the next character kept: a\"b gives a"b. A backslash at the
        // very end has no next character, so it stays.
        if (value[i] == u'\\' && i + 1 < value.size())
            ++i;
        unescaped.append(value[i]);
    }
    return unescaped;
}

} // namespace

LinuxHostInfo::LinuxHostInfo(QString cpuinfoPath, QStringList osReleasePaths)
    : m_cpuinfoPath(std::move(cpuinfoPath)), m_osReleasePaths(std::move(osReleasePaths))
{
}

QString LinuxHostInfo::processorName() const
{
    const std::optional<QString> text = readText(m_cpuinfoPath);
    return text ? processorNameFromCpuinfo(*text) : QString();
}

QString LinuxHostInfo::systemVersion() const
{
    for (const QString& path : m_osReleasePaths) {
        // Only the first existing path is used. If it exists but cannot be read, the later paths
        // are not tried and the result is empty.
        if (!QFile::exists(path))
            continue;
        const std::optional<QString> text = readText(path);
        return text ? systemVersionFromOsRelease(*text) : QString();
    }
    qCInfo(lvLinux, "no os-release file in %s", qPrintable(m_osReleasePaths.join(QStringLiteral(", "))));
    return {};
}

QString LinuxHostInfo::processorNameFromCpuinfo(const QString& text)
{
    // Most telling first; "processor" in lower case is only the core's number on x86.
    static const std::array<QLatin1String, 6> kNames{QLatin1String("model name"), QLatin1String("Processor"),
                                                     QLatin1String("cpu model"),  QLatin1String("cpu"),
                                                     QLatin1String("uarch"),      QLatin1String("Hardware")};
    std::map<QString, QString> fields;
    for (const QString& line : text.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).simplified();
        // Empty values are skipped so a blank field does not hide a filled one of the same name.
        // try_emplace keeps the first value, so on machines that repeat the fields for each core,
        // the first core's value is used.
        if (!value.isEmpty())
            fields.try_emplace(name, value);
    }
    // The order of kNames decides, not the order in the file. A text with Hardware before
    // Processor gives the Processor value.
    for (const QLatin1String& name : kNames) {
        if (const auto found = fields.find(name); found != fields.end())
            return found->second;
    }
    return {};
}

QString LinuxHostInfo::systemVersionFromOsRelease(const QString& text)
{
    static const QRegularExpression kAssignment(QStringLiteral("^([A-Za-z0-9_]+)=(.*)$"));
    std::map<QString, QString> fields;
    for (const QString& line : text.split(u'\n')) {
        // Lines are trimmed before matching. Blank lines and lines starting with # do not match
        // and are skipped. insert_or_assign lets a later assignment of the same name replace an
        // earlier one.
        const QRegularExpressionMatch match = kAssignment.match(line.trimmed());
        if (match.hasMatch())
            fields.insert_or_assign(match.captured(1), osReleaseValue(match.captured(2)).simplified());
    }
    const auto field = [&fields](const char* name) {
        const auto found = fields.find(QLatin1String(name));
        return found != fields.end() ? found->second : QString();
    };
    if (!field("PRETTY_NAME").isEmpty())
        return field("PRETTY_NAME");
    // An empty VERSION falls back to VERSION_ID. NAME=Foo with VERSION_ID=12 gives "Foo 12", NAME
    // alone gives "Foo", and neither gives an empty text.
    const QString version = !field("VERSION").isEmpty() ? field("VERSION") : field("VERSION_ID");
    QStringList parts;
    for (const QString& part : {field("NAME"), version}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u' ');
}

} // namespace lv::platform

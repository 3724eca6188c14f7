#include "linux/IniForm.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>

namespace lv::platform {
namespace {

// QSettings keeps a copy of every file it opened for a while, and trusts it when size and time agree:
// each scratch file has a name never used before in this process.
QString freshName(const QTemporaryDir& folder)
{
    static std::atomic<quint64> next{0};
    return folder.filePath(QStringLiteral("scratch-%1.ini").arg(next.fetch_add(1)));
}

std::optional<QString> scratchFailure(const QTemporaryDir& folder)
{
    if (folder.isValid())
        return std::nullopt;
    return QStringLiteral("no scratch folder could be made in the temporary folder: %1").arg(folder.errorString());
}

QVariantMap valuesOf(const QSettings& settings)
{
    QVariantMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

} // namespace

IniForm::Read IniForm::read(const QByteArray& bytes)
{
    const QTemporaryDir folder;
    if (const std::optional<QString> failure = scratchFailure(folder))
        return {.failure = *failure};
    const QString path = freshName(folder);
    QFile scratch(path);
    if (!scratch.open(QIODevice::WriteOnly) || scratch.write(bytes) != bytes.size() || !scratch.flush())
        return {.failure =
                    QStringLiteral("the scratch copy %1 could not be written: %2").arg(path, scratch.errorString())};
    scratch.close();
    const QSettings settings(path, QSettings::IniFormat);
    switch (settings.status()) {
    case QSettings::NoError:
        return {.values = valuesOf(settings)};
    case QSettings::FormatError:
        return {.badlyFormed = true, .failure = QStringLiteral("it is a badly formed INI file")};
    case QSettings::AccessError:
        break;
    }
    return {.failure = QStringLiteral("the scratch copy %1 could not be read").arg(path)};
}

IniForm::Written IniForm::write(const QVariantMap& values)
{
    // QSettings writes no file for no keys.
    if (values.isEmpty())
        return {.bytes = QByteArray()};
    const QTemporaryDir folder;
    if (const std::optional<QString> failure = scratchFailure(folder))
        return {.failure = *failure};
    const QString path = freshName(folder);
    {
        QSettings settings(path, QSettings::IniFormat);
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            settings.setValue(value.key(), value.value());
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return {.failure = QStringLiteral("QSettings could not write the scratch copy %1").arg(path)};
    }
    QFile scratch(path);
    if (!scratch.open(QIODevice::ReadOnly))
        return {.failure =
                    QStringLiteral("the scratch copy %1 could not be read back: %2").arg(path, scratch.errorString())};
    const QByteArray bytes = scratch.readAll();
    // What QSettings writes ends with a line end, and a cut at a line end loses keys.
    const Read back = read(bytes);
    if (!bytes.endsWith('\n') || !back.values || back.values->keys() != values.keys())
        return {.failure =
                    QStringLiteral("the scratch copy %1 was cut short (is the temporary folder full?)").arg(path)};
    return {.bytes = bytes};
}

} // namespace lv::platform

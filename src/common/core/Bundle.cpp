/*
 * Finds a data folder and serves resources from it. Each lookup builds root/folder/name+suffix
 * only after checking the name, then reads a property list, a strings table or an image path,
 * logging and giving none for anything missing or malformed. The main bundle is one function-local
 * static whose root is filled in lazily under a once flag. setMain uses up that flag, so a later
 * main() keeps the root it was given instead of locating one. Named colours are read from their
 * property list on every call and parsed as strict hexadecimal.
 */
#include "common/core/Bundle.h"

#include "common/core/CoreLog.h"
#include "common/core/HexDigit.h"
#include "common/core/PropertyList.h"
#include "common/core/TextLimits.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <mutex>

namespace lv {
namespace {

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

Bundle& mainStorage()
{
    // Starts with an empty root; main() or setMain fills it in, and each of them returns or
    // changes this same object.
    static Bundle bundle{QString()};
    return bundle;
}

std::once_flag& mainLocated()
{
    static std::once_flag flag;
    return flag;
}

// "#RRGGBB" or "#RRGGBBAA", nothing looser: no sign, no "0x", no shorthand.
std::optional<NamedColor> parseColor(const QString& text)
{
    // Only lengths 7 and 9 pass, so the loop reads pairs from index 1 and i + 1 always stays
    // inside the text.
    if (!text.startsWith(u'#') || (text.size() != 7 && text.size() != 9))
        return std::nullopt;
    // Alpha starts at 255, so a six-digit colour is opaque.
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    for (qsizetype i = 1; i < text.size(); i += 2) {
        const int high = lv::hexDigitValue(text[i]);
        const int low = lv::hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Indices 1, 3, 5 and 7 map to channels 0 to 3; for example "#FF8000" gives 255, 128, 0
        // and keeps alpha 255.
        channels[(i - 1) / 2] = std::uint8_t(high * 16 + low);
    }
    return NamedColor{channels[0], channels[1], channels[2], channels[3]};
}

// The path of a resource whose name was checked first; empty when the name is unsafe or no
// data folder was found.
QString resourcePath(const QString& root, const QString& folder, const QString& name, const QString& suffix)
{
    // The name is checked before the root, so an unsafe name is warned about even when there is no
    // data folder.
    if (!Bundle::isSafeName(name)) {
        qCWarning(lvCore) << "refused the resource name" << lv::forLog(name) << "in" << lv::forLog(folder);
        return {};
    }
    if (root.isEmpty())
        return {};
    // For example, root "/d", folder "plist", name "Devices" and suffix ".plist" give
    // "/d/plist/Devices.plist".
    return root + u'/' + folder + u'/' + name + suffix;
}

std::optional<Value> readPlist(const QString& path)
{
    // An empty path means a refused name or no root; the reason was already logged elsewhere, so
    // nothing more is logged here.
    if (path.isEmpty())
        return std::nullopt;
    // A missing file is only a debug line; a file that exists but cannot be read is a warning.
    if (!QFileInfo::exists(path)) {
        qCDebug(lvCore) << "no resource" << path;
        return std::nullopt;
    }
    Result<Value> read = PropertyList::readFile(path);
    if (!read) {
        qCWarning(lvCore) << "cannot read" << path << ":" << read.error();
        return std::nullopt;
    }
    return std::move(read).value();
}

} // namespace

Bundle::Bundle(QString root) : m_root(std::move(root)) {}

QString Bundle::locate(const QString& explicitPath)
{
    if (!explicitPath.isEmpty()) {
        // An explicit path that exists wins and is made absolute; one that does not exist only
        // warns, and the search goes on.
        if (isFolder(explicitPath))
            return QDir(explicitPath).absolutePath();
        qCWarning(lvCore) << "the given data folder" << explicitPath << "does not exist";
    }
    const QString fromEnvironment = qEnvironmentVariable(kDataDirEnvironment);
    if (!fromEnvironment.isEmpty()) {
        if (isFolder(fromEnvironment))
            return QDir(fromEnvironment).absolutePath();
        qCWarning(lvCore) << kDataDirEnvironment << "names" << fromEnvironment << "which does not exist";
    }
    // Without an application object there is no executable folder to ask.
    if (QCoreApplication::instance()) {
        // cleanPath folds the "/.." away, so the folder returned has no relative step.
        QString besideExecutable = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/")
                                                   + QStringLiteral(LORVAN_APP_NAME));
        if (isFolder(besideExecutable))
            return besideExecutable;
    }
    const QString installed = QStringLiteral(LORVAN_INSTALL_DATADIR);
    if (isFolder(installed))
        return QDir::cleanPath(installed);
    qCWarning(lvCore) << "no data folder found; resources will be missing";
    return {};
}

const Bundle& Bundle::main()
{
    // call_once runs locate at most once, even when several threads make the first call together.
    std::call_once(mainLocated(), [] { mainStorage().m_root = locate(); });
    return mainStorage();
}

void Bundle::setMain(const QString& root)
{
    // The empty lambda uses up the flag, so a later main() never replaces this root with a located
    // one.
    std::call_once(mainLocated(), [] {});
    mainStorage().m_root = root;
}

bool Bundle::isSafeName(const QString& name)
{
    // ".." is refused anywhere in the name, so "a..b" fails too.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral(".."))
        && !name.contains(QChar(u'\0'));
}

std::optional<Value> Bundle::plist(const QString& name) const
{
    return readPlist(resourcePath(m_root, QStringLiteral("plist"), name, QStringLiteral(".plist")));
}

std::optional<Value> Bundle::nib(const QString& name) const
{
    return readPlist(resourcePath(m_root, QStringLiteral("nibs"), name, QStringLiteral(".plist")));
}

std::optional<StringsTable> Bundle::strings(const QString& language, const QString& table) const
{
    // The language becomes part of the folder name, so it is checked here; resourcePath checks
    // only the table name.
    if (!isSafeName(language)) {
        qCWarning(lvCore) << "refused the language name" << lv::forLog(language);
        return std::nullopt;
    }
    const QString path = resourcePath(m_root, language + QStringLiteral(".lproj"), table, QStringLiteral(".strings"));
    // Empty when the table name is unsafe or there is no root.
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.exists()) {
        qCDebug(lvCore) << "no strings table" << table << "for the language" << lv::forLog(language) << "in" << m_root;
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lvCore) << "cannot open" << path << ":" << file.errorString();
        return std::nullopt;
    }
    // A table with broken lines still gives the rest of its texts; the broken ones are logged.
    QStringList problems;
    // Parsing still returns a table; each line it could not read is reported through `problems`.
    StringsTable parsed = StringsTable::parse(file.readAll(), &problems);
    for (const QString& problem : problems)
        qCWarning(lvCore).noquote() << path << problem;
    return parsed;
}

QString Bundle::imagePath(const QString& name) const
{
    static const std::array<QString, 3> suffixes{QStringLiteral(".png"), QStringLiteral(".svg"),
                                                 QStringLiteral(".jpg")};
    // The array order sets precedence: "a.png" is found before "a.svg".
    for (const QString& suffix : suffixes) {
        QString path = resourcePath(m_root, QStringLiteral("images"), name, suffix);
        // An empty path comes from the name or the root, which are the same for every suffix, so
        // the loop stops at once.
        if (path.isEmpty())
            return {};
        if (QFileInfo(path).isFile())
            return path;
    }
    qCDebug(lvCore) << "no image" << name;
    return {};
}

std::optional<NamedColor> Bundle::namedColor(const QString& name) const
{
    // The colour list is read again on every call; nothing is cached.
    const std::optional<Value> colors = readPlist(
        resourcePath(m_root, QStringLiteral("colors"), QStringLiteral("NamedColors"), QStringLiteral(".plist")));
    if (!colors)
        return std::nullopt;
    if (!colors->isDictionary()) {
        qCWarning(lvCore) << "the named colours of" << m_root << "are not a dictionary";
        return std::nullopt;
    }
    const Value& entry = (*colors)[name];
    // A null entry counts as a colour that is absent.
    if (entry.isNull()) {
        qCDebug(lvCore) << "no named colour" << name;
        return std::nullopt;
    }
    std::optional<NamedColor> color = parseColor(entry.toString());
    if (!color)
        qCWarning(lvCore) << "the named colour" << name << "is no #RRGGBB or #RRGGBBAA";
    return color;
}

} // namespace lv

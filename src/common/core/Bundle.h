#pragma once

#include "common/core/StringsTable.h"
#include "common/core/Value.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace lv {

// An opaque-or-not colour from the bundle's colour list, channels 0 to 255.
struct NamedColor {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    bool operator==(const NamedColor&) const = default;
};

// The resources shipped with the application (the device list, per-model defaults, page layouts,
// choice lists, strings tables, images, colours). Every lookup of something missing gives none.
class Bundle {
public:
    // The environment variable that names the data folder, for running from unusual places.
    static constexpr const char* kDataDirEnvironment = "LORVAN_TABLET_DATA_DIR";

    explicit Bundle(QString root);

    // The data folder: `explicitPath` when given, else $LORVAN_TABLET_DATA_DIR, else
    // <executable dir>/../share/lorvan-tablet, else the installed data folder. Only folders that exist count;
    // none found gives an empty string.
    static QString locate(const QString& explicitPath = {});
    // The bundle of the running application, located on first use.
    static const Bundle& main();
    // Replaces the main bundle (tests, or a --data-dir option); returns nothing. Meant for start-up,
    // before other threads use the main bundle.
    static void setMain(const QString& root);

    // A name that may be spliced into a resource file name: not empty, no "/", "\\", ".." or NUL.
    static bool isSafeName(const QString& name);

    const QString& root() const { return m_root; }

    // plist/<name>.plist
    std::optional<Value> plist(const QString& name) const;
    // nibs/<name>.plist: a page or picture layout stored as data.
    std::optional<Value> nib(const QString& name) const;
    // <language>.lproj/<table>.strings
    std::optional<StringsTable> strings(const QString& language,
                                        const QString& table = QStringLiteral("Language")) const;
    // images/<name> with the first of .png, .svg, .jpg that exists; empty when none does.
    QString imagePath(const QString& name) const;
    // A colour of colors/NamedColors.plist ("#RRGGBB" or "#RRGGBBAA" by name).
    std::optional<NamedColor> namedColor(const QString& name) const;

private:
    QString m_root;
};

} // namespace lv

/*
 * Turns the main bundle's named colour into a QColor built from its red, green, blue and alpha
 * parts; a missing name logs a warning that names the fallback's hex and returns the fallback.
 */
#include "common/widgets/BundleColor.h"

#include "common/core/Bundle.h"
#include "common/widgets/WidgetsLog.h"

#include <QDebug>

namespace lv {

QColor bundleColor(const QString& name, const QColor& fallback)
{
    const std::optional<NamedColor> named = Bundle::main().namedColor(name);
    if (!named) {
        qCWarning(lvUi).noquote() << "the bundle has no colour" << name << "- drawn in" << fallback.name();
        return fallback;
    }
    return {named->red, named->green, named->blue, named->alpha};
}

} // namespace lv

/*
 * Loads a plist layout resource from the main bundle and picks one model's entry out of it. Every
 * failure yields an empty root, in which layoutEntry finds nothing.
 */
#include "shell/LayoutResource.h"

#include "common/core/Bundle.h"
#include "shell/ShellLog.h"

#include <QDebug>

namespace lv {

Dictionary readLayoutResource(const QString& name)
{
    const std::optional<Value> root = Bundle::main().plist(name);
    if (!root) {
        qCWarning(lvShell) << "no page layout resource" << name;
        return {};
    }
    if (!root->isDictionary()) {
        qCWarning(lvShell) << "the root of" << name << "is not a dictionary";
        return {};
    }
    return root->toDictionary();
}

const Dictionary* layoutEntry(const Dictionary& root, const QString& modelName)
{
    const auto entry = root.find(modelName);
    if (entry == root.end() || !entry->second.isDictionary())
        return nullptr;
    // Points into `root`, so it is valid only while that dictionary lives unchanged.
    return &entry->second.toDictionary();
}

} // namespace lv

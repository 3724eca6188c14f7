#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lv::platform {

// The desktop-file id of the entry file at `path` when it lies inside one of `applicationFolders`
// (each "<data folder>/applications"): its path below that folder with "/" turned into "-", so
// "<folder>/kde/editor.desktop" is "kde-editor.desktop". None for a path that lies elsewhere, a
// relative one included.
std::optional<QString> desktopFileIdIn(const QString& path, const QStringList& applicationFolders);

} // namespace lv::platform

/*
 * Loads the tab sections from the bundle resource and looks up rows by section and row index.
 */
#include "shell/MContentTabDataSource.h"

#include "common/core/Bundle.h"
#include "shell/ShellLog.h"

std::vector<std::shared_ptr<MContentTabDataSection>> MContentTabDataSource::loadTab(const lv::Bundle& bundle)
{
    const QString name = QString::fromLatin1(kResourceName);
    const std::optional<lv::Value> root = bundle.plist(name);
    // Either failure gives an empty list, so the content view shows no tabs and opens no page.
    if (!root || !root->isArray()) {
        qCWarning(lvShell, "the bundle's %s in %s is missing or holds no array: the tab list is empty", kResourceName,
                  qPrintable(bundle.root()));
        return {};
    }
    return lv::objectArrayWithValue<MContentTabDataSection>(*root);
}

std::shared_ptr<MContentTabDataRow> MContentTabDataSource::rowAt(int section, int row) const
{
    // Signs are checked before the casts, so a negative index cannot wrap to a huge size. With
    // three rows, row 3 gives null.
    if (section < 0 || static_cast<std::size_t>(section) >= sections.size())
        return nullptr;
    const auto& rows = sections[static_cast<std::size_t>(section)]->rows;
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return nullptr;
    return rows[static_cast<std::size_t>(row)];
}

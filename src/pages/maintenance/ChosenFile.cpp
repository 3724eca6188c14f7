/*
 * Maps the fault RegularFile reports for a chosen file to the strings-table key the user is shown.
 */
#include "pages/maintenance/ChosenFile.h"

namespace lv {

const QString ChosenFile::kMissing = QStringLiteral("找不到所选的文件。");
const QString ChosenFile::kNotRegular = QStringLiteral("所选的不是普通文件（而是文件夹、管道或设备），没有读取。");
const QString ChosenFile::kUnreadable = QStringLiteral("无法读取所选的文件。");

QString ChosenFile::refusal(platform::RegularFile::Fault fault, const QString& tooLarge, const QString& unreadable)
{
    using Fault = platform::RegularFile::Fault;
    switch (fault) {
    case Fault::Missing:
        return kMissing;
    case Fault::NotRegular:
        return kNotRegular;
    case Fault::TooLarge:
        return tooLarge;
    case Fault::Unreadable:
        // Unreadable leaves the switch and takes the caller's text; so would any other value
        // outside the four faults.
        break;
    }
    return unreadable;
}

} // namespace lv

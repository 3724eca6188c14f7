#pragma once

#include "platform/RegularFile.h"

#include <QString>

namespace lv {

// What the user is told about a file chosen in a panel (or typed there) that was not read. Every such
// file is read through RegularFile, so a pipe, a folder or a device is refused at once instead of
// holding the main thread on a read that never returns. The texts are keys of the strings table.
class ChosenFile {
public:
    static const QString kMissing;
    static const QString kNotRegular;
    static const QString kUnreadable;

    // The key for `fault`; a file larger than its kind may be and one the system would not give are
    // named by the caller, who knows what the file was meant to be.
    static QString refusal(platform::RegularFile::Fault fault, const QString& tooLarge, const QString& unreadable);
};

} // namespace lv

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lv::screenshots {

// Exit statuses: every picture written; one could not be drawn or written; a call the program does not understand.
inline constexpr int kDrawn = 0;
inline constexpr int kNotDrawn = 1;
inline constexpr int kBadCall = 2;

// What a call of the program asks for: the folder to draw into, or, when it asks for no drawing, the status to exit
// with once the usage has been printed.
struct Call {
    QString outDir;
    std::optional<int> exitStatus;
};

// Reads the program's arguments, its own name first. --help (or -h) prints the usage to standard output: kDrawn,
// without drawing. An option it does not know, or anything but one folder (an empty name is none), prints what is
// wrong and the usage to standard error: kBadCall.
Call readCommandLine(const QStringList& arguments);

} // namespace lv::screenshots

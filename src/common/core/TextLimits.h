#pragma once

#include <QString>
#include <QtGlobal>

// How long a text read from a file may be where it is taken in, shown or logged. Every limit of the
// kind lives here. Names, bundle identifiers, paths and web addresses are all far shorter than
// kMaxImportedText; a file holding a longer text is not a settings file a user made, and taking it in
// would keep the main thread busy and the pen still while the pages lay it out.
namespace lv::TextLimits {

// The longest text, or dictionary key, that an imported settings file may hold anywhere: a path on
// Linux has at most 4096 bytes, and no name or address comes near it. A file holding a longer one is
// refused whole.
inline constexpr qsizetype kMaxImportedText = 4096;
// The longest value from a file that a log line prints whole; a longer one is cut (forLog), so a
// key pressed again and again cannot fill the journal.
inline constexpr qsizetype kMaxLoggedValue = 160;
// The longest name from a file (a model, an application) that an alert shows whole; a longer one is
// cut (shownName), so the alert keeps its button on the screen.
inline constexpr qsizetype kMaxShownName = 40;
// How many items an alert names one by one; the others are counted ("and 5 more").
inline constexpr qsizetype kMaxNamedItems = 4;

} // namespace lv::TextLimits

namespace lv {

// A value read from a file as a log line prints it: whole up to TextLimits::kMaxLoggedValue
// characters, otherwise its start, an ellipsis and its full length.
QString forLog(const QString& value);
// A name read from a file as an alert shows it: whole up to TextLimits::kMaxShownName characters,
// otherwise its start and an ellipsis.
QString shownName(const QString& name);

} // namespace lv

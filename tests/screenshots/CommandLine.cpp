/*
 * Turns the program's argument list into a Call: either the output folder with no exit status, or
 * a status to exit with once help or usage has been printed. A QCommandLineParser carries the
 * description, a help option of its own and the single OUTDIR positional argument. Every refusal
 * goes through one lambda, which prints the reason followed by the full help text to standard
 * error and returns kBadCall.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

#include <cstdio>

namespace lv::screenshots {
namespace {

// Printed as it stands: the parser does not wrap it.
const char* const kDescription = "Draws the settings window offscreen into PNG files to look at, each at scale 1\n"
                                 "(NAME.png) and 2 (NAME@2x.png): every control in each skin and language, the\n"
                                 "toast over dark and light desktops, the main window's pages, the firmware\n"
                                 "updater (an entry clicked in its list, and in the middle of a flash), the\n"
                                 "express-key page of every listed tablet with its custom key and wheel dialogs,\n"
                                 "the settings tab (also with a button under the pointer and one pressed there),\n"
                                 "the about, pressure, pen-button and work-area tabs, the profile strip, the\n"
                                 "key-information and calibration windows, and every listed tablet's express-key\n"
                                 "and work-area pictures.\n"
                                 "\n"
                                 "It draws offscreen unless QT_QPA_PLATFORM names another platform, and reads the\n"
                                 "bundle from LORVAN_TABLET_DATA_DIR, else from the build's share folder.\n"
                                 "\n"
                                 "Exit status: 0 when every picture was written, 1 when one could not be drawn or\n"
                                 "written, 2 for a call it does not understand.";

} // namespace

Call readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    // Its own help option: the toolkit's would also list --help-all, whose toolkit options this program does not
    // describe.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Prints this help and draws nothing."));
    parser.addOption(help);
    parser.addPositionalArgument(
        QStringLiteral("OUTDIR"),
        QStringLiteral("The folder the pictures are written into, made when missing; files of the same names in it "
                       "are replaced."));
    // Captures the parser by reference, so the help text it prints includes every option and
    // argument added above; the folder it returns is empty.
    const auto refuse = [&parser](const QString& what) {
        std::fprintf(stderr, "lorvan-screenshots: %s\n\n%s", qUtf8Printable(what), qUtf8Printable(parser.helpText()));
        return Call{.outDir = {}, .exitStatus = kBadCall};
    };
    // parse() rather than process(): process() would print and exit on its own, whereas here an
    // unknown option comes back as a kBadCall Call.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    // Checked before the folder, so "-h" alone prints help and returns kDrawn rather than refusing
    // for a missing OUTDIR.
    if (parser.isSet(help)) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        return {.outDir = {}, .exitStatus = kDrawn};
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.isEmpty())
        return refuse(QStringLiteral("no OUTDIR given"));
    // For example "prog a b" gives two positional arguments and the message "one OUTDIR only, not
    // 2 arguments".
    if (folders.size() > 1)
        return refuse(QStringLiteral("one OUTDIR only, not %1 arguments").arg(folders.size()));
    // An argument given as "" counts as present but is refused here.
    if (folders.constFirst().isEmpty())
        return refuse(QStringLiteral("OUTDIR is empty"));
    // No exit status tells the caller to go on and draw into the folder.
    return {.outDir = folders.constFirst(), .exitStatus = std::nullopt};
}

} // namespace lv::screenshots

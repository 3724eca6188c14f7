// A second copy of the program as far as the user defaults go: saves `rounds` keys "<prefix><n>" one by
// one into the file, each waited for, as another process beside the one under test does.
//   lorvan-user-defaults-writer FILE PREFIX ROUNDS
#include "linux/IniFileUserDefaults.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool isNumber = false;
    const int rounds = arguments.value(3).toInt(&isNumber);
    if (arguments.size() != 4 || !isNumber || rounds < 0) {
        std::fputs("usage: lorvan-user-defaults-writer FILE PREFIX ROUNDS\n", stderr);
        return 2;
    }
    lv::platform::IniFileUserDefaults defaults(arguments[1]);
    for (int round = 0; round < rounds; ++round) {
        defaults.setValue(arguments[2] + QString::number(round), round);
        defaults.waitForSaves();
    }
    return 0;
}

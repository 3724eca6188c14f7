/*
 * Default bodies for the chooser's page interface: a selection change does nothing, and adding a
 * profile returns none, so nothing is added.
 */
#include "shell/MTabAppChooseViewDelegate.h"

void MTabAppChooseViewDelegate::appChooseViewAppSelectChanged(MTabAppChooseView&, std::int64_t) {}

std::optional<MTabAppProfileList> MTabAppChooseViewDelegate::appChooseViewAddApp(MTabAppChooseView&,
                                                                                 const std::shared_ptr<MPrefAppModel>&)
{
    return std::nullopt;
}

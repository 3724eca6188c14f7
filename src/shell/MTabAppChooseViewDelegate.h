#pragma once

#include "shell/MTabAppProfileList.h"

#include <cstdint>
#include <memory>
#include <optional>

class MPrefAppModel;
class MTabAppChooseView;

// What the profile chooser tells its page. Both operations are optional: a page that does not add
// profiles keeps the default of appChooseViewAddApp, and the chooser then adds nothing.
class MTabAppChooseViewDelegate {
public:
    virtual ~MTabAppChooseViewDelegate() = default;

    // The selected profile changed. Always called in a later turn of the main queue, never from inside
    // the chooser's own call.
    virtual void appChooseViewAppSelectChanged(MTabAppChooseView& chooser, std::int64_t index);
    // The page adds a profile for `app`, saves, and returns its profile list with the new profile last;
    // none when the page does not add profiles.
    virtual std::optional<MTabAppProfileList> appChooseViewAddApp(MTabAppChooseView& chooser,
                                                                  const std::shared_ptr<MPrefAppModel>& app);
};

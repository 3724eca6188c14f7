#pragma once

#include "common/core/ObjectMapper.h"
#include "pages/keys/KJJPanel.h"

#include <functional>
#include <memory>

class MPrefKJJKeyModel;

// The key panel of the express-key page: one row per express key of the shown profile (K1, K2...), each with the
// pull-down of the key choice list "MTabletKeyPopPref".
class MTabletKeyKJJView : public KJJPanel {
    Q_OBJECT
public:
    using KeyList = lv::SharedList<MPrefKJJKeyModel>;

    explicit MTabletKeyKJJView(QWidget* parent = nullptr);

    // Reads the choice list and its titles; a missing list leaves the pull-downs with their title only.
    void loadPopPref();
    // The shown profile's own key list; the rows show it.
    void setupCurKeyKjjs(KeyList keys);

    // A row's title: "%@(%@)" of the open-application text and the application's name for a function that opens
    // one, else the function's name (showing the driver opens no application of its own).
    static QString rowTitle(const MPrefKJJKeyModel& key);

    const KeyList& curKeyKjjs() const { return m_curKeyKjjs; }
    const KeyList& pref_keyKjjs() const { return m_prefKeyKjjs; }

    // (key list, the row's function, the chosen entry of the choice list).
    std::function<void(const KeyList&, const std::shared_ptr<MPrefKJJKeyModel>&,
                       const std::shared_ptr<MPrefKJJKeyModel>&)>
        keyItemChanged;
    std::function<void()> redoAction;

protected:
    void rowChosen(std::int64_t row, std::int64_t choice) override;
    void redoClick() override;

private:
    KeyList m_curKeyKjjs;
    KeyList m_prefKeyKjjs;
};

#pragma once

#include "common/core/ObjectMapper.h"
#include "pages/keys/KJJPanel.h"

#include <cstdint>
#include <functional>
#include <memory>

class MPrefKJJWheel;
class MPrefKJJWheels;

// The wheel panel of the express-key page: one row per wheel group of the shown profile (R1, R2...), each with the
// pull-down of the wheel choice list "MTabletWheelPopPref", and under them the wheel's centre key with the tip that
// holding it shows the key information. Clicks on the panel stay on it, so the page keeps it open.
class MTabletWheelKJJView : public KJJPanel {
    Q_OBJECT
public:
    using WheelList = lv::SharedList<MPrefKJJWheel>;

    explicit MTabletWheelKJJView(QWidget* parent = nullptr);

    void loadPopPref();
    // The shown profile's own wheels; the rows show its groups.
    void setupCurWheels(std::shared_ptr<MPrefKJJWheels> wheels);
    // The centre key's label: "K%ld" of `number`.
    void setupWheelKeyNum(std::int64_t number);

    const std::shared_ptr<MPrefKJJWheels>& curWheels() const { return m_curWheels; }
    const WheelList& wheelGroupPrefs() const { return m_wheelGroupPrefs; }
    LVLanguageTextField& lbWheelKey() const { return *m_lbWheelKey; }
    LVLanguageTextField& lbWheelKeyTip() const { return *m_lbWheelKeyTip; }

    // (the panel's wheels, the row's group, the chosen entry of the choice list).
    std::function<void(const std::shared_ptr<MPrefKJJWheels>&, const std::shared_ptr<MPrefKJJWheel>&,
                       const std::shared_ptr<MPrefKJJWheel>&)>
        wheelItemChanged;
    // With the panel's own wheels, so the page can tell a panel that shows another profile's.
    std::function<void(const std::shared_ptr<MPrefKJJWheels>&)> redoAction;

protected:
    void rowChosen(std::int64_t row, std::int64_t choice) override;
    void redoClick() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<MPrefKJJWheels> m_curWheels;
    WheelList m_wheelGroupPrefs;
    LVLanguageTextField* m_lbWheelKey;
    LVLanguageTextField* m_lbWheelKeyTip;
};

#pragma once

#include "engine/WholeTabletArea.h"

#include "engine/MEventHandler.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace lv::platform {

inline void PrintTo(const SyntheticEvent& e, std::ostream* os)
{
    *os << "{type " << e.type << " at (" << e.position.x() << ", " << e.position.y() << ") button " << e.mouseButton
        << " key " << e.keyCode << " lines " << e.scrollLines << " flags 0x" << std::hex << e.flags << std::dec
        << " fields";
    for (const auto& [field, value] : e.fields)
        *os << " " << field << "=" << value;
    *os << "}";
}

} // namespace lv::platform

namespace lv::test {

using platform::SyntheticEvent;
using Fields = std::map<std::uint32_t, double>;

// One main display of 1000 x 500 driven by a whole tablet of 10000 x 5000 raw units: a raw point is
// ten times its event-space point. Touching samples have full pressure (the tablet reports no range).
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture()
    {
        platform.displays().setDisplays(
            {platform::FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1000, 500}, true)});
        store = std::make_unique<MPrefManager>();
        handler = std::make_unique<MEventHandler>(*store);
        document = std::make_shared<MPrefHandler>();
        document->tabletInfo_pref = std::make_shared<MTabletInfoPref>();
        document->tabletInfo_pref->maxTiltX = 60;
        document->tabletInfo_pref->maxTiltY = 60;
        mapWholeTabletOntoAllScreens(*document);
    }

    ~EngineFixture() override
    {
        MPrefGlobalSetting::shareInstance().tipsEnable = false;
        MPrefGlobalSetting::shareInstance().pressureEnable = false;
    }

    // The pen at an event-space point.
    void pen(std::uint8_t code, double x, double y)
    {
        MHIDTabletDataModel report;
        report.mCode = lv::ReportCode(code);
        report.mPoint_x = static_cast<std::uint16_t>(x * 10);
        report.mPoint_y = static_cast<std::uint16_t>(y * 10);
        report.mPress = 100;
        handler->recvPenDataWithModel(report, document);
    }

    std::vector<SyntheticEvent> takeEvents()
    {
        auto events = platform.eventSink().events();
        platform.eventSink().clear();
        return events;
    }

    QStringList takeToasts()
    {
        platform.scheduler().runUntilIdle();
        auto texts = platform.toast().texts();
        platform.toast().clear();
        return texts;
    }

    std::shared_ptr<MPrefKJJKeyModel> setPenButtons(std::shared_ptr<MPrefKJJKeyModel> downKey,
                                                    std::shared_ptr<MPrefKJJKeyModel> upKey = nullptr)
    {
        auto profile = std::make_shared<MPenKJJModel>();
        profile->downKey = downKey;
        profile->upKey = std::move(upKey);
        document->pen_kjj_pref = std::make_shared<MPenKJJPref>();
        document->pen_kjj_pref->mKJJs = makeSharedList<MPenKJJModel>({profile});
        return downKey;
    }

    static std::shared_ptr<MPrefKJJKeyModel> function(std::int64_t type, std::int32_t keycode,
                                                      std::vector<std::int64_t> modifiers, const char* name)
    {
        auto model = std::make_shared<MPrefKJJKeyModel>();
        model->mType = lv::FunctionType(type);
        model->keycode = keycode;
        model->m_eventFlags_Group = std::move(modifiers);
        model->mName = QString::fromUtf8(name);
        return model;
    }

    platform::FakePlatform platform;
    std::unique_ptr<MPrefManager> store;
    std::unique_ptr<MEventHandler> handler;
    std::shared_ptr<MPrefHandler> document;
};

// Events as the posting rules describe them, written out field by field.
inline SyntheticEvent event(std::uint32_t type, QPointF at, Fields fields, std::uint64_t flags = 0,
                            std::int32_t button = 0)
{
    SyntheticEvent e;
    e.type = type;
    e.position = at;
    e.mouseButton = button;
    e.fields = std::move(fields);
    e.flags = flags;
    return e;
}

inline std::vector<SyntheticEvent> proximity(QPointF at, bool enter)
{
    const double in = enter ? 1 : 0;
    const SyntheticEvent tablet = event(24, at, {{38, in}, {37, 1}, {36, 6087}});
    const SyntheticEvent mouse = event(5, at, {{7, 2}, {38, in}, {37, 1}, {36, 6087}});
    return enter ? std::vector{tablet, mouse} : std::vector{mouse, tablet};
}

inline SyntheticEvent moved(QPointF at, std::uint64_t flags = 0x100)
{
    return event(5, at, {{7, 1}, {1, 1}, {20, 0}, {21, 0}}, flags);
}

inline SyntheticEvent leftDown(QPointF at, double press = 1, std::uint64_t flags = 0x100)
{
    return event(1, at, {{7, 1}, {1, 1}, {18, 1}, {2, press}, {20, 0}, {21, 0}}, flags);
}

inline SyntheticEvent dragged(QPointF at, double dx, double dy, double press = 1, std::uint64_t flags = 0x100)
{
    return event(6, at, {{7, 1}, {1, 1}, {4, dx}, {5, dy}, {18, 1}, {2, press}, {19, press}, {20, 0}, {21, 0}},
                 flags);
}

inline SyntheticEvent leftUp(QPointF at, std::uint64_t flags = 0x100)
{
    return event(2, at, {{7, 1}, {1, 1}, {18, 1}, {20, 0}, {21, 0}}, flags);
}

inline SyntheticEvent key(bool down, std::int32_t keyCode, std::uint64_t flags)
{
    SyntheticEvent e;
    e.type = down ? 10 : 11;
    e.keyCode = keyCode;
    e.flags = flags;
    return e;
}

inline std::vector<SyntheticEvent> concat(std::initializer_list<std::vector<SyntheticEvent>> parts)
{
    std::vector<SyntheticEvent> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace lv::test

#pragma once

#include "shell/ShellFixture.h"

#include "support/ButtonStates.h"

#include "common/core/Bundle.h"
#include "common/core/StringsTable.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "shell/MLanguageManager.h"
#include "simulator/SimulatedTablet.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace lv::test {

// A maintenance tab over the shell's fixture: the fake platform, a device manager with simulated tablets,
// the store following the current device, the skins and the languages, in simplified Chinese to start.
template <class Page>
struct MaintenanceTabFixture : ShellFixture {
    static constexpr QSize kPageSize{760, 544};

    void SetUp() override
    {
        // The device manager follows arrivals and removals as it does once the window shows.
        devices->setNeedDevicesChanged(true);
        devices->startWorking();
        useLanguage("zh-Hans");
    }
    void TearDown() override
    {
        page.reset();
        settle();
    }

    void useLanguage(const char* code) { languages.handler.setUserLanguage(QString::fromLatin1(code)); }
    // Plugs in a tablet of the model with this profile change, and makes it the store's current device.
    SimulatedTablet& plugWith(const QString& vpID, const std::function<void(SimulatedTabletProfile&)>& change)
    {
        SimulatedTabletProfile profile = SimulatedTabletProfile::fromTemplate(*devices->supportDeviceWithVPID(vpID), 3);
        change(profile);
        tablets.push_back(std::make_unique<SimulatedTablet>(platform.hid(), platform.scheduler().mainQueue(), profile));
        tablets.back()->plugIn();
        settle();
        store->followDevice(devices->curDevice());
        return *tablets.back();
    }
    SimulatedTablet& plugAndFollow(const QString& vpID)
    {
        return plugWith(vpID, [](SimulatedTabletProfile&) {});
    }
    // Loads the page as the content view does.
    Page& load(std::unique_ptr<Page> made)
    {
        page = std::move(made);
        page->setFixedSize(kPageSize);
        page->show();
        page->viewDidLoad();
        // The controls made after the page showed are shown from the event loop.
        QCoreApplication::processEvents();
        settle();
        return *page;
    }

    template <class Widget = QWidget>
    Widget& child(const char* name) const
    {
        auto* widget = page->template findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            ADD_FAILURE() << "no " << name << " on the page";
        return *widget;
    }
    LVLanguageButton& button(const char* name) const { return child<LVLanguageButton>(name); }
    QString text(const char* name) const { return child<LVLanguageTextField>(name).text(); }
    // The user clicks the control, and what it started has run.
    void click(const char* name)
    {
        button(name).click();
        settle();
    }

    // The title of each named push button reads on its face (WCAG's 4.5:1) in every state a user sees it in, in every
    // skin; `open` opens the page anew in each.
    void expectButtonTitlesReadInEveryState(const std::function<void()>& open, std::initializer_list<const char*> names)
    {
        for (const std::int64_t skin : {0, 1, 2}) {
            global.skinIndex = skin;
            themes.switchThemeWithType(skin);
            open();
            ASSERT_TRUE(activate(*page));
            SCOPED_TRACE("skin " + std::to_string(skin));
            for (const char* name : names)
                ASSERT_NO_FATAL_FAILURE(expectTitlesReadInEveryState(*page, {&button(name)}));
        }
    }

    // Every key the page's texts and buttons hold, and `more`, is in both strings tables.
    void expectTranslated(QStringList more) const
    {
        const std::optional<StringsTable> chinese = Bundle::main().strings(QStringLiteral("zh-Hans"));
        const std::optional<StringsTable> english = Bundle::main().strings(QStringLiteral("en"));
        ASSERT_TRUE(chinese && english);
        for (const auto* label : page->template findChildren<LVLanguageTextField*>())
            more << label->languageString();
        for (const auto* control : page->template findChildren<LVLanguageButton*>())
            more << control->languageString();
        more.removeAll(QString());
        for (const QString& key : more) {
            EXPECT_TRUE(chinese->contains(key)) << key.toStdString();
            EXPECT_TRUE(english->contains(key)) << key.toStdString();
        }
    }

    MLanguageManager languages{platform.userDefaults(), platform.systemLanguages(), Bundle::main()};
    std::unique_ptr<Page> page;
};

} // namespace lv::test

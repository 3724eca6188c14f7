#include "support/Models.h"
#include "support/TabPagesRoad.h"

#include "common/core/LVNibRegistry.h"
#include "platform/fake/FakeDisplays.h"
#include "shell/MContentTabDataRow.h"
#include "shell/MContentTabDataSection.h"
#include "shell/MContentTabDataSource.h"
#include "shell/MContentTabVC.h"
#include "shell/MContentVC.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace lv::test {
namespace {

// Every tab the bundle's tab list shows opens the page the application registered for it: a tab whose page
// was never registered would open empty with nothing said.
class TabPagesTest : public ::testing::Test, public TabPagesRoad {};

TEST_F(TabPagesTest, EveryListedTabOpensItsRegisteredPage)
{
    platform.displays().setDisplays(
        {platform::FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
    ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));
    registerPages();
    const auto sections = MContentTabDataSource::loadTab(Bundle::main());
    ASSERT_FALSE(sections.empty());
    int tabs = 0;
    for (const auto& section : sections) {
        for (const auto& row : section->rows) {
            const std::optional<QString> className = MContentVC::tabPageClassName(row->mType);
            ASSERT_TRUE(className) << "tab type " << static_cast<int>(row->mType);
            std::unique_ptr<MContentTabVC> page = LVNibRegistry::loadFormNibWithName<MContentTabVC>(*className);
            ASSERT_TRUE(page) << qPrintable(*className) << " is not registered";
            EXPECT_EQ(QString::fromLatin1(page->metaObject()->className()), *className);
            ++tabs;
        }
    }
    EXPECT_EQ(tabs, 6);
}

} // namespace
} // namespace lv::test

/*
 * Tests LVNibRegistry, which maps a layout name to a factory. loadFormNib<T>() looks up T's own
 * class name, and loading gives an object only when the made one is a T or derives from it. The
 * fixture's destructor unregisters both names so no registration carries into the next test.
 */
#include "common/core/LVNibRegistry.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

class LVNibRegistryTest : public ::testing::Test {
protected:
    ~LVNibRegistryTest() override
    {
        LVNibRegistry::unregisterNib("QTimer");
        LVNibRegistry::unregisterNib("PlainObject");
    }
};

TEST_F(LVNibRegistryTest, LoadsTheObjectOfTheReceivingClass)
{
    LVNibRegistry::registerNib("QTimer", [] { return std::make_unique<QTimer>(); });

    EXPECT_TRUE(LVNibRegistry::loadFormNib<QTimer>());
    EXPECT_TRUE(LVNibRegistry::loadFormNibWithName<QTimer>("QTimer"));
    // A QTimer is a QObject: a base class may load it too.
    EXPECT_TRUE(LVNibRegistry::loadFormNibWithName<QObject>("QTimer"));
}

TEST_F(LVNibRegistryTest, GivesNoneWhenTheLayoutHoldsNoObjectOfTheClass)
{
    bool destroyed = false;
    LVNibRegistry::registerNib("PlainObject", [&] {
        auto object = std::make_unique<QObject>();
        QObject::connect(object.get(), &QObject::destroyed, [&] { destroyed = true; });
        return object;
    });

    EXPECT_FALSE(LVNibRegistry::loadFormNibWithName<QTimer>("PlainObject"));
    // The made QObject failed the type check and was destroyed rather than kept.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(LVNibRegistry::loadFormNibWithName<QTimer>("NoSuchLayout"));
    // QTimer was unregistered by the previous test's fixture and not registered here, so the
    // class-name lookup finds nothing.
    EXPECT_FALSE(LVNibRegistry::loadFormNib<QTimer>());
}

} // namespace

/*
 * Tests that the bridge's static post functions deliver four named notifications, each with its
 * own object, to observers added through the bridge or straight on the local centre. A Listener
 * records every notification it hears as a name and object pair, in arrival order. addToAllFour
 * and postAllFour register and fire one of each kind, for cases where only the names matter. The
 * cases cover payload types and order, the exact names, removing one registration, posting from
 * inside a handler, duplicate registration and posting with no observer.
 */
#include "device/MHIDEventBridge.h"

#include "common/core/LVNC.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What one observer heard, in order.
struct Heard {
    std::string name;
    // Kept as an LVObject so each case can read it back as a data model, a bool, an integer or
    // nothing.
    LVObject object;
};

class Listener : public LVObserver {
public:
    // The closure captures this, so every registration made with it appends to this listener's own
    // heard list.
    LVSelector selector()
    {
        return [this](const LVNotification& n) { heard.push_back({n.name.toStdString(), n.object}); };
    }
    // Strips the objects so that a case can compare the order of names alone.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Heard& h : heard)
            result.push_back(h.name);
        return result;
    }

    std::vector<Heard> heard;
};

// Each report gets a new model with only x set, so cases can tell reports apart by mPoint_x and
// compare them by pointer.
std::shared_ptr<const MHIDTabletDataModel> report(std::uint16_t x)
{
    auto model = std::make_shared<MHIDTabletDataModel>();
    model->mPoint_x = x;
    return model;
}

// Registers the same listener once for each of the four kinds, with a new selector each time.
void addToAllFour(Listener& listener)
{
    MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(&listener, listener.selector());
    MHIDEventBridge::addPostOpenKeyFunctionViewNotiWithObserver(&listener, listener.selector());
    MHIDEventBridge::addRecvTabletBootlaoderNotiWithObserver(&listener, listener.selector());
    MHIDEventBridge::addPostResetSystemNotiWithObserver(&listener, listener.selector());
}

// Fires one of each kind, in the same order as the names the removal case expects.
void postAllFour()
{
    MHIDEventBridge::postRecvTabletDataModelNoti(report(1));
    MHIDEventBridge::postOpenKeyFunctionViewNoti(true);
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    MHIDEventBridge::postResetSystemNoti(0);
}

TEST(MHIDEventBridge, EachPostReachesItsObserverWithItsObject)
{
    Listener listener;
    addToAllFour(listener);
    const auto model = report(321);

    MHIDEventBridge::postRecvTabletDataModelNoti(model);
    MHIDEventBridge::postOpenKeyFunctionViewNoti(true);
    MHIDEventBridge::postOpenKeyFunctionViewNoti(false);
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    // A negative value checks that the integer arrives signed.
    MHIDEventBridge::postResetSystemNoti(-2);

    ASSERT_EQ(listener.names(),
              (std::vector<std::string>{"MRecvTabletDataModel_Noti", "MOpenTabletKeyFunctionView_Noti",
                                        "MOpenTabletKeyFunctionView_Noti", "MRecvTabletBootlaoder_Noti",
                                        "MRecvTabletResetSystem_Noti"}));
    EXPECT_EQ(listener.heard[0].object.as<MHIDTabletDataModel>(), model);
    EXPECT_EQ(listener.heard[1].object.boolValue(), true);
    EXPECT_EQ(listener.heard[2].object.boolValue(), false);
    // The bootloader post takes no argument, so its object is empty.
    EXPECT_TRUE(listener.heard[3].object.isNone());
    EXPECT_EQ(listener.heard[4].object.integerValue(), -2);
}

TEST(MHIDEventBridge, NamesAreExactlyTheOnesObserversMatch)
{
    // Observers may subscribe by plain text, so each constant must spell exactly the text it
    // stands for.
    EXPECT_EQ(MHIDEventBridge::MRecvTabletDataModel_Noti, "MRecvTabletDataModel_Noti");
    EXPECT_EQ(MHIDEventBridge::MOpenTabletKeyFunctionView_Noti, "MOpenTabletKeyFunctionView_Noti");
    EXPECT_EQ(MHIDEventBridge::MRecvTabletBootlaoder_Noti, "MRecvTabletBootlaoder_Noti");
    EXPECT_EQ(MHIDEventBridge::MRecvTabletResetSystem_Noti, "MRecvTabletResetSystem_Noti");

    // An observer that names the notification itself, on the local centre, hears the bridge's posts.
    Listener direct;
    for (const char* name : {"MRecvTabletDataModel_Noti", "MOpenTabletKeyFunctionView_Noti",
                             "MRecvTabletBootlaoder_Noti", "MRecvTabletResetSystem_Noti"})
        LVNC::addObserver(&direct, direct.selector(), QString::fromLatin1(name));
    postAllFour();
    // Four means each bridge post reached the observer that registered by name exactly once.
    EXPECT_EQ(direct.heard.size(), 4u);
}

TEST(MHIDEventBridge, RemovingOneNotificationKeepsTheObserversOtherRegistrations)
{
    struct Case {
        const char* removed;
        std::function<void(LVObserver*)> remove;
    };
    // Only two of the four remove functions are exercised here.
    const std::vector<Case> cases{
        {"MRecvTabletDataModel_Noti", &MHIDEventBridge::removeRecvTabletDataModelNotiWithObserver},
        {"MOpenTabletKeyFunctionView_Noti", &MHIDEventBridge::removeOpenKeyFunctionViewNotiWithObserver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        Listener listener, bystander;
        addToAllFour(listener);
        // The bystander holds the same four registrations, so the removal is shown to touch only
        // the observer passed to it.
        addToAllFour(bystander);

        c.remove(&listener);
        postAllFour();

        std::vector<std::string> expected{"MRecvTabletDataModel_Noti", "MOpenTabletKeyFunctionView_Noti",
                                          "MRecvTabletBootlaoder_Noti", "MRecvTabletResetSystem_Noti"};
        EXPECT_EQ(bystander.names(), expected);
        // Drops the one removed name; removing the data-model notification, for example, leaves
        // the other three in order.
        std::erase(expected, c.removed);
        EXPECT_EQ(listener.names(), expected);
    }
}

// Reports go out one after another in the same notification: an observer that posts a report of its
// own while hearing one, and a report heard after another, each carry their own report, and none is
// held once its post is over.
TEST(MHIDEventBridge, EachReportIsHeardWithItsOwnObjectAndLetGoAfterItsPost)
{
    Listener listener;
    const auto outer = report(1);
    const auto inner = report(2);
    const auto later = report(3);
    // An empty observer type, used only as the identity the handler is registered under.
    struct Forwarder : LVObserver {
    } forwarder;
    std::vector<std::uint16_t> forwarderHeard;
    // Registered before the listener, so it hears each report first; on report 1 it posts report 2
    // from inside its handler, and the listener therefore hears inner, then outer, then later.
    MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(&forwarder, [&](const LVNotification& n) {
        const MHIDTabletDataModel* model = n.object.get<MHIDTabletDataModel>();
        ASSERT_NE(model, nullptr);
        forwarderHeard.push_back(model->mPoint_x);
        if (model->mPoint_x == 1)
            MHIDEventBridge::postRecvTabletDataModelNoti(inner);
        // The outer report is still the object after the inner one's post.
        EXPECT_EQ(n.object.get<MHIDTabletDataModel>(), model);
    });
    MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(&listener, listener.selector());

    MHIDEventBridge::postRecvTabletDataModelNoti(outer);
    MHIDEventBridge::postRecvTabletDataModelNoti(later);

    // 1, then the nested 2, then 3: a post made inside a handler is delivered before the outer
    // post moves on.
    EXPECT_EQ(forwarderHeard, (std::vector<std::uint16_t>{1, 2, 3}));
    ASSERT_EQ(listener.heard.size(), 3u);
    EXPECT_EQ(listener.heard[0].object.as<MHIDTabletDataModel>(), inner);
    EXPECT_EQ(listener.heard[1].object.as<MHIDTabletDataModel>(), outer);
    EXPECT_EQ(listener.heard[2].object.as<MHIDTabletDataModel>(), later);
    // The recorded objects refer to the reports, so they are dropped before the reference counts
    // are read.
    listener.heard.clear();
    // A count of 1 means only this case's own pointer still holds the report.
    EXPECT_EQ(outer.use_count(), 1) << "held after its post";
    EXPECT_EQ(inner.use_count(), 1) << "held after its post";
    EXPECT_EQ(later.use_count(), 1) << "held after its post";
}

TEST(MHIDEventBridge, ObserverAddedTwiceHearsEachReportTwice)
{
    Listener listener;
    MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(&listener, listener.selector());
    // A second registration for the same observer is not merged, so each report fires the selector
    // once per registration.
    MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(&listener, listener.selector());
    MHIDEventBridge::postRecvTabletDataModelNoti(report(1));
    EXPECT_EQ(listener.heard.size(), 2u);
}

TEST(MHIDEventBridge, ReportWithNoObserverIsDroppedAndTheNextIsDelivered)
{
    // Posted before any observer exists; the listener added later hears only the report posted
    // after it.
    MHIDEventBridge::postRecvTabletDataModelNoti(report(1));

    Listener listener;
    MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(&listener, listener.selector());
    const auto next = report(2);
    MHIDEventBridge::postRecvTabletDataModelNoti(next);

    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].object.as<MHIDTabletDataModel>(), next);
}

} // namespace

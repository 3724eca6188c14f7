#pragma once

#include "common/core/ObjectMapper.h"
#include "common/core/Value.h"
#include "prefs/MTabletGZQYBoardModel.h"
#include "prefs/MTabletGZQYScreenModel.h"

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class LVScreen;
class LVScreenObserver;

// The work area: which screens the tablet drives and which part of the tablet drives them, per
// rotation. The two dictionaries hold plain dictionaries; models are built from them on each read,
// so a changed model reaches the document only when it is stored back.
class MTabletGZQYPref : public lv::Mapped<MTabletGZQYPref> {
public:
    static constexpr std::int64_t kScreenTypeAll = 100;
    static constexpr std::int64_t kScreenTypeSingle = 101;
    static constexpr const char* kAllScreenID = "all_screen";
    // The entry of singleScreen_dict from which a display's first area is made.
    static constexpr const char* kSingleScreenTemplateKey = "single_screen";

    static const lv::FieldTable& fields();

    std::int64_t mScreenType = 0;
    // The chosen display's id in decimal, or kAllScreenID.
    std::optional<QString> mDisplayID_str;
    std::shared_ptr<MTabletGZQYScreenModel> allScreen;
    // Display id -> screen-side area.
    std::optional<lv::Dictionary> singleScreen_dict;
    // 0, 90, 180 or 270.
    std::int64_t mBoardDegrees = 0;
    // Rotation in decimal -> tablet-side area.
    std::optional<lv::Dictionary> rotateDegrees_board_dict;
    // The user's last change of an area was a move: the refit keeps the tablet area's position.
    bool boardLastDragIsMoved = false;

    // What the work area maps onto now.
    struct ScreenTarget {
        // kScreenTypeAll, kScreenTypeSingle, or an unknown choice, which maps onto nothing.
        std::int64_t screenType = 0;
        // The one display the choice covers: with kScreenTypeSingle the chosen display, with kScreenTypeAll the
        // only display connected; none when all screens are two or more.
        std::shared_ptr<LVScreen> display;
        // The screen-side area; none reads as fractions of 0.
        std::shared_ptr<MTabletGZQYScreenModel> area;

        // The size the screen-side fractions count in: the union of all displays, or the chosen display; zero for
        // an unknown choice and without displays.
        QSizeF size(const LVScreenObserver& screens) const;
    };

    // The display of a one-display choice: the observer's display under the id that mDisplayID_str starts
    // with; none when that display is not connected.
    std::shared_ptr<LVScreen> getChosenScreen(const LVScreenObserver& screens) const;
    // The screen choice applied to the displays connected now. While a chosen display is not connected
    // the work area lies on all screens, through the all-screens area, rather than on some other display
    // with fractions meant for the missing one.
    ScreenTarget getScreenTarget(const LVScreenObserver& screens) const;
    // Maps the work area onto one display. A display chosen for the first time gets its screen area from
    // the "single_screen" template, or the whole display without one.
    void chooseDisplay(std::uint32_t displayID);
    // With all screens, allScreen itself whatever the key; otherwise a new model of the key's entry,
    // none when there is no entry.
    std::shared_ptr<MTabletGZQYScreenModel> getScreenModelWithDisplayIDStr(const QString& displayID) const;
    // Stores the model under its own mDisplayID_str.
    void setupScreenModel(const std::shared_ptr<MTabletGZQYScreenModel>& model);
    // A new model of the rotation's entry; none when there is no entry.
    std::shared_ptr<MTabletGZQYBoardModel> getBoardModelWithDegrees(std::int64_t degrees) const;
    // The rotation's entry read into `model`, which every pen sample can reuse; false, leaving the
    // model as it was, when there is no entry.
    bool readBoardModelWithDegrees(std::int64_t degrees, MTabletGZQYBoardModel& model) const;
    // Stores the model under the current rotation.
    void setupBoardModel(const std::shared_ptr<MTabletGZQYBoardModel>& model);
    void setupBoardModel(const std::shared_ptr<MTabletGZQYBoardModel>& model, const QString& key);

    // The localised name of a tablet-area type; none for an unknown type.
    static std::optional<QString> getTextWithBoardType(MTabletGZQYBoardModel::BoardType type);
    // "90°" for 90.
    static QString getTextWithBoardDegrees(std::int64_t degrees);

private:
    // The last entry read by readBoardModelWithDegrees() and the model read from it. Entries are
    // immutable dictionaries held by the value, so the same dictionary reads the same model; holding
    // the value keeps its address from being reused by another. Main thread.
    mutable lv::Value m_readBoardEntry;
    mutable MTabletGZQYBoardModel m_readBoardModel;
};

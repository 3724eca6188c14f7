#pragma once

#include "common/core/ObjectMapper.h"
#include "common/core/Value.h"
#include "common/widgets/LVView.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class LVImageView;
class MPenKJJModel;
class MPenKJJVCModel;
class MPrefKJJKeyModel;
class MThemeManager;
class NTabletKJJViewItem;

// The function a pen-button profile holds for a key type (0 upper button, 1 lower button, 2 tip); none for any
// other key type.
std::shared_ptr<MPrefKJJKeyModel>* penKeySlot(MPenKJJModel& profile, std::int64_t keyType);

// The pen of the pen-button page: the picture of one pen shape and, beside it, a row for each button the shape
// offers (upper, lower, tip), level with that button on the picture and joined to it by a line, with the pull-down
// of the shape's choice list for it. The view changes nothing itself: it tells the page which function of which
// profile the user chose.
class MPenView : public LVView {
    Q_OBJECT
public:
    using KeyList = lv::SharedList<MPrefKJJKeyModel>;

    enum KeyType : std::int64_t { kUpKey = 0, kDownKey = 1, kNibKey = 2 };
    static constexpr std::array<KeyType, 3> kKeyTypes{kUpKey, kDownKey, kNibKey};
    // The pen picture's size is taken from the layout only up to this many points a side.
    static constexpr double kMaxImageSide = 1000;

    explicit MPenView(QWidget* parent = nullptr);

    // The view a layout "MPenView_<shape>" describes (docs/picture-layouts.md): the frame of each button on the pen
    // picture under its row's outlet name ("upKeyView", "downKeyView", "nibKeyView"). A button without a frame has
    // no row; a frame that is there but unusable gives no view, with a log line.
    static std::unique_ptr<MPenView> withNib(const lv::Dictionary& nib, const QString& name);

    // Where the button of that key type sits on the pen picture; its row stands level with it.
    void setButtonFrame(KeyType type, const QRectF& frame);
    // Shows the pen shape: its picture at its size, and the rows it asks for, each with its choice list read anew
    // from the bundle. A row the shape asks for but the layout gives no place stays hidden, with a log line.
    void setupUIWithPrefModel(std::shared_ptr<MPenKJJVCModel> shape);
    // The profile whose functions the rows show and whose functions a choice is for; none empties the titles and
    // reports no choice.
    void refreshKjjModel(std::shared_ptr<MPenKJJModel> profile);
    void refreshTheme(const MThemeManager& theme);

    LVImageView& ivPen() const { return *m_ivPen; }
    // The row of a key type: objectNames "upKeyView", "downKeyView", "nibKeyView", their pull-downs "upPopBtn"...
    // and captions "upkeyLab", "downKeyLab", "nibKeyLab".
    NTabletKJJViewItem& row(KeyType type) const { return *m_rows[std::size_t(type)].view; }
    // The choice list behind the row's pull-down, in item order; none when the shape names a list the bundle lacks.
    const KeyList& popModels(KeyType type) const { return m_rows[std::size_t(type)].choices; }
    const std::shared_ptr<MPenKJJVCModel>& vcModel() const { return m_vcModel; }
    const std::shared_ptr<MPenKJJModel>& kjjModel() const { return m_kjjModel; }

    // (profile, the chosen entry of the choice list itself, key type).
    std::function<void(const std::shared_ptr<MPenKJJModel>&, const std::shared_ptr<MPrefKJJKeyModel>&, std::int64_t)>
        popItemChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        NTabletKJJViewItem* view = nullptr;
        std::optional<QRectF> button;
        KeyList choices;
    };

    void setupPop(KeyType type, bool need, const QString& choiceListName);
    void popClick(KeyType type, std::int64_t choice);
    // The picture's frame in the view: its own size, at the left, centred from top to bottom.
    QRectF pictureFrame() const;
    void layOutRows();

    LVImageView* m_ivPen;
    std::array<Row, 3> m_rows;
    std::shared_ptr<MPenKJJVCModel> m_vcModel;
    std::shared_ptr<MPenKJJModel> m_kjjModel;
    QColor m_lineColor;
};

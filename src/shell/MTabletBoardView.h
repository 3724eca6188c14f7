#pragma once

#include "common/core/Value.h"
#include "common/widgets/LVView.h"
#include "common/widgets/Picture.h"

#include <QPointer>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class LVImageView;
class MHighlightedImageBtn;

// The express-key page's picture of a model's tablet, made from the layout "MTabletBoardView_<model>": the tablet
// picture with one button per express key (tagged with the key's number) and one for the wheel. A pick switches
// every other button off and is reported to the page in a later turn of the main queue.
class MTabletBoardView : public LVView {
    Q_OBJECT
public:
    // The kinds a pick reports.
    static constexpr std::int64_t kWheelKind = 0;
    static constexpr std::int64_t kKeyKind = 1;

    explicit MTabletBoardView(QWidget* parent = nullptr);

    // The view a layout describes (see docs/picture-layouts.md); none, with a log line, when the layout lacks its
    // size or a button lacks its tag or frame.
    static std::unique_ptr<MTabletBoardView> withNib(const lv::Dictionary& nib, const QString& name);

    // Buttons in code, for layouts built by hand; the view owns them.
    MHighlightedImageBtn* addKeyButton(std::int64_t tag, const QRectF& frame);
    MHighlightedImageBtn* addWheelButton(std::int64_t tag, const QRectF& frame);
    void setBoardImage(const lv::Picture& image);

    void keyClick(MHighlightedImageBtn* sender);
    void wheelClick(MHighlightedImageBtn* sender);
    void changeStateWhenBtnClick(MHighlightedImageBtn* btn);
    void sendActionWithType(std::int64_t type, std::int64_t mSubType, std::int64_t mState);

    // Called with (kind, button number, state) in a later turn of the main queue after each pick.
    std::function<void(std::int64_t, std::int64_t, std::int64_t)> keyAction;
    QPointer<MHighlightedImageBtn> lastSelectBtn;
    QPointer<MHighlightedImageBtn> oldBtn;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void pick(MHighlightedImageBtn* sender, std::int64_t kind);
    MHighlightedImageBtn* addButton(std::int64_t tag, const QRectF& frame, const QString& objectName);

    LVImageView* m_boardImage;
};

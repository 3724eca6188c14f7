#pragma once

#include <QSlider>

namespace lv {

// A slider that, while disabled, shows the whole of its enabled look faded, groove, fill and handle alike, as the
// disabled buttons do. The desktop style would fade only the fill and leave a handle that looks as usable as ever.
class FadingSlider : public QSlider {
    Q_OBJECT
public:
    explicit FadingSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lv

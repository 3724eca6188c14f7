#pragma once

#include "common/widgets/LayerLook.h"

#include <QWidget>

namespace lv {

// A plain view that draws its own background (clear at first), border and round corners.
class LayerView : public QWidget {
    Q_OBJECT
public:
    explicit LayerView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_look.backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor borderColor() const { return m_look.borderColor; }
    void setBorderColor(const QColor& color);
    double borderWidth() const { return m_look.borderWidth; }
    void setBorderWidth(double width);
    double cornerRadius() const { return m_look.cornerRadius; }
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LayerLook m_look;
};

// The first direct child of `parent` of class View for which `matches` holds, in the order the
// children were added; deeper views and views of other classes are not searched.
template <class View, class Predicate>
View* firstDirectChild(const QObject& parent, Predicate matches)
{
    for (QObject* child : parent.children()) {
        auto* view = qobject_cast<View*>(child);
        if (view && matches(*view))
            return view;
    }
    return nullptr;
}

} // namespace lv

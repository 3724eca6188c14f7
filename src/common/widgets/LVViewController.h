#pragma once

#include "common/core/LVNotification.h"
#include "common/widgets/LayerLook.h"

#include <QWidget>

// The base of every page. Its owner calls viewDidLoad() once, after making it; a subclass that
// overrides it calls this one first. The page logs its load and its end under its class name, and
// leaves both notification centres when destroyed, so a page that forgot a registration is never
// called after its end.
class LVViewController : public QWidget, public LVObserver {
    Q_OBJECT
public:
    explicit LVViewController(QWidget* parent = nullptr);
    ~LVViewController() override;

    virtual void viewDidLoad();

    QColor backgroundColor() const { return m_look.backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    lv::LayerLook m_look;
    // The most derived class's name, taken when the page loads: a destructor only sees its own class.
    QString m_className;
};

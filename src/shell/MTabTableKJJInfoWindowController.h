#pragma once

#include <QWidget>

#include <memory>

class KJJInfoView;
class MTabletKJJModel;

// The small window that floats over the desktop while the wheel's centre key is held and shows what each express
// key and wheel group of the shown profile does. It never takes the focus, so the keys keep reaching the user's
// application.
class MTabTableKJJInfoWindowController : public QWidget {
    Q_OBJECT
public:
    explicit MTabTableKJJInfoWindowController(QWidget* parent = nullptr);

    // The layout of a model: "KJJInfo" and the model; KT201 shows through KT202's.
    static QString getNibName(const QString& modelName);
    // Replaces the content with the model's layout filled from the profile. A model without a layout shows an empty
    // window, with a log line.
    void configWithDeviceModelName(const QString& modelName, const std::shared_ptr<MTabletKJJModel>& kjjModel);

    KJJInfoView* infoView() const { return m_infoView; }

private:
    KJJInfoView* m_infoView = nullptr;
};

#pragma once

#include "platform/AppChooser.h"

namespace lv::platform {

// A scripted chooser: the test ends the chooser that is showing as the user would.
class FakeAppChooser final : public AppChooser {
public:
    std::shared_ptr<AppChooserPanel> begin(QObject* window, const QString& filterName, Completion completion) override;

    int shownCount() const { return m_shownCount; }
    QObject* lastWindow() const { return m_lastWindow; }
    QString lastFilterName() const { return m_lastFilterName; }
    // Whether the last chooser shown has not ended yet.
    bool isShowing() const;
    // The user picks `path` in the chooser that is showing.
    void choose(const QString& path);
    // The user cancels the chooser that is showing.
    void cancel();

private:
    class Panel;

    std::shared_ptr<Panel> m_showing;
    QObject* m_lastWindow = nullptr;
    QString m_lastFilterName;
    int m_shownCount = 0;
};

} // namespace lv::platform

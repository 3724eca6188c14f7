#pragma once

#include "common/core/LVNotification.h"
#include "common/widgets/LVImageView.h"

// An image view whose picture is the bundle picture named by the text of a key in the interface
// language, chosen again on every language change. While it holds a key, other pictures are ignored.
class LVLanguageImageView : public LVImageView, public LVObserver {
    Q_OBJECT
public:
    explicit LVLanguageImageView(QWidget* parent = nullptr);

    const QString& languageImageName() const { return m_languageImageName; }
    void setLanguageImageName(const QString& key);
    void setImage(const lv::Picture& image) override;

private:
    void showKeyImage();

    bool m_onceAdd = false;
    QString m_languageImageName;
};

/*
 * Shows a picture chosen by a localisation key. While a key is held, the picture is the one named
 * by the key's localised text, loaded again on each language change. In that case setImage ignores
 * the picture passed to it.
 */
#include "common/widgets/LVLanguageImageView.h"

#include "common/core/LVLocalizedString.h"
#include "common/widgets/LanguageFollowing.h"

LVLanguageImageView::LVLanguageImageView(QWidget* parent) : LVImageView(parent)
{
    lv::addLanguageChangedNoti(this, m_onceAdd, [this] {
        if (!m_languageImageName.isEmpty())
            showKeyImage();
    });
}

void LVLanguageImageView::setLanguageImageName(const QString& key)
{
    m_languageImageName = key;
    showKeyImage();
}

void LVLanguageImageView::setImage(const lv::Picture& image)
{
    // With no key the view behaves like a plain LVImageView.
    if (m_languageImageName.isEmpty())
        showImage(image);
    else
        showKeyImage();
}

// The key's localised text is used as the picture's name, so each language can name its own
// picture.
void LVLanguageImageView::showKeyImage() { showImage(lv::Picture::named(LVLocalizedString(m_languageImageName))); }

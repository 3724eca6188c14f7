/*
 * Draws the application profile chooser once per skin, stacked in one sheet, and saves the sheet
 * at each screenshot scale. It first writes two SVG icons into a temporary directory and registers
 * matching desktop entries with the fake workspace. It also builds a settings document holding a
 * default profile plus one profile per application. Every skin's chooser is fed the same document,
 * and the shared theme and global setting are switched as the loop goes, leaving the last skin
 * active.
 */
#include "ProfileStrip.h"

#include "ScreenshotFiles.h"

#include "common/widgets/ColorHex.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MTabletKJJPref.h"
#include "shell/MTabAppChooseView.h"
#include "shell/MThemeManager.h"
#include "shell/SkinNames.h"
#include "shell/ThemeSource.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

// Equals the width of a settings page in ScreenshotFiles.h.
constexpr int kPageWidth = 760;
constexpr int kMargin = 24;

// Two application icons of the kind a desktop's icon theme has, so the strip shows real pictures.
const char* const kApplications[][3] = {
    {"org.example.Editor", "Editor",
     R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect x="4" y="4" width="56" height="56" rx="12"
 fill="#2E8B57"/><path d="M18 46 L22 34 L40 16 L48 24 L30 42 Z" fill="#fff"/></svg>)"},
    {"org.example.Painter", "Painter",
     R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><circle cx="32" cy="32" r="28" fill="#E8743B"/>
<circle cx="24" cy="24" r="6" fill="#fff"/><circle cx="40" cy="24" r="6" fill="#FFD34E"/><circle cx="32" cy="40"
 r="6" fill="#5AC8FA"/></svg>)"},
};

} // namespace

bool renderProfileStrip(lv::platform::FakePlatform& platform, MPrefGlobalSetting& global, lv::ThemeSource& themes,
                        const QString& outDir, const QString& language)
{
    // The directory and the icons in it are removed when it goes out of scope at return, after the
    // sheet has been drawn.
    QTemporaryDir icons;
    MTabletKJJPref document;
    // The default profile carries an empty application model rather than a null one.
    auto defaultProfile = std::make_shared<MTabletKJJModel>();
    defaultProfile->mAppInfo = std::make_shared<MPrefAppModel>();
    document.mKJJs = lv::makeSharedList<MTabletKJJModel>({defaultProfile});
    for (const auto& [id, name, svg] : kApplications) {
        const QString iconPath = icons.filePath(QString::fromLatin1(id) + ".svg");
        QFile file(iconPath);
        // A failed open or write aborts the whole strip, and no image is saved.
        if (!file.open(QIODevice::WriteOnly) || file.write(svg) < 0) {
            std::fprintf(stderr, "lorvan-screenshots: cannot write %s\n", qUtf8Printable(iconPath));
            return false;
        }
        file.close();
        lv::platform::DesktopEntry entry;
        // The same id is stored as the profile's bundleID below, tying the profile to this
        // registered entry.
        entry.id = QString::fromLatin1(id) + ".desktop";
        entry.path = "/usr/share/applications/" + entry.id;
        entry.name = QString::fromLatin1(name);
        entry.icon.filePath = iconPath;
        platform.workspace().addDesktopEntry(entry);
        auto app = std::make_shared<MPrefAppModel>();
        app->appType = MPrefAppModel::kAppTypeUserAdded;
        app->bundleID = entry.id;
        app->appName = entry.name;
        app->appPath = entry.path;
        document.addNewModelWithAppModel(app, defaultProfile);
    }

    QWidget sheet;
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const char* skin : lv::kSkinNames) {
        // Dereferences the result unchecked, so every name in kSkinNames must resolve to a skin
        // index.
        global.skinIndex = *lv::skinIndexWithName(QLatin1String(skin));
        themes.switchThemeWithType(global.skinIndex);
        const MThemeManager& theme = *themes.theme();
        auto* page = new QWidget(&sheet);
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        // Falls back to gray when the theme's colour is not a parsable hex string.
        palette.setColor(QPalette::Window, colorWithRGBHex(theme.functionDetailBackgroundColor).value_or(Qt::gray));
        page->setPalette(palette);
        auto* chooser = new MTabAppChooseView(page);
        auto* layout = new QVBoxLayout(page);
        // 24 points left and right, 12 above and below, so consecutive skins sit 24 points apart.
        layout->setContentsMargins(kMargin, kMargin / 2, kMargin, kMargin / 2);
        layout->addWidget(chooser);
        chooser->refreshTheme(theme);
        chooser->setupKJJs(MTabAppProfileList(document.mKJJs));
        platform.scheduler().runUntilIdle();
        // Index 2 is the third profile: 0 the default, 1 the first application and 2 the second.
        chooser->collectionViewDidSelectItems({2});
        platform.scheduler().runUntilIdle();
        column->addWidget(page);
    }
    sheet.setFixedWidth(kPageWidth);
    // Width fixed at 760 first so that adjustSize only grows the height to fit all stacked pages.
    sheet.adjustSize();
    sheet.show();
    QApplication::processEvents();
    for (const double scale : lv::screenshots::kScales) {
        QImage image(sheet.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        // Filled white so any area the widgets leave unpainted is not transparent.
        image.fill(Qt::white);
        QPainter painter(&image);
        sheet.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.end();
        if (!lv::screenshots::save(image, lv::screenshots::fileName(outDir, "profile-strip-" + language, scale)))
            return false;
    }
    return true;
}

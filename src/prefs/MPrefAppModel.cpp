/*
 * Maps an application's fields under their file keys and builds the model of an application the
 * user adds from the address of its desktop entry.
 */
#include "prefs/MPrefAppModel.h"

#include "common/core/LVAppInfo.h"

const lv::FieldTable& MPrefAppModel::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("appName", &MPrefAppModel::appName)
                                            .add("bundleID", &MPrefAppModel::bundleID)
                                            .add("appType", &MPrefAppModel::appType)
                                            .add("appPath", &MPrefAppModel::appPath);
    return table;
}

std::shared_ptr<MPrefAppModel> MPrefAppModel::modelAddWithAppPathUrl(const QUrl& url)
{
    // The fully decoded path turns percent escapes back into characters; an address with an empty
    // path yields no model.
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return nullptr;
    auto model = std::make_shared<MPrefAppModel>();
    model->appPath = path;
    // The type marks the application as user-added; the identifier and the name are both derived
    // from the same decoded path.
    model->appType = kAppTypeUserAdded;
    model->bundleID = LVAppInfo::bundleIDWithPath(path);
    model->appName = LVAppInfo::nameWithPath(path);
    return model;
}

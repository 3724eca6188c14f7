#pragma once

#include <QString>

// The tablet pictures of every listed model, as the express-key and work-area pages show them:
// board-<model>.png with one key picked and workarea-<model>-<degrees>.png fitted into the page's row.
bool renderTabletPictures(const QString& outDir);

#include "common/widgets/WidgetsLog.h"

Q_LOGGING_CATEGORY(lcUi, "lorvan.ui")

#include "common/core/CNumericLocale.h"

namespace lv {

CNumericLocale::CNumericLocale()
{
    // Made once and shared: a locale object may be in use by several threads at a time.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    if (cLocale)
        m_previous = uselocale(cLocale);
}

CNumericLocale::~CNumericLocale()
{
    if (m_previous)
        uselocale(m_previous);
}

} // namespace lv

#pragma once

#include <locale.h>

namespace lv {

// Switches the calling thread to the C numeric locale for as long as it lives, for C library code
// that parses numbers with the locale's decimal point (atof, strtod, sscanf): under a
// decimal-comma locale it would read "0.5" as 0. Other threads and the process locale are left alone.
class CNumericLocale {
public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

    // False when the C locale could not be made or switched to; numbers then follow the locale.
    bool active() const { return m_previous != locale_t(0); }

private:
    locale_t m_previous = locale_t(0);
};

} // namespace lv

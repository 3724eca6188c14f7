#pragma once

#include "support/ScopedEnvironment.h"

#include <QString>

#include <list>
#include <optional>

namespace lv::test {

// The proxy settings a process may find in its environment, for the test's lifetime: none unless set, so a
// request to a server on this machine never goes through a proxy the machine happens to name.
class ProxyEnvironment {
public:
    ProxyEnvironment()
    {
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "ftp_proxy", "no_proxy", "HTTP_PROXY",
                                 "HTTPS_PROXY", "ALL_PROXY", "FTP_PROXY", "NO_PROXY"})
            m_kept.emplace_back(name, std::nullopt);
    }
    void set(const char* name, const QString& value) { m_kept.emplace_back(name, value); }

private:
    std::list<ScopedEnvironment> m_kept;
};

} // namespace lv::test

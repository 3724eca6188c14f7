#include "engine/PenMappingCache.h"

#include "common/core/LVScreenObserver.h"

const MPrefHandlerPenEvent& PenMappingCache::mappingFor(const std::shared_ptr<MPrefHandler>& document,
                                                        const LVScreenObserver& screens, std::uint64_t settingsRevision)
{
    if (!m_mapping || document != m_document || &screens != m_screens || settingsRevision != m_settingsRevision
        || screens.revision() != m_screensRevision) {
        m_mapping.emplace(*document, screens);
        m_document = document;
        m_screens = &screens;
        m_settingsRevision = settingsRevision;
        m_screensRevision = screens.revision();
    }
    return *m_mapping;
}

void PenMappingCache::clear()
{
    m_mapping.reset();
    m_document.reset();
    m_screens = nullptr;
}

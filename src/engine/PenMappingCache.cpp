/*
 * Builds or drops the cached pen mapping; remap also records the keys that mappingFor compares on
 * later reports.
 */
#include "engine/PenMappingCache.h"

const MPrefHandlerPenEvent& PenMappingCache::remap(const std::shared_ptr<MPrefHandler>& document,
                                                   const LVScreenObserver& screens, std::uint64_t settingsRevision)
{
    m_mapping.emplace(*document, screens);
    m_document = document;
    // The observer is kept by address only, so it must outlive the cache.
    m_screens = &screens;
    m_settingsRevision = settingsRevision;
    m_screensRevision = screens.revision();
    return *m_mapping;
}

void PenMappingCache::clear()
{
    m_mapping.reset();
    m_document.reset();
    m_screens = nullptr;
}

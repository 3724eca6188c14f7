#pragma once

#include "common/core/LVScreenObserver.h"
#include "engine/MPrefHandlerPenEvent.h"

#include <cstdint>
#include <memory>
#include <optional>

class MPrefHandler;

// The pen mapping of the document that fed the last sample. Working out the work area of the rotation,
// the screen target, the calibration and the pressure of each level is done once, not for every
// report: the mapping is made again when the samples come with another document, when the store's
// settings revision moved (a document saved, reloaded, replaced or refitted) or when the displays were
// counted anew. A document edited in memory and not saved keeps its mapping until one of these happens.
// Main thread.
class PenMappingCache {
public:
    const MPrefHandlerPenEvent& mappingFor(const std::shared_ptr<MPrefHandler>& document,
                                           const LVScreenObserver& screens, std::uint64_t settingsRevision)
    {
        // Every report asks, nearly always for the mapping it has.
        if (m_mapping && document == m_document && &screens == m_screens && settingsRevision == m_settingsRevision
            && screens.revision() == m_screensRevision)
            return *m_mapping;
        return remap(document, screens, settingsRevision);
    }
    // The device that fed the engine went away or another was chosen.
    void clear();

private:
    const MPrefHandlerPenEvent& remap(const std::shared_ptr<MPrefHandler>& document, const LVScreenObserver& screens,
                                      std::uint64_t settingsRevision);

    std::shared_ptr<MPrefHandler> m_document;
    const LVScreenObserver* m_screens = nullptr;
    std::uint64_t m_settingsRevision = 0;
    std::uint64_t m_screensRevision = 0;
    std::optional<MPrefHandlerPenEvent> m_mapping;
};

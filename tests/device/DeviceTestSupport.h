/*
 * Helpers shared by the device tests: zero-padding of byte arrays, and a scope guard. The guard
 * fixes the random values and session counter that MUSBReq draws on, then restores them when it
 * ends.
 */
#pragma once

#include "device/MUSBReq.h"
#include "support/HexBytes.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

// Grows bytes with zero bytes up to length; every caller shown passes a length above the current
// size.
inline QByteArray withZerosTo(QByteArray bytes, qsizetype length)
{
    bytes.append(length - bytes.size(), '\0');
    return bytes;
}

// Feeds the random session bytes from a fixed list while it lives; pins the session counter too, so
// each test starts from a known number.
class ScopedSessionSource {
public:
    explicit ScopedSessionSource(std::deque<std::uint32_t> randoms = {}, std::uint16_t nextSession = 1)
        : m_randoms(std::make_shared<std::deque<std::uint32_t>>(std::move(randoms)))
    {
        MUSBReq_SetSessionID(nextSession);
        // The deque sits behind a shared pointer that the installed source also holds, so unused()
        // sees what the source consumed. Once the deque is empty, the source yields 0.
        m_previous = MUSBReq_SetRandomSource([randoms = m_randoms] {
            if (randoms->empty())
                return std::uint32_t(0);
            const std::uint32_t r = randoms->front();
            randoms->pop_front();
            return r;
        });
    }
    ~ScopedSessionSource()
    {
        // Puts back the source that was in place before construction and resets the counter to 1,
        // so the next test starts as if no guard had run.
        MUSBReq_SetRandomSource(std::move(m_previous));
        MUSBReq_SetSessionID(1);
    }
    // Not copyable, since a copy's destructor would restore the previous source and counter a
    // second time.
    ScopedSessionSource(const ScopedSessionSource&) = delete;
    ScopedSessionSource& operator=(const ScopedSessionSource&) = delete;

    std::size_t unused() const { return m_randoms->size(); }

private:
    std::shared_ptr<std::deque<std::uint32_t>> m_randoms;
    MUSBReq_RandomSource m_previous;
};

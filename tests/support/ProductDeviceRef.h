#pragma once

#include "device/MHIDDeviceRef.h"

#include <QString>

#include <cstdint>
#include <utility>

namespace lv::test {

// An interface with no system handle whose product text is the given one.
class ProductDeviceRef : public MHIDDeviceRef {
public:
    explicit ProductDeviceRef(QString product, std::int64_t length = 0) : m_product(std::move(product))
    {
        reportLength = length;
    }
    QString getHIDDeviceRefProduct() const override { return m_product; }

private:
    QString m_product;
};

} // namespace lv::test

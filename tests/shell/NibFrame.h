#pragma once

#include "common/core/Value.h"

// A view's frame as a nib file writes it.
inline lv::Dictionary nibFrame(double x, double y, double width, double height)
{
    return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

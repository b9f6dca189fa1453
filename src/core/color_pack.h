#pragma once

#include <memory>

#include "core/filter.h"

namespace halvane {

// A screen row's filter, shared by reference between the row and its widgets, so a spread changed
// in the row is the row's at once; the studio gets the rows' filters as values (Filter).
using ColorPack = Filter;
using ColorPackPtr = std::shared_ptr<ColorPack>;

}  // namespace halvane

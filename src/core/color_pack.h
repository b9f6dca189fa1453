#pragma once

#include <memory>
#include <vector>

#include "core/filter.h"

namespace halvane {

// A screen row's filter, shared by reference between the row and its widgets, so a spread changed
// in the row is the row's at once; the studio gets the rows' filters as values (Filter).
using ColorPack = Filter;
using ColorPackPtr = std::shared_ptr<ColorPack>;
using ColorPackList = std::vector<ColorPackPtr>;

// The rows' filters as values, in order (empty rows left out).
FilterList FilterValues(const ColorPackList& packs);

}  // namespace halvane

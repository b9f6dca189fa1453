/*
 * Copies shared filters into a list of plain values in order, dropping null pointers.
 */
#include "core/color_pack.h"

namespace halvane {

FilterList FilterValues(const ColorPackList& packs) {
  FilterList filters;
  filters.reserve(packs.size());
  for (const ColorPackPtr& p : packs)
    if (p) filters.push_back(*p);
  return filters;
}

}  // namespace halvane

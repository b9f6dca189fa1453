#pragma once

#include <array>

#include "core/filter.h"
#include "studios/photo_studio.h"

namespace halvane {

// The engine of the splash step: the photo in colour below, a grey layer above that shows the
// working image grey except where a colour filter matches. While the user edits, the filters only
// feed the grey layer's shader; "Next" bakes them once into the working image's alpha.
class StudioSplash : public PhotoStudio {
  Q_OBJECT
 public:
  explicit StudioSplash(const StudioLinks& links, QObject* parent = nullptr);
  ~StudioSplash() override;

  void StartPhoto();

  // Keeps the list and sends its filters to the grey layer's shader. No pass over the pixels.
  void PrepareColorsAsync(const FilterList& keptColors) override;
  const MaterialPtr& GreyMaterial() const { return greyMaterial_; }

 protected:
  // The bake: the filters of the last PrepareColorsAsync into the working image's alpha.
  BakeFn Baker() const override;

 private:
  MaterialPtr greyMaterial_;
  ShaderFilters packed_;  // what the material holds
};

}  // namespace halvane

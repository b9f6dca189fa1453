// The clean-up on real photos: a red motorcycle whose plain mask is riddled with noise specks and
// pinholes, and a star field whose small islands are the subject.
#include <gtest/gtest.h>

#include <QImage>

#include "core/match_rule.h"
#include "core/mask_cleanup.h"
#include "platform/qimage_convert.h"
#include "support/test_paths.h"

using namespace halvane;

namespace {

struct Photo {
  ImagePtr image;
  FilterList filters;
};

// One filter of `spread` on the colour at (x, y), counted from the top as a viewer sees the photo:
// a tap there.
Photo Tapped(const char* name, int x, int y, float spread) {
  Photo p;
  const QImage q(PhotoPath(QString::fromLatin1(name)));
  if (q.isNull()) return p;
  p.image = ImageFromQImage(q);
  const Color32 c = p.image->GetPixel32(x, p.image->Height() - 1 - y);
  p.filters = {Filter(Color::From32(c), spread)};
  return p;
}

// The small kept components (islands) of `plain` that hold a strongly matching pixel, and how many
// of them still have one of those pixels kept in `cleaned`.
struct StrongIslands {
  int before = 0, kept = 0;
};
StrongIslands CountStrongIslands(const std::vector<std::uint8_t>& plain, const MatchMask& cleaned) {
  const int w = cleaned.width, h = cleaned.height, limit = CleanMaskAreaLimit(w, h);
  StrongIslands out;
  std::vector<std::uint8_t> seen(plain.size(), 0);
  std::vector<int> stack, members;
  for (std::size_t s = 0; s < plain.size(); ++s) {
    if (seen[s] || plain[s] < 128) continue;
    members.clear();
    stack.assign(1, int(s));
    seen[s] = 1;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      members.push_back(i);
      const int x = i % w, y = i / w;
      for (const int j : {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, y > 0 ? i - w : -1, y + 1 < h ? i + w : -1})
        if (j >= 0 && !seen[j] && plain[j] >= 128) seen[j] = 1, stack.push_back(j);
    }
    if (int(members.size()) >= limit) continue;
    bool strong = false, kept = false;
    for (const int i : members)
      if (cleaned.strong[i]) strong = true, kept = kept || cleaned.weight[i] >= 128;
    out.before += strong;
    out.kept += kept;
  }
  return out;
}

}  // namespace

// One tap on the paint: the cleaned mask has at most a tenth of the plain mask's small islands and
// holes, and keeps within 15% of its area.
TEST(MaskOnPhotos, TheMotorcycleLosesItsSpecksAndPinholesButNotItsPaint) {
  const Photo p = Tapped("motorcycle.png", 600, 280, 0.3f);
  ASSERT_TRUE(p.image);
  const auto& px = p.image->Pixels32();
  const int w = p.image->Width(), h = p.image->Height();
  const MaskSpecks plain = CountMaskSpecks(PlainMatchMask(px, w, h, p.filters), w, h);
  const MaskSpecks cleaned = CountMaskSpecks(CleanMatchMask(px, w, h, p.filters).weight, w, h);
  ASSERT_GT(plain.islands + plain.holes, 300);  // the photo's noise, as the plain rule sees it
  EXPECT_LE(10 * (cleaned.islands + cleaned.holes), plain.islands + plain.holes);
  EXPECT_NEAR(double(cleaned.kept), double(plain.kept), 0.15 * double(plain.kept));
  EXPECT_LE(10 * cleaned.holeArea, plain.holeArea);
}

// A filter on the field's pale blue: the small islands that match strongly (the stars) stay.
TEST(MaskOnPhotos, TheStarFieldKeepsItsStars) {
  const Photo p = Tapped("hubble-deep-field.jpg", 292, 352, 0.3f);
  ASSERT_TRUE(p.image);
  const int w = p.image->Width(), h = p.image->Height();
  const std::vector<std::uint8_t> plain = PlainMatchMask(p.image->Pixels32(), w, h, p.filters);
  const MatchMask cleaned = CleanMatchMask(p.image->Pixels32(), w, h, p.filters);
  const StrongIslands stars = CountStrongIslands(plain, cleaned);
  ASSERT_GT(stars.before, 50);
  EXPECT_EQ(stars.kept, stars.before);
}

/*
 * Checks the CPU tint on single pixels and on a whole picture: how a weight mixes, what an index
 * outside the array does, and that size, name and alpha carry over.
 */
#include <gtest/gtest.h>

#include "support/tint/tint_reference.h"

using namespace halvane;

TEST(TintReference, MixesTowardsTheChosenTintAndKeepsAlpha) {
  TintParams p;
  p.tints[3] = {1.f, 0.f, 0.f, 1.f};
  p.weights[3] = 0.25f;
  p.index = 3;
  const Color out = TintPixel({0.f, 0.4f, 1.f, 0.5f}, p);
  // Red goes 0 + (1 - 0) * 0.25 = 0.25, green 0.4 * 0.75 = 0.3; the tint's alpha of 1 takes no
  // part.
  EXPECT_FLOAT_EQ(out.r, 0.25f);
  EXPECT_FLOAT_EQ(out.g, 0.3f);
  EXPECT_FLOAT_EQ(out.b, 0.75f);
  EXPECT_FLOAT_EQ(out.a, 0.5f);
}

TEST(TintReference, IndexOutsideTheArrayLeavesThePixel) {
  TintParams p;
  p.weights.fill(1.f);
  const Color in{0.2f, 0.4f, 0.6f, 1.f};
  for (int index : {-1, tint::kCount, 1000}) {
    p.index = index;
    EXPECT_EQ(TintPixel(in, p), in) << index;
  }
}

TEST(TintReference, WholePictureKeepsSizeAndName) {
  Image src(3, 2, "swatch");
  src.SetPixel32(2, 1, {10, 20, 30, 40});
  src.Apply();
  TintParams p;
  p.index = 0;
  p.weights[0] = 1.f;
  p.tints[0] = {0.f, 1.f, 0.f, 0.f};
  const Image out = TintReference(src, p);
  EXPECT_EQ(out.Width(), 3);
  EXPECT_EQ(out.Name(), "swatch");
  EXPECT_EQ(out.GetPixel32(2, 1), (Color32{0, 255, 0, 40}));
}

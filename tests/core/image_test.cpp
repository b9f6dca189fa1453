#include <gtest/gtest.h>

#include "core/image.h"
#include "core/parallel_rows.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace halvane;

namespace {
// A 4 x 3 picture whose every pixel tells its own coordinates.
Image Numbered() {
  Image img(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) img.SetPixel32(x, y, {std::uint8_t(x), std::uint8_t(y), 7, 255});
  img.Apply();
  return img;
}
}  // namespace

TEST(Color, ByteRoundTripIsExact) {
  for (int v = 0; v < 256; ++v) EXPECT_EQ(Color::ToByte(Color::FromByte(std::uint8_t(v))), v);
  EXPECT_EQ(Color::ToByte(-1.f), 0);
  EXPECT_EQ(Color::ToByte(2.f), 255);
  // Ties go to even, as the GPU's conversion does: 0.5 -> 0, 1.5 -> 2.
  EXPECT_EQ(Color::ToByte(0.5f / 255.f), 0);
  EXPECT_EQ(Color::ToByte(1.5f / 255.f), 2);
}

TEST(Image, RowZeroIsTheBottomAndIndexIsRowMajor) {
  Image img = Numbered();
  const auto& px = img.Pixels32();
  // Row 2, column 1 in a picture 4 wide: index 9.
  EXPECT_EQ(px[2 * 4 + 1], (Color32{1, 2, 7, 255}));
  EXPECT_EQ(img.GetPixel32(3, 0), (Color32{3, 0, 7, 255}));
}

TEST(Image, OutsideReadsClampAndOutsideWritesAreIgnored) {
  Image img = Numbered();
  EXPECT_EQ(img.GetPixel32(-5, 10), img.GetPixel32(0, 2));
  const auto before = img.Pixels32();
  // One past the last column. Unchecked, index 0 * 4 + 4 would land on pixel (0, 1), so the whole
  // array is compared, not just the row written to.
  img.SetPixel32(4, 0, {1, 1, 1, 1});
  img.SetPixel32(0, -1, {1, 1, 1, 1});
  EXPECT_EQ(img.Pixels32(), before);
  EXPECT_EQ(Image().GetPixel32(0, 0), Color32{});
}

TEST(Image, WholeAndBlockAccess) {
  Image img = Numbered();
  EXPECT_FALSE(img.SetPixels32(std::vector<Color32>(5)));  // wrong size: nothing written
  EXPECT_EQ(img.GetPixel32(0, 0), (Color32{0, 0, 7, 255}));

  const auto block = img.GetPixels32({1, 1, 2, 2});
  ASSERT_EQ(block.size(), 4u);
  EXPECT_EQ(block[0], (Color32{1, 1, 7, 255}));
  EXPECT_EQ(block[3], (Color32{2, 2, 7, 255}));
  EXPECT_TRUE(img.GetPixels32({3, 0, 2, 1}).empty());  // reaches outside

  std::vector<Color32> red(4, {255, 0, 0, 255});
  // Columns 2 and 3 of rows 1 and 2; (1, 2), just left of the block, must keep its colour.
  EXPECT_TRUE(img.SetPixels32(RectI{2, 1, 2, 2}, red));
  EXPECT_EQ(img.GetPixel32(3, 2), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(img.GetPixel32(1, 2), (Color32{1, 2, 7, 255}));

  auto floats = img.GetPixels();
  EXPECT_FLOAT_EQ(floats[0].b, 7.f / 255.f);
  EXPECT_TRUE(img.SetPixels(floats));
  EXPECT_EQ(img.GetPixel32(3, 2), (Color32{255, 0, 0, 255}));
}

TEST(Image, ApplyTracksTheChangedRectangleSinceAVersion) {
  Image img(10, 10);
  const auto v0 = img.Version();
  EXPECT_EQ(img.ChangedSince(0), (RectI{0, 0, 10, 10}));  // never seen: all of it
  EXPECT_TRUE(img.ChangedSince(v0).IsEmpty());

  img.SetPixel32(2, 3, {});
  img.SetPixel32(5, 1, {});
  EXPECT_TRUE(img.ChangedSince(v0).IsEmpty());  // not applied yet
  img.Apply();
  // The box round (2, 3) and (5, 1): columns 2 to 5 and rows 1 to 3, so 4 x 3.
  EXPECT_EQ(img.ChangedSince(v0), (RectI{2, 1, 4, 3}));
  const auto v1 = img.Version();
  img.SetPixel32(9, 9, {});
  img.Apply();
  EXPECT_EQ(img.ChangedSince(v1), (RectI{9, 9, 1, 1}));
  // Both applies since v0 joined: columns 2 to 9 and rows 1 to 9, so 8 x 9.
  EXPECT_EQ(img.ChangedSince(v0), (RectI{2, 1, 8, 9}));

  // Applies without a write still age v1. The answer then grows from one pixel to the whole
  // picture, so a caller refreshes too much rather than too little.
  for (int i = 0; i < 100; ++i) img.Apply();
  EXPECT_EQ(img.ChangedSince(v1), (RectI{0, 0, 10, 10}));  // too old to know
}

TEST(Image, CopyIsIndependentAndNamed) {
  Image img = Numbered();
  img.SetName("pic");
  auto copy = img.Copy();
  copy->SetPixel32(0, 0, {9, 9, 9, 9});
  EXPECT_EQ(img.GetPixel32(0, 0), (Color32{0, 0, 7, 255}));
  EXPECT_EQ(copy->Name(), "pic");
  EXPECT_EQ(copy->Width(), 4);
}

TEST(ParallelRows, CoversEveryRowOnce) {
  for (int rows : {0, 1, 63, 64, 1000, 1441}) {
    std::vector<std::atomic<int>> hits(rows);
    // Each range is half-open, a up to but not including b. With 0 rows there are no counters, so
    // no row may be visited.
    ParallelRows(rows, [&](int a, int b) {
      for (int y = a; y < b; ++y) hits[y]++;
    }, 16);
    for (int y = 0; y < rows; ++y) ASSERT_EQ(hits[y], 1) << rows << " rows, row " << y;
  }
}

// The threads are shared: a body may split its own rows again, several threads may split rows at
// once, and each call still covers its rows once and returns only when they are done.
TEST(ParallelRows, NestedAndConcurrentCallsEachCoverTheirRows) {
  constexpr int kOuter = 40, kInner = 300, kCallers = 4, kRounds = 20;
  std::vector<std::thread> callers;
  std::atomic<int> wrong{0};
  for (int c = 0; c < kCallers; ++c)
    callers.emplace_back([&, c] {
      for (int round = 0; round < kRounds; ++round) {
        // One counter for each pair of outer and inner row, at y * 300 + i: a row skipped or
        // repeated at either level leaves a count other than 1.
        std::vector<std::atomic<int>> hits(std::size_t(kOuter) * kInner);
        ParallelRows(kOuter, [&](int a, int b) {
          for (int y = a; y < b; ++y)
            ParallelRows(kInner, [&](int i0, int i1) {
              for (int i = i0; i < i1; ++i) hits[std::size_t(y) * kInner + i]++;
            }, 16, 3 + c);
        }, 2, 5 + c);
        for (const auto& h : hits) wrong += h != 1;
      }
    });
  for (auto& t : callers) t.join();
  EXPECT_EQ(wrong, 0);
}

TEST(ParallelRows, ABodysExceptionReachesTheCallerAfterTheOtherRows) {
  std::atomic<int> rows{0};
  EXPECT_THROW(ParallelRows(1000, [&](int a, int b) {
    // Counted before the throw, so the total reaches 1000 only if the failing range and all the
    // others ran.
    rows += b - a;
    if (a == 0) throw std::runtime_error("row 0");
  }, 10, 8), std::runtime_error);
  EXPECT_EQ(rows, 1000);
  // The threads are still there for the next call.
  std::atomic<int> again{0};
  ParallelRows(1000, [&](int a, int b) { again += b - a; }, 10, 8);
  EXPECT_EQ(again, 1000);
}

// A forked child (a save killed mid-write in a test, a helper before its exec) has none of the
// pool's threads, and their wake-up may be caught mid-use: its rows still all run, on its thread.
TEST(ParallelRows, AForkedChildRunsItsRowsAlone) {
  std::atomic<int> warm{0};
  ParallelRows(1000, [&](int a, int b) { warm += b - a; }, 16);  // the pool's threads wait now
  ASSERT_EQ(warm.load(), 1000);
  EXPECT_EXIT(
      {
        std::vector<std::atomic<int>> hits(1000);
        ParallelRows(1000, [&](int a, int b) {
          for (int y = a; y < b; ++y) hits[std::size_t(y)]++;
        }, 16);
        bool once = true;
        for (const auto& h : hits) once = once && h.load() == 1;
        std::_Exit(once ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

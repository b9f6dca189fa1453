#include <gtest/gtest.h>

#include <functional>

#include "core/filter.h"

using namespace halvane;

namespace {

// Each field of a filter changed on its own: equality and the hash see every one.
const std::vector<std::pair<const char*, std::function<void(Filter&)>>>& FieldChanges() {
  static const std::vector<std::pair<const char*, std::function<void(Filter&)>>> changes = {
      {"colour", [](Filter& f) { f.color.g += 0.01f; }},
      {"colour alpha", [](Filter& f) { f.color.a = 0.5f; }},
      {"spread", [](Filter& f) { f.spread = 0.21f; }},
      {"destination", [](Filter& f) { f.destination = {0.f, 0.f, 1.f, 1.f}; }},
      {"scope", [](Filter& f) { f.scope = FilterScope::OnlyHere; }},
      {"a point", [](Filter& f) { f.points.push_back({0.5f, 0.5f}); }},
  };
  return changes;
}

Filter Red() { return Filter({0.8f, 0.1f, 0.1f, 1.f}, 0.2f, {0.1f, 0.9f, 0.1f, 1.f}); }

}  // namespace

TEST(Filter, EqualityAndTheHashCoverEveryField) {
  EXPECT_EQ(Red(), Red());
  EXPECT_EQ(FilterHash(Red()), FilterHash(Red()));
  for (const auto& [name, change] : FieldChanges()) {
    Filter f = Red();
    change(f);
    EXPECT_NE(f, Red()) << name;
    EXPECT_NE(FilterHash(f), FilterHash(Red())) << name;
  }
  // A point moved, and the order of a list, count too.
  Filter a = Red(), b = Red();
  a.points = {{0.25f, 0.5f}};
  b.points = {{0.25f, 0.75f}};
  EXPECT_NE(a, b);
  EXPECT_NE(FilterHash(a), FilterHash(b));
  EXPECT_NE(FilterHash(FilterList{a, b}), FilterHash(FilterList{b, a}));
  // New filters apply everywhere and carry no points.
  EXPECT_EQ(Filter().scope, FilterScope::Everywhere);
  EXPECT_TRUE(Filter().points.empty());
}

// The hash is a stored value's: the same bits on every build and machine.
TEST(Filter, TheHashIsStable) {
  // FNV-1a by hand: over four zero bytes (no filters), and over Red()'s floats, scope and point count.
  EXPECT_EQ(FilterHash(FilterList{}), 0x4d25767f9dce13f5ull);
  EXPECT_EQ(FilterHash(Red()), 0x268a6fcdb3798013ull);
}

TEST(Filter, PackedForTheShaderAndBack) {
  FilterList filters;
  for (int i = 0; i < MAX_COLORS + 2; ++i) filters.emplace_back(Color{i / 40.f, 0.5f, 0.2f, 1.f}, 0.1f + i / 100.f, Color{0.f, i / 40.f, 1.f, 1.f});
  ShaderFilters packed;
  PackForShader(filters, packed);
  EXPECT_EQ(packed.count, MAX_COLORS);
  EXPECT_EQ(packed.colors[3], filters[3].color);
  EXPECT_EQ(packed.destinations[24], filters[24].destination);
  EXPECT_EQ(packed.spreads[24], filters[24].spread);
  const FilterList back = FiltersFromShader(packed.colors, packed.spreads, packed.destinations, packed.count);
  EXPECT_EQ(back, FilterList(filters.begin(), filters.begin() + MAX_COLORS));
  // Fewer later: the count says so, entries past it keep what they held.
  PackForShader(FilterList{filters[5]}, packed);
  EXPECT_EQ(packed.count, 1);
  EXPECT_EQ(packed.colors[0], filters[5].color);
  EXPECT_EQ(packed.colors[1], filters[1].color);
}

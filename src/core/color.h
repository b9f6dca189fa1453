#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace halvane {

struct Color;

// Pixel storage: 8 bits a channel, as images and the studios' pixel arrays hold them.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// The arithmetic colour: four floats, nominally 0..1.
struct Color {
  float r = 0.f;
  float g = 0.f;
  float b = 0.f;
  float a = 0.f;

  friend constexpr bool operator==(const Color&, const Color&) = default;

  // 8 bits to float exactly as the GPU samples a texture, so CPU references match it.
  static constexpr float FromByte(std::uint8_t v) { return v * (1.0f / 255.0f); }
  // Float to 8 bits as the GPU writes a render target: clamped, rounded to nearest, ties to even
  // (NaN: 0). Adding 2^23 leaves no fraction bits, so the adder itself rounds, ties to even; the
  // same byte as std::nearbyint for every float, without its library call, and it vectorises.
  static constexpr std::uint8_t ToByte(float v) {
    const float c = v >= 0.f ? (v <= 1.f ? v : 1.f) : 0.f;
    return static_cast<std::uint8_t>(static_cast<int>((c * 255.f + 0x1p23f) - 0x1p23f));
  }

  static constexpr Color From32(Color32 c) { return {FromByte(c.r), FromByte(c.g), FromByte(c.b), FromByte(c.a)}; }
  Color32 To32() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }
};

}  // namespace halvane

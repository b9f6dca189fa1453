#pragma once

#include "core/color.h"

namespace halvane {

// How grey "the rest" goes (the pixels no filter keeps): `keep` is the share of the texel's OKLab
// chroma that stays, 1 minus the grey strength. At 0 the Rec. 601 grey the look has always had,
// exactly; at 1 the texel itself; between, the OKLab mix of the two, so the chroma is `keep`
// times the texel's and the hue stays. Lightness moves with it from the grey's to the texel's: the
// grey's luma is not the texel's OKLab lightness, and holding either one would make the slider
// jump at one of its ends. Alpha takes no part. Twin: shaders/rest_colour.glsl.
Color RestColour(const Color& texel, float keep);
// The same for an 8-bit texel, faster (its channels linearised by table, the encode by a finely
// sampled table): within a tenth of a level of RestColour, the same at keep 0 and 1. For the
// passes over a whole picture.
Color RestColourOfBytes(Color32 texel, float keep);

// The chroma kept from a grey strength (0..1; out of range or NaN is held to it, NaN as 1).
inline float RestChromaOfGrey(float grey) { return grey >= 0.f ? (grey <= 1.f ? 1.f - grey : 0.f) : 1.f; }

}  // namespace halvane

#pragma once

#include <QByteArray>
#include <QMatrix4x4>
#include <QOpenGLShaderProgram>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/color.h"
#include "core/image.h"
#include "core/vec2.h"

namespace halvane {

// A texture property: the picture, how its coordinates map (uv * scale + offset), whether it
// repeats outside 0..1 (else its edge texels continue) and whether it is sampled nearest (else
// bilinear). The shader sees `<name>` (sampler2D), `<name>_ST` (vec4: scale.xy, offset.xy) and
// `<name>_TexelSize` (vec4: 1 / width, 1 / height, width, height).
struct TextureProperty {
  ImagePtr image;
  Vec2 offset{0.f, 0.f};
  Vec2 scale{1.f, 1.f};
  bool repeat = false;
  bool nearest = false;
};

// A shader with named properties, uploaded as uniforms when a layer is drawn. Property names are
// the shader's uniform names. Every change bumps Version(), which is how a studio knows it must
// re-render. The shader file is written in what GLSL 1.40 and GLSL ES 3.00 share (`in`, `out`,
// texture(), the output `fragColor`) and holds no version line: the render layer prepends its
// dialect's header (RenderContext::ShaderHeader).
//
// A line `#variant MACRO _Property` makes MACRO the int property's value at compile time (a program
// is built for each set of values met): Mesa's software renderer runs both sides of a branch even
// when a uniform decides it, so a mode that switches a whole stretch of code off is better compiled
// out (`#if MACRO`). The property stays an ordinary property and may also be a uniform.
class Material {
 public:
  enum class Blend { Opaque, Alpha };
  using Value = std::variant<int, float, Color, std::vector<Color>, std::vector<float>, TextureProperty>;

  // `fragmentShader` is a resource path such as ":/shaders/swap.frag". The program is built on
  // first use; a shader that does not compile is logged and draws nothing.
  explicit Material(QString fragmentShader, Blend blend = Blend::Opaque);
  ~Material();
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  const QString& Shader() const { return shaderPath_; }
  Blend GetBlend() const { return blend_; }

  void SetInt(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetColorArray(std::string_view name, std::span<const Color> values);
  void SetFloatArray(std::string_view name, std::span<const float> values);
  void SetTexture(std::string_view name, ImagePtr image);
  void SetTextureOffset(std::string_view name, Vec2 offset);
  void SetTextureScale(std::string_view name, Vec2 scale);
  void SetTextureRepeat(std::string_view name, bool repeat);
  void SetTextureNearest(std::string_view name, bool nearest);

  // Reads; a missing property or one of another kind gives the type's default.
  int GetInt(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  Color GetColor(std::string_view name) const;
  std::vector<Color> GetColorArray(std::string_view name) const;
  std::vector<float> GetFloatArray(std::string_view name) const;
  TextureProperty GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;
  // The pictures of its texture properties (a screen letting go of its textures frees these too).
  std::vector<const Image*> TextureImages() const;

  // Bumps on every property change, and when a texture's picture applies a change.
  std::uint64_t Version() const;

  // The render layer's part: binds the program, the main texture (unit 0, as `_MainTex`) and every
  // property. The context must be current. False when the shader cannot be used.
  bool Bind(const ImagePtr& mainTexture, const QMatrix4x4& mvp);
  void Release();

  static constexpr const char* kMainTex = "_MainTex";

 private:
  template <typename T>
  void Set(std::string_view name, T value);
  template <typename T>
  T Get(std::string_view name) const;
  // Changes one field of a texture property, bumping the version only when it changes.
  template <typename V>
  void SetTextureField(std::string_view name, V TextureProperty::*field, V value);
  // The program for these variant values, built on first use; null when it does not build.
  QOpenGLShaderProgram* Program();

  QString shaderPath_;
  Blend blend_;
  std::map<std::string, Value, std::less<>> properties_;
  std::uint64_t version_ = 1;
  // The shader's text, read once; its `#variant` lines as (macro, property).
  QByteArray source_;
  std::vector<std::pair<QByteArray, std::string>> variants_;
  bool read_ = false;
  std::map<std::vector<int>, std::unique_ptr<QOpenGLShaderProgram>> programs_;  // null: did not build
  QOpenGLShaderProgram* program_ = nullptr;  // the one bound last
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace halvane

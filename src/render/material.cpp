/*
 * Holds the named properties of a material and turns them into OpenGL state for a draw. Setters go
 * through Set, which raises the version only on a change, so that caches can tell when to redo
 * their work. Program reads the shader text once and builds a program for each combination of
 * variant values in use. Bind picks that program, sets blending, textures and uniforms, and is
 * followed by the draw and Release. Building and binding need the render context; setting and
 * reading properties do not.
 */
#include "render/material.h"

#include <QFile>
#include <QVector4D>

#include "render/render_context.h"
#include "render/render_log.h"
#include "render/texture_cache.h"

namespace halvane {

namespace {
QVector4D ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A file that cannot be opened and an empty one look the same to callers, which treat both as
// missing.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// A shader's text with each line `#include "name.glsl"` replaced by that file, read beside it, so
// that one snippet (the match rule, OKLab) serves every shader that needs it. GLSL has no include
// of its own. Snippets include nothing further. Empty when the shader or a snippet is missing.
QByteArray ReadShader(const QString& path) {
  const QByteArray text = ReadFile(path);
  if (text.isEmpty()) return {};
  // Keeps the final slash, so ":/shaders/swap.frag" gives ":/shaders/"; a path without a slash
  // gives an empty folder.
  const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  QByteArray out;
  for (const QByteArray& line : text.split('\n')) {
    const QByteArray trimmed = line.trimmed();
    // The opening part is 10 characters and the closing quote one more, so a length above 11 means
    // the name is not empty. For a 17-character line naming a.glsl, mid(10, 6) is the name.
    if (trimmed.startsWith("#include \"") && trimmed.endsWith('"') && trimmed.size() > 11) {
      const QString name = QString::fromUtf8(trimmed.mid(10, trimmed.size() - 11));
      // A name with a slash is treated as missing, which keeps snippets in the shader's own
      // folder.
      const QByteArray snippet = name.contains(QLatin1Char('/')) ? QByteArray() : ReadFile(folder + name);
      if (snippet.isEmpty()) {
        qCWarning(lcRender).noquote() << "Shader" << path << "includes" << name << "which is missing";
        return {};
      }
      out += snippet;
      // Otherwise the snippet's last line and the shader's next line would run together.
      if (!snippet.endsWith('\n')) out += '\n';
    } else {
      out += line;
      out += '\n';
    }
  }
  return out;
}
}  // namespace

// Nothing is read or compiled yet; that waits for the first call of Program, so a material can be
// made before there is a context.
Material::Material(QString fragmentShader, Blend blend) : shaderPath_(std::move(fragmentShader)), blend_(blend) {}

Material::~Material() {
  // Deleting a program needs its context to be current. A material that was never drawn has no
  // programs and leaves the context alone.
  const bool current = !programs_.empty() && RenderContext::Alive() && RenderContext::Get()->MakeCurrent();
  for (auto& [key, program] : programs_) {
    if (current) program.reset();
    else (void)program.release();  // the context, and the program with it, is gone
  }
}

// Stores a value and raises the version, unless the same value of the same type is there already.
// Texture properties skip that comparison because SetTextureField has made it for the one field it
// changes. A value of another type replaces the old one.
template <typename T>
void Material::Set(std::string_view name, T value) {
  auto it = properties_.find(name);
  if (it != properties_.end()) {
    if (const T* old = std::get_if<T>(&it->second)) {
      if constexpr (!std::is_same_v<T, TextureProperty>) {
        if (*old == value) return;
      }
    }
    it->second = std::move(value);
  } else {
    properties_.emplace(std::string(name), std::move(value));
  }
  ++version_;
}

// A missing property and one of another type both give the type's default: 0, an empty array or a
// texture property without an image.
template <typename T>
T Material::Get(std::string_view name) const {
  auto it = properties_.find(name);
  if (it == properties_.end()) return T{};
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return T{};
}

void Material::SetInt(std::string_view name, int value) { Set(name, value); }
void Material::SetFloat(std::string_view name, float value) { Set(name, value); }
void Material::SetColorArray(std::string_view name, std::span<const Color> values) {
  Set(name, std::vector<Color>(values.begin(), values.end()));
}
void Material::SetFloatArray(std::string_view name, std::span<const float> values) {
  Set(name, std::vector<float>(values.begin(), values.end()));
}

// Changes one field of a texture property and keeps the others, by way of a copy that goes through
// Set. A value equal to the default is still stored when the property does not exist yet, so that
// Bind finds it.
template <typename V>
void Material::SetTextureField(std::string_view name, V TextureProperty::*field, V value) {
  TextureProperty t = GetTexture(name);
  if (t.*field == value && HasProperty(name)) return;
  t.*field = std::move(value);
  Set(name, std::move(t));
}

void Material::SetTexture(std::string_view name, ImagePtr image) {
  SetTextureField(name, &TextureProperty::image, std::move(image));
}
void Material::SetTextureOffset(std::string_view name, Vec2 offset) {
  SetTextureField(name, &TextureProperty::offset, offset);
}
void Material::SetTextureScale(std::string_view name, Vec2 scale) { SetTextureField(name, &TextureProperty::scale, scale); }
void Material::SetTextureRepeat(std::string_view name, bool repeat) {
  SetTextureField(name, &TextureProperty::repeat, repeat);
}
void Material::SetTextureNearest(std::string_view name, bool nearest) {
  SetTextureField(name, &TextureProperty::nearest, nearest);
}

int Material::GetInt(std::string_view name) const { return Get<int>(name); }
float Material::GetFloat(std::string_view name) const { return Get<float>(name); }
Color Material::GetColor(std::string_view name) const { return Get<Color>(name); }
std::vector<Color> Material::GetColorArray(std::string_view name) const { return Get<std::vector<Color>>(name); }
std::vector<float> Material::GetFloatArray(std::string_view name) const { return Get<std::vector<float>>(name); }
TextureProperty Material::GetTexture(std::string_view name) const { return Get<TextureProperty>(name); }

// The pointers are borrowed from the properties and hold only while those keep their images. An
// image used by two properties is listed twice.
std::vector<const Image*> Material::TextureImages() const {
  std::vector<const Image*> images;
  for (const auto& [name, value] : properties_)
    if (const auto* t = std::get_if<TextureProperty>(&value); t && t->image) images.push_back(t->image.get());
  return images;
}
bool Material::HasProperty(std::string_view name) const { return properties_.find(name) != properties_.end(); }

std::uint64_t Material::Version() const {
  // Pictures change without the material hearing of it: their versions count too.
  std::uint64_t v = version_;
  // Picture versions are shifted up so that a step of one differs from a step of version_: 3
  // property changes and a picture at version 2 give 3 + 2 x 1048576 = 2097155. An image handed to
  // Bind is not part of the sum.
  for (const auto& [name, value] : properties_)
    if (const auto* t = std::get_if<TextureProperty>(&value); t && t->image) v += t->image->Version() << 20;
  return v;
}

QOpenGLShaderProgram* Material::Program() {
  if (!read_) {
    // Set before reading, so a missing file is looked for only once.
    read_ = true;
    const QByteArray text = ReadShader(shaderPath_);
    for (const QByteArray& line : text.split('\n')) {
      const QList<QByteArray> words = line.simplified().split(' ');
      // A line of the form "#variant NAME property" ties a macro to an integer property. The first
      // becomes "#define NAME @0@", the second takes @1@, and the marks are filled in for each
      // program built.
      if (words.size() == 3 && words[0] == "#variant") {
        variants_.emplace_back(words[1], words[2].toStdString());
        source_ += "#define " + words[1] + " @" + QByteArray::number(qsizetype(variants_.size() - 1)) + "@\n";
      } else {
        source_ += line + '\n';
      }
    }
    // Splitting an empty text still yields one empty line, which would leave a lone newline in
    // source_ and hide the missing file from the test below.
    if (text.isEmpty()) source_.clear();
  }
  // The key is the current value of each variant's property, 0 where it is not set. Changing such
  // a property therefore selects another program and keeps the earlier one for later.
  std::vector<int> key;
  for (const auto& v : variants_) key.push_back(GetInt(v.second));
  auto found = programs_.find(key);
  // May be null: a program that failed to build is remembered as such and not compiled again at
  // each draw.
  if (found != programs_.end()) return found->second.get();

  RenderContext* ctx = RenderContext::Get();
  const QByteArray vert = ReadFile(QStringLiteral(":/shaders/studio.vert"));
  QByteArray frag = source_;
  // With a key of 2 and 0, @0@ becomes 2 and @1@ becomes 0. The closing @ keeps mark 1 from
  // matching the start of mark 10.
  for (std::size_t i = 0; i < key.size(); ++i)
    frag.replace("@" + QByteArray::number(qsizetype(i)) + "@", QByteArray::number(key[i]));
  auto program = std::make_unique<QOpenGLShaderProgram>();
  bool ok = !vert.isEmpty() && !frag.isEmpty();
  ok = ok && program->addShaderFromSourceCode(QOpenGLShader::Vertex, ctx->ShaderHeader(RenderContext::Stage::Vertex) + vert);
  ok = ok && program->addShaderFromSourceCode(QOpenGLShader::Fragment,
                                              ctx->ShaderHeader(RenderContext::Stage::Fragment) + frag);
  if (ok) {
    // Locations take effect at linking, so they have to be bound before it.
    program->bindAttributeLocation("a_position", 0);
    program->bindAttributeLocation("a_uv", 1);
    ok = program->link();
  }
  if (!ok) {
    // The log belongs to the program and has to be read before the reset.
    qCWarning(lcRender).noquote() << "Shader" << shaderPath_ << "unusable:"
                                  << (frag.isEmpty() ? QStringLiteral("file missing or empty") : program->log());
    program.reset();
  }
  return (programs_[key] = std::move(program)).get();
}

bool Material::Bind(const ImagePtr& mainTexture, const QMatrix4x4& mvp) {
  // Remembered for Release, as a property changed between the two calls could make Program pick
  // another one.
  program_ = Program();
  if (!program_) return false;
  RenderContext* ctx = RenderContext::Get();
  QOpenGLFunctions* gl = ctx->Gl();
  TextureCache& textures = ctx->Textures();
  if (!program_->bind()) return false;

  // Both branches set the state, since the material drawn before may have left the other one. In
  // the alpha channel, 0.5 drawn over 0.5 gives 0.5 + 0.5 x 0.5 = 0.75.
  if (blend_ == Blend::Alpha) {
    gl->glEnable(GL_BLEND);
    // Colour blends over what is there; alpha accumulates coverage.
    gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    gl->glDisable(GL_BLEND);
  }
  program_->setUniformValue("u_mvp", mvp);

  auto bindTexture = [&](const std::string& name, const TextureProperty& t, int unit) {
    gl->glActiveTexture(GL_TEXTURE0 + unit);
    gl->glBindTexture(GL_TEXTURE_2D, textures.Texture(t.image));
    // Wrapping and filtering are the property's, not the picture's: set at every bind.
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint filter = t.nearest ? GL_NEAREST : GL_LINEAR;
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    program_->setUniformValue(name.c_str(), unit);
    // Without an image the size counts as 1 x 1, which avoids a division by zero. A 200 x 100
    // picture gives 0.005, 0.01, 200, 100.
    const float w = t.image ? float(t.image->Width()) : 1.f, h = t.image ? float(t.image->Height()) : 1.f;
    program_->setUniformValue((name + "_TexelSize").c_str(), QVector4D(1.f / w, 1.f / h, w, h));
    program_->setUniformValue((name + "_ST").c_str(), QVector4D(t.scale.x, t.scale.y, t.offset.x, t.offset.y));
  };

  TextureProperty main = GetTexture(kMainTex);
  // The layer's image replaces the property's only in this copy, so the layout is still the
  // property's and the version does not move.
  if (mainTexture) main.image = mainTexture;
  bindTexture(kMainTex, main, 0);

  // Unit 0 is the main texture's; the others take the following units in the map's order.
  int unit = 1;
  for (const auto& [name, value] : properties_) {
    const int loc = program_->uniformLocation(name.c_str());
    if (const auto* t = std::get_if<TextureProperty>(&value)) {
      if (name != kMainTex) bindTexture(name, *t, unit++);
      continue;
    }
    if (loc < 0) continue;  // not used by this shader
    if (const int* i = std::get_if<int>(&value)) {
      program_->setUniformValue(loc, static_cast<GLint>(*i));
    } else if (const float* f = std::get_if<float>(&value)) {
      program_->setUniformValue(loc, static_cast<GLfloat>(*f));
    } else if (const Color* c = std::get_if<Color>(&value)) {
      program_->setUniformValue(loc, ToVec4(*c));
    } else if (const auto* colors = std::get_if<std::vector<Color>>(&value)) {
      // Converted to Qt's vector type, which the array upload takes as four floats for each
      // colour.
      std::vector<QVector4D> v;
      v.reserve(colors->size());
      for (const Color& col : *colors) v.push_back(ToVec4(col));
      program_->setUniformValueArray(loc, v.data(), static_cast<int>(v.size()));
    } else if (const auto* floats = std::get_if<std::vector<float>>(&value)) {
      program_->setUniformValueArray(loc, floats->data(), static_cast<int>(floats->size()), 1);
    }
  }
  // Leaves unit 0 active, so that a later texture bind elsewhere does not land on the last unit
  // used here.
  gl->glActiveTexture(GL_TEXTURE0);
  return true;
}

void Material::Release() {
  // Null when Bind has not run or found no usable program. Only the program is let go; blending
  // and textures stay as Bind set them.
  if (program_) program_->release();
}

}  // namespace halvane

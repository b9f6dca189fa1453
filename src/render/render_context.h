#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QString>
#include <memory>

namespace halvane {

class TextureCache;

// The render layer's one OpenGL context, on the main thread, shared with Qt Quick's contexts
// (Qt::AA_ShareOpenGLContexts) so the scene graph can show our framebuffers' textures.
// Qt Quick's basic loop leaves its own context current after drawing, so every block of GL work
// starts with MakeCurrent().
class RenderContext {
 public:
  enum class Stage { Vertex, Fragment };

  // Before the QGuiApplication: HALVANE_GL=es asks every context of the process (Qt Quick's and
  // ours, which must agree to share) for OpenGL ES 3, through EGL on xcb; unset or `gl`, the
  // platform's desktop OpenGL.
  static void ChooseApi();
  // The context, made on first use; null when OpenGL is not available (Error() says why).
  static RenderContext* Get();
  static QString Error();
  // False once the application has torn the context down; GL objects then just forget their names.
  static bool Alive();

  bool MakeCurrent();
  QOpenGLFunctions* Gl() { return context_->functions(); }
  QOpenGLContext* Context() { return context_.get(); }
  // Chosen by the context's API, not its reported format, which can be wrong.
  bool IsGLES() const { return context_->isOpenGLES(); }
  // Prepended to every shader, whose text is the part GLSL 1.40 and GLSL ES 3.00 share: the
  // dialect's version line, on ES the default precisions (float, int and sampler2D: ES reads
  // textures at low precision otherwise), and the fragment stage's output `fragColor`. An ES 2
  // context gets GLSL ES 1.00 and an OpenGL 2 one GLSL 1.20, the newer words defined to the old.
  QByteArray ShaderHeader(Stage stage) const;
  // Whether fragment shaders have high-precision floats (always on desktop GL and ES 3; optional
  // on ES 2-class GPUs).
  bool HasHighPrecisionFragments() const { return highPrecision_; }
  // Whether previews are made by the CPU references and only shown by the GPU: without
  // high-precision fragments, or when HALVANE_CPU_PREVIEW=1 or ForceCpuPreview asks for it.
  bool CpuPreview() const;
  static void ForceCpuPreview(bool on);
  // Whether glTexSubImage2D can read a sub-rectangle of a wider row (GL_UNPACK_ROW_LENGTH).
  bool HasUnpackRowLength() const;
  // Whether sync objects (glFenceSync) exist: desktop GL 3.2 or GL_ARB_sync, OpenGL ES 3.0.
  bool HasFences() const { return hasFences_; }
  TextureCache& Textures() { return *textures_; }

  ~RenderContext();

 private:
  RenderContext() = default;
  bool Init();

  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<TextureCache> textures_;
  bool hasFences_ = false;
  bool highPrecision_ = true;
};

}  // namespace halvane

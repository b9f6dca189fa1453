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
  // Prepended to every shader: a version line, and on ES the default precisions.
  QByteArray ShaderHeader() const;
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
};

}  // namespace halvane

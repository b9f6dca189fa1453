/*
 * Makes one OpenGL context with an offscreen surface the first time Get() is called, and hands out
 * the same one until a Qt post routine destroys it. Init() keeps a strict order: share context,
 * create, surface, make current, and only then the checks that need a current context. A failure
 * leaves its reason in g_error and is remembered, so Get() returns null from then on.
 */
#include "render/render_context.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "render/render_log.h"
#include "render/texture_cache.h"

namespace halvane {

namespace {
std::unique_ptr<RenderContext> g_context;
// Set before Init() and never cleared: a failed start is not tried again, and after TearDown()
// Get() returns null instead of making a second context.
bool g_tried = false;
bool g_alive = false;
QString g_error;

void TearDown() {
  // The texture cache deletes its textures on the way down, and GL deletes names in whichever
  // context is current.
  if (g_context) g_context->MakeCurrent();
  g_context.reset();
  g_alive = false;
}
}  // namespace

RenderContext* RenderContext::Get() {
  if (g_context) return g_context.get();
  if (g_tried) return nullptr;
  g_tried = true;
  std::unique_ptr<RenderContext> ctx(new RenderContext);
  if (!ctx->Init()) {
    qCWarning(lcRender).noquote() << "No OpenGL for the render layer:" << g_error;
    return nullptr;
  }
  g_context = std::move(ctx);
  g_alive = true;
  // GL objects must go while the application (and its platform connection) still exists.
  qAddPostRoutine(TearDown);
  return g_context.get();
}

QString RenderContext::Error() { return g_error; }
bool RenderContext::Alive() { return g_alive; }

bool RenderContext::Init() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    g_error = QStringLiteral("no QGuiApplication");
    return false;
  }
  context_ = std::make_unique<QOpenGLContext>();
  if (QOpenGLContext* shared = QOpenGLContext::globalShareContext()) context_->setShareContext(shared);
  else qCWarning(lcRender) << "No global share context: set Qt::AA_ShareOpenGLContexts before the application";
  if (!context_->create()) {
    g_error = QStringLiteral("the OpenGL context could not be created (is there a display with OpenGL? "
                             "tests run under xvfb-run on the xcb platform)");
    return false;
  }
  surface_ = std::make_unique<QOffscreenSurface>();
  surface_->setFormat(context_->format());
  surface_->create();
  if (!context_->makeCurrent(surface_.get())) {
    g_error = QStringLiteral("the OpenGL context could not be made current");
    return false;
  }
  textures_ = std::make_unique<TextureCache>(this);
  const QSurfaceFormat format = context_->format();
  // Version pairs compare the major number first, so desktop 4.0 passes although 0 < 2, while 3.1
  // passes only with the extension.
  hasFences_ = IsGLES() ? format.majorVersion() >= 3
                        : format.version() >= qMakePair(3, 2) || context_->hasExtension("GL_ARB_sync");
  qCInfo(lcRender).noquote() << "Render layer on"
                             << reinterpret_cast<const char*>(context_->functions()->glGetString(GL_RENDERER))
                             << (IsGLES() ? "(OpenGL ES)" : "(OpenGL)");
  return true;
}

RenderContext::~RenderContext() {
  // Textures go first, while the context still exists to delete them. After a failed Init()
  // textures_ is null and context_ may be.
  textures_.reset();
  if (context_) context_->doneCurrent();
}

bool RenderContext::MakeCurrent() { return context_->makeCurrent(surface_.get()); }

QByteArray RenderContext::ShaderHeader() const {
  // Desktop GL defines the precision words away; only ES gets precision statements.
  if (IsGLES()) return "#version 100\nprecision highp float;\nprecision highp int;\n";
  return "#version 120\n";
}

bool RenderContext::HasUnpackRowLength() const {
  return !IsGLES() || context_->format().majorVersion() >= 3;
}

}  // namespace halvane

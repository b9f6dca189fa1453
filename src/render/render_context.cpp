#include "render/render_context.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSurfaceFormat>
#include <atomic>

#include "render/render_log.h"
#include "render/texture_cache.h"

namespace halvane {

namespace {
std::unique_ptr<RenderContext> g_context;
bool g_tried = false;
bool g_alive = false;
QString g_error;
std::atomic<bool> g_forceCpuPreview{false};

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

void RenderContext::ChooseApi() {
  const QByteArray api = qgetenv("HALVANE_GL").trimmed().toLower();
  if (api.isEmpty() || api == "gl") return;
  if (api != "es") {
    qCWarning(lcRender).noquote() << "HALVANE_GL is" << api << "but can only be gl or es: desktop OpenGL it is";
    return;
  }
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setRenderableType(QSurfaceFormat::OpenGLES);
  format.setVersion(3, 0);
  QSurfaceFormat::setDefaultFormat(format);
  // GLX makes ES contexts only through an extension; EGL, which phones' drivers speak, always can.
  if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
}

QString RenderContext::Error() { return g_error; }
bool RenderContext::Alive() { return g_alive; }

bool RenderContext::Init() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    g_error = QStringLiteral("no QGuiApplication");
    return false;
  }
  context_ = std::make_unique<QOpenGLContext>();
  context_->setFormat(QSurfaceFormat::defaultFormat());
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
  hasFences_ = IsGLES() ? format.majorVersion() >= 3
                        : format.version() >= qMakePair(3, 2) || context_->hasExtension("GL_ARB_sync");
  QOpenGLFunctions* gl = context_->functions();
  // Desktop GL can say so only from 4.1 or with ARB_ES2_compatibility; older ones are taken at their
  // word (HALVANE_CPU_PREVIEW=1 covers a driver that computes fragments in half floats regardless).
  if (IsGLES() || format.version() >= qMakePair(4, 1) || context_->hasExtension("GL_ARB_ES2_compatibility")) {
    // A precision of 0 bits: the fragment stage has no highp float (ES 2 allows that).
    GLint range[2] = {0, 0}, precision = 0;
    gl->glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
    highPrecision_ = precision > 0;
  }
  const auto text = [&](GLenum name) {
    const GLubyte* s = gl->glGetString(name);
    return s ? QString::fromLatin1(reinterpret_cast<const char*>(s)) : QStringLiteral("?");
  };
  const QString api = IsGLES() ? QStringLiteral("OpenGL ES %1.%2").arg(format.majorVersion()).arg(format.minorVersion())
                               : QStringLiteral("OpenGL %1.%2%3")
                                     .arg(format.majorVersion())
                                     .arg(format.minorVersion())
                                     .arg(format.profile() == QSurfaceFormat::CoreProfile ? " core" : "");
  QString line = QStringLiteral("Render layer on %1 with an %2 context (%3)").arg(text(GL_RENDERER), api, text(GL_VERSION));
  if (!highPrecision_) line += QStringLiteral(", without high-precision fragment floats");
  if (CpuPreview()) line += QStringLiteral("; previews are made on the CPU");
  qCInfo(lcRender).noquote() << line;
  return true;
}

RenderContext::~RenderContext() {
  // Textures go first, while the context still exists to delete them. After a failed Init()
  // textures_ is null and context_ may be.
  textures_.reset();
  if (context_) context_->doneCurrent();
}

bool RenderContext::MakeCurrent() { return context_->makeCurrent(surface_.get()); }

QByteArray RenderContext::ShaderHeader(Stage stage) const {
  const bool fragment = stage == Stage::Fragment;
  if (!IsGLES()) {
    if (context_->format().majorVersion() >= 3)
      return fragment ? "#version 140\nout vec4 fragColor;\n" : "#version 140\n";
    // OpenGL 2.1 (such as Mali-400's desktop driver): GLSL 1.20, the newer words defined to the older.
    if (!fragment) return "#version 120\n#define in attribute\n#define out varying\n";
    return "#version 120\n#define in varying\n#define texture texture2D\n#define fragColor gl_FragColor\n";
  }
  // The output takes the default highp: GLSL ES 1.00's gl_FragColor is mediump, whose half floats
  // round a level near n + 0.5 the other way from the CPU references.
  if (context_->format().majorVersion() >= 3) {
    return QByteArray("#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n") +
           (fragment ? "out vec4 fragColor;\n" : "");
  }
  // ES 2: GLSL ES 1.00, the newer words defined to the older, at the best precision the GPU has.
  if (!fragment) return "#version 100\n#define in attribute\n#define out varying\n";
  return "#version 100\n"
         "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
         "#else\nprecision mediump float;\nprecision mediump int;\nprecision mediump sampler2D;\n#endif\n"
         "#define in varying\n#define texture texture2D\n#define fragColor gl_FragColor\n";
}

bool RenderContext::CpuPreview() const {
  static const bool fromEnvironment = qgetenv("HALVANE_CPU_PREVIEW") == "1";
  return !highPrecision_ || fromEnvironment || g_forceCpuPreview.load();
}

void RenderContext::ForceCpuPreview(bool on) { g_forceCpuPreview.store(on); }

bool RenderContext::HasUnpackRowLength() const {
  return !IsGLES() || context_->format().majorVersion() >= 3;
}

}  // namespace halvane

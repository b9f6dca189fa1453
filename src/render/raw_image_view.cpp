/*
 * Draws a render target's texture as a Qt Quick item and, once a local position is set, places the
 * item around its parent's centre. Setters run on the main thread and ask for an update;
 * updatePaintNode then wraps the current texture for the scene graph while the main thread is
 * blocked. It also passes on the picture's fence, which a beforeRendering handler waits for on the
 * render thread. Replaced targets go back to the main thread to be let go.
 */
#include "render/raw_image_view.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <map>

#include "render/render_log.h"

namespace halvane {

namespace {
// The node keeps one scene-graph wrapper per framebuffer texture it has shown; the wrappers do
// not own the GL textures, the render target does.
class TargetNode : public QSGSimpleTextureNode {
 public:
  ~TargetNode() override {
    for (auto& [id, t] : wrappers) delete t;
  }
  // GL may give a freed texture name to a new texture, so a wrapper is reused only when the size
  // matches too.
  QSGTexture* Wrap(QQuickWindow* window, GLuint id, QSize size) {
    auto it = wrappers.find(id);
    if (it != wrappers.end() && it->second->textureSize() == size) return it->second;
    if (it != wrappers.end()) delete it->second;
    QSGTexture* t = QNativeInterface::QSGOpenGLTexture::fromNative(id, window, size, QQuickWindow::TextureHasAlphaChannel);
    t->setFiltering(QSGTexture::Linear);
    wrappers[id] = t;
    return t;
  }
  // Compared only, to notice a change of target.
  const void* target = nullptr;
  std::map<GLuint, QSGTexture*> wrappers;
};
}  // namespace

RawImageView::RawImageView(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

RawImageView::~RawImageView() { disconnect(beforeRendering_); }

void RawImageView::SetTarget(RenderTargetPtr target) {
  if (target_ == target) {
    // Setting the same target again counts as new content and asks for a redraw.
    Refresh();
    return;
  }
  const bool had = hasPicture();
  target_ = std::move(target);
  if (had != hasPicture()) emit hasPictureChanged();
  update();
}

void RawImageView::Refresh() {
  emit hasPictureChanged();
  update();
}

void RawImageView::setPivot(QPointF pivot) {
  if (pivot_ == pivot) return;
  pivot_ = pivot;
  emit pivotChanged();
  if (placed_) Place();
}

void RawImageView::setLocalPosition(QPointF position) {
  // The first call goes on even when the position equals the default (0, 0), because it is what
  // switches placement on.
  const bool first = !placed_;
  placed_ = true;
  if (first) WatchParent();
  if (!first && localPosition_ == position) return;
  localPosition_ = position;
  emit localPositionChanged();
  Place();
}

void RawImageView::WatchParent() {
  // Runs again after each change of parent, so links to the former parent are dropped first. The
  // item's own size signals stay connected, and UniqueConnection prevents duplicates.
  disconnect(parentWidth_);
  disconnect(parentHeight_);
  if (!parentItem()) return;
  parentWidth_ = connect(parentItem(), &QQuickItem::widthChanged, this, &RawImageView::Place);
  parentHeight_ = connect(parentItem(), &QQuickItem::heightChanged, this, &RawImageView::Place);
  connect(this, &QQuickItem::widthChanged, this, &RawImageView::Place, Qt::UniqueConnection);
  connect(this, &QQuickItem::heightChanged, this, &RawImageView::Place, Qt::UniqueConnection);
}

// In a 400 by 300 parent, a 100 by 50 item with a centred pivot and local position (10, 20) gets x
// = 200 + 10 - 50 = 160 and y = 150 - 20 - 25 = 105.
void RawImageView::Place() {
  if (!placed_ || !parentItem()) return;
  const QQuickItem* p = parentItem();
  // y runs down in Qt Quick and up in local coordinates.
  setX(p->width() / 2 + localPosition_.x() - pivot_.x() * width());
  setY(p->height() / 2 - localPosition_.y() - (1.0 - pivot_.y()) * height());
}

void RawImageView::itemChange(ItemChange change, const ItemChangeData& value) {
  // Until a local position is set, the item's place is left to QML.
  if (change == ItemParentHasChanged && placed_) {
    WatchParent();
    Place();
  }
  QQuickItem::itemChange(change, value);
}

bool RawImageView::ScreenPointToLocal(Vec2 screen, Vec2* local) const {
  const QQuickWindow* w = window();
  if (!w || !local) return false;
  const qreal dpr = w->devicePixelRatio();
  // Screen pixels become window units with y down: at ratio 2 in a window 600 high, (200, 100)
  // becomes (100, 550).
  const QPointF scene(screen.x / dpr, w->height() - screen.y / dpr);
  const QPointF p = mapFromScene(scene);
  *local = {static_cast<float>(p.x() - pivot_.x() * width()),
            static_cast<float>((height() - p.y()) - pivot_.y() * height())};
  return true;
}

QSGNode* RawImageView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<TargetNode*>(old);
  if (!apiChecked_ && window()) {
    apiChecked_ = true;
    apiOk_ = window()->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL;
    if (!apiOk_)
      qCCritical(lcRender) << "RawImageView needs the OpenGL scene graph: call "
                              "QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL) before the application";
  }
  const GLuint texture = apiOk_ && target_ ? target_->DisplayTexture() : 0;
  if (shown_ != target_) {
    // The old target may be freed only on the main thread, with the render context.
    if (shown_) {
      retired_.push_back(std::move(shown_));
      // The queued call runs on the item's own thread, which drops the last references held here.
      QMetaObject::invokeMethod(this, [this] { retired_.clear(); }, Qt::QueuedConnection);
    }
    shown_ = target_;
  }
  if (texture == 0 || width() <= 0 || height() <= 0) {
    // Deleting the node frees its wrappers, and returning null tells the scene graph that nothing
    // is drawn.
    delete node;
    return nullptr;
  }
  if (!node) node = new TargetNode;
  std::map<GLuint, QSGTexture*> stale;
  if (node->target != target_.get()) {
    // The node still points at one of these wrappers, so they are set aside and deleted only after
    // setTexture has replaced it.
    stale.swap(node->wrappers);
    node->target = target_.get();
  }
  node->setTexture(node->Wrap(window(), texture, QSize(target_->Width(), target_->Height())));
  for (auto& [id, t] : stale) delete t;  // the node has let go of them
  target_->MarkDisplayed(texture);
  *showFence_ = target_->DisplayedFence();
  // Connects once per window. The handler holds the shared fence slot rather than this item, and
  // exchange empties the slot so that a fence is not waited for twice.
  if (fenceWindow_ != window()) {
    disconnect(beforeRendering_);
    fenceWindow_ = window();
    // Direct: on the render thread, before the frame that shows the picture is drawn.
    beforeRendering_ = connect(
        window(), &QQuickWindow::beforeRendering, window(),
        [fence = showFence_] { RenderTarget::WaitForFence(fence->exchange(nullptr)); }, Qt::DirectConnection);
  }
  // GL rows run bottom-up, the scene graph's top-down.
  node->setTextureCoordinatesTransform(QSGSimpleTextureNode::MirrorVertically);
  node->setFiltering(QSGTexture::Linear);
  node->setRect(boundingRect());
  return node;
}

}  // namespace halvane

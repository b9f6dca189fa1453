/*
 * Keeps a process-wide pointer to the registry constructed last, so that the QML engine's factory
 * call hands out that object, and holds the image views by name through pointers that turn null
 * when a view is destroyed.
 */
#include "ui/registry.h"

#include "ui/spoken_color_name.h"

namespace halvane {

namespace {
Registry* g_instance = nullptr;
}

Registry::Registry(QString version, QObject* parent) : QObject(parent), version_(std::move(version)) {
  g_instance = this;
}

Registry::~Registry() {
  // A later instance may have taken the pointer over; it must then survive this destructor.
  if (g_instance == this) g_instance = nullptr;
}

Registry* Registry::create(QQmlEngine*, QJSEngine*) {
  Registry* r = g_instance ? g_instance : new Registry(QString());
  QJSEngine::setObjectOwnership(r, QJSEngine::CppOwnership);
  return r;
}

QString Registry::colorName(const QColor& color) const { return SpokenColorName(color); }

void Registry::attachView(const QString& name, RawImageView* view) {
  if (!view) return;
  views_[name] = view;
  emit viewAttached(name, view);
}

RawImageView* Registry::View(const QString& name) const {
  auto it = views_.find(name);
  return it == views_.end() ? nullptr : it->second.data();
}

}  // namespace halvane

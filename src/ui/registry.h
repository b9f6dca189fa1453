#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <map>

#include "render/raw_image_view.h"
#include "ui/ui_controller.h"

namespace halvane {

// The one door from QML to the live C++ objects: QML reaches screens and studios through it, and
// hands it the image views that C++ drives. The composition root makes the one instance before the
// scene loads; QML's engine takes it through create(), and nothing in C++ looks it up.
class Registry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The application's version, for the screens that show it. Set once at start.
  Q_PROPERTY(QString version READ version CONSTANT)
  // The screen registry: every screen and overlay. Set once before the scene loads.
  Q_PROPERTY(halvane::UIController* ui READ ui NOTIFY uiChanged)
 public:
  // No default constructor, so the QML engine takes the installed instance through create().
  explicit Registry(QString version, QObject* parent = nullptr);
  ~Registry() override;

  // For the QML engine: the installed instance, which the engine does not own.
  static Registry* create(QQmlEngine*, QJSEngine*);

  QString version() const { return version_; }
  UIController* ui() const { return ui_; }
  void SetUi(UIController* ui) {
    if (ui_ == ui) return;
    ui_ = ui;
    emit uiChanged();
  }

  // Called by the scene when an image view that C++ drives is ready.
  Q_INVOKABLE void attachView(const QString& name, halvane::RawImageView* view);
  RawImageView* View(const QString& name) const;
  // A colour in words, for the names a screen reader says ("dark red").
  Q_INVOKABLE QString colorName(const QColor& color) const;

 signals:
  void viewAttached(const QString& name, halvane::RawImageView* view);
  void uiChanged();

 private:
  QString version_;
  QPointer<UIController> ui_;
  std::map<QString, QPointer<RawImageView>> views_;
};

}  // namespace halvane

#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>

#include <QUrl>

#include "core/color.h"
#include "core/image.h"
#include "ui/widgets/panel.h"

namespace halvane {

class ViewPictures;

// A swatch or picture on a screen: shows a colour (channels outside 0..1 shown at the nearer end).
class ImageView : public halvane::Panel {
  Q_OBJECT
  QML_NAMED_ELEMENT(ImageViewState)
  QML_UNCREATABLE("made by the screens")
  // The colour as QML draws it, clamped.
  Q_PROPERTY(QColor color READ color NOTIFY colorChanged)
  // Where code places it: the centre, in its parent's local coordinates (relative to the parent's
  // pivot, y up), and its size; for views that C++ moves, such as a brush cursor.
  Q_PROPERTY(QPointF position READ position NOTIFY geometryChanged)
  Q_PROPERTY(QSizeF size READ size NOTIFY geometryChanged)
  // The picture it shows, for a QML Image (image://views/...); empty without one, or without a set
  // of pictures to publish it in. Changes with every new picture.
  Q_PROPERTY(QUrl source READ source NOTIFY pictureChanged)
 public:
  // A view that shows pictures publishes them in `pictures` (a swatch needs none).
  explicit ImageView(QObject* parent = nullptr, ViewPictures* pictures = nullptr);
  ~ImageView() override;

  // Shows a picture (the whole image, centred, as QML lays it out); null shows none.
  void SetPicture(ImagePtr picture);
  const ImagePtr& Picture() const { return picture_; }
  QUrl source() const {
    if (!picture_ || !pictures_) return {};
    return QUrl(QStringLiteral("image://views/%1/%2").arg(key_).arg(pictureVersion_));
  }

  const Color& GetColor() const { return color_; }
  void SetColor(const Color& c) {
    if (color_ == c) return;
    color_ = c;
    emit colorChanged();
  }
  QPointF position() const { return position_; }
  QSizeF size() const { return size_; }
  void SetPosition(QPointF p) {
    if (position_ == p) return;
    position_ = p;
    emit geometryChanged();
  }
  void SetSize(QSizeF s) {
    if (size_ == s) return;
    size_ = s;
    emit geometryChanged();
  }

  QColor color() const {
    auto k = [](float v) { return std::clamp(v, 0.f, 1.f); };
    return QColor::fromRgbF(k(color_.r), k(color_.g), k(color_.b), k(color_.a));
  }

 signals:
  void colorChanged();
  void geometryChanged();
  void pictureChanged();

 private:
  Color color_{1.f, 1.f, 1.f, 1.f};
  QPointF position_;
  QSizeF size_;
  ImagePtr picture_;
  int pictureVersion_ = 0;
  ViewPictures* pictures_ = nullptr;
  int key_ = 0;
};

}  // namespace halvane

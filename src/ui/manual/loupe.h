#pragma once

#include <QPointF>
#include <QSizeF>

#include "core/image.h"
#include "ui/widgets/image_view.h"
#include "ui/widgets/panel.h"

namespace halvane {

// Where the loupe sits against the point it magnifies.
enum class LoupeSide { Above = 0, Left = 1, Right = 2, Below = 3 };

struct LoupePlacement {
  QPointF centre;  // in the area's coordinates, y down
  LoupeSide side = LoupeSide::Above;
  friend bool operator==(const LoupePlacement&, const LoupePlacement&) = default;
};

// The loupe, a circle of `diameter`, for the brush at `brush` painted by a finger at `finger`, in an
// area of `area` (y down): above the brush, `gap` clear of it, so neither the finger nor the spot
// hides it. Near the top edge it goes to the side with more room (clear of the brush and the
// finger), and where neither side has room below the finger. Kept inside the area along the edge
// it runs beside; an area smaller than the loupe centres it.
LoupePlacement PlaceLoupe(QPointF brush, QPointF finger, QSizeF area, double diameter, double gap);

// The spot under the brush as the loupe shows it: `across` x `across` pixels of the working image
// (grey by its alpha over the photo's colour, as the step shows it) centred on pixel `centre`,
// outside the circle inscribed in it transparent; pixels past the photo dark.
ImagePtr LoupeSpot(const Image& working, int centreX, int centreY, int across);

// The loupe's state for the scene: shown while a finger paints, placed by PlaceLoupe, showing the
// spot (`spot`'s picture) magnified with the brush's outline (`outline`, in the area's units).
class Loupe : public halvane::Panel {
  Q_OBJECT
  QML_NAMED_ELEMENT(LoupeState)
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(QPointF centre READ centre NOTIFY changed)
  Q_PROPERTY(double diameter READ diameter CONSTANT)
  Q_PROPERTY(double outline READ outline NOTIFY changed)
  Q_PROPERTY(int side READ side NOTIFY changed)
  Q_PROPERTY(halvane::ImageView* spot MEMBER spot CONSTANT)
 public:
  // Its diameter and its gap from the brush, in the area's units (the scene's canvas units).
  static constexpr double kDiameter = 320.0;
  static constexpr double kGap = 50.0;
  // How much larger than on screen the loupe shows the spot.
  static constexpr double kMagnification = 2.5;

  explicit Loupe(QObject* parent = nullptr, ViewPictures* pictures = nullptr)
      : Panel(parent, false), spot(new ImageView(this, pictures)) {}

  QPointF centre() const { return placement_.centre; }
  double diameter() const { return kDiameter; }
  double outline() const { return outline_; }
  int side() const { return static_cast<int>(placement_.side); }
  LoupeSide Side() const { return placement_.side; }

  // Shown for the brush at `brush` and the finger at `finger` in an area of `area`; `outline` the
  // brush's diameter in the loupe, `picture` the spot.
  void Show(QPointF brush, QPointF finger, QSizeF area, double outline, ImagePtr picture) {
    placement_ = PlaceLoupe(brush, finger, area, kDiameter, kGap);
    outline_ = outline;
    spot->SetPicture(std::move(picture));
    emit changed();
    SetActive(true);
  }
  void Hide() {
    SetActive(false);
    spot->SetPicture(nullptr);
  }

  ImageView* const spot;

 signals:
  void changed();

 private:
  LoupePlacement placement_;
  double outline_ = 0.0;
};

}  // namespace halvane

#pragma once

#include <QString>

#include "ui/widgets/button.h"
#include "ui/widgets/panel.h"

namespace halvane {

// One folder the photo picker offers: its name, where it is, how many photos it holds.
class UIPhotoPickerFolder : public halvane::Panel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the photo picker")
  Q_PROPERTY(QString name READ name CONSTANT)
  Q_PROPERTY(QString place READ place CONSTANT)
  Q_PROPERTY(int count READ count CONSTANT)
  Q_PROPERTY(halvane::Button* chooseButton MEMBER chooseButton CONSTANT)
 public:
  // An empty path is every folder at once ("All photos").
  UIPhotoPickerFolder(QString path, QString name, QString place, int count, QObject* parent)
      : Panel(parent), chooseButton(new Button(this)), path_(std::move(path)), name_(std::move(name)),
        place_(std::move(place)), count_(count) {}

  const QString& Path() const { return path_; }
  QString name() const { return name_; }
  QString place() const { return place_; }
  int count() const { return count_; }

  Button* const chooseButton;

 private:
  QString path_;
  QString name_;
  QString place_;
  int count_;
};

}  // namespace halvane

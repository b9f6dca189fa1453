#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace halvane {

class IAppServices;

// Opens the link under a tap on a rich-text label. QML finds the link under the pointer
// (`linkAt`) and hands over its value, empty when the tap missed every link.
class OpenHyperlinks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
 public:
  // Opens links with `app` (none: nothing opens).
  explicit OpenHyperlinks(IAppServices* app, QObject* parent = nullptr) : QObject(parent), app_(app) {}
  // Opens `link` with the platform's open-URL service; an empty link does nothing.
  Q_INVOKABLE void onLabelClicked(const QString& link);

 private:
  IAppServices* app_ = nullptr;
};

}  // namespace halvane

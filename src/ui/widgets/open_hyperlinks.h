#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace halvane {

// Opens the link under a tap on a rich-text label. QML finds the link under the pointer
// (`linkAt`) and hands over its value, empty when the tap missed every link.
class OpenHyperlinks : public QObject {
  Q_OBJECT
  QML_ELEMENT
 public:
  using QObject::QObject;
  // Opens `link` with the platform's open-URL service; an empty link does nothing.
  Q_INVOKABLE void onLabelClicked(const QString& link);
};

}  // namespace halvane

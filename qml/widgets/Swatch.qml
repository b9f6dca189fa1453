import QtQuick
import Halvane

// A round colour swatch.
Rectangle {
    required property ImageViewState view
    width: 120
    height: 120
    radius: width / 2
    color: view.color
    border.color: "#80FFFFFF"
    border.width: 3
    visible: view.active
}

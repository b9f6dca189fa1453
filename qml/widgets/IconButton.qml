import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// A round icon button bound to a C++ button: at least 48 dp to touch (140 canvas units).
RoundButton {
    id: root
    required property ButtonState button
    property url iconSource: ""
    width: 140
    height: 140
    flat: true
    visible: button.active
    enabled: button.interactable
    onClicked: button.click()

    Image {
        anchors.centerIn: parent
        source: root.iconSource
        sourceSize.width: 72; sourceSize.height: 72
        opacity: root.enabled ? 1 : 0.4
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The loading overlay: dims everything and catches every tap while the flow changes steps.
Rectangle {
    id: root
    required property UILoading overlay
    visible: overlay.active
    color: "#B0000000"

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onWheel: (wheel) => { wheel.accepted = true }
    }

    BusyIndicator {
        anchors.centerIn: parent
        width: 180
        height: 180
        running: root.visible
    }
}

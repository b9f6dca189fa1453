import QtQuick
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

    // The spinner is one of Qt's controls: it is made the first time the overlay shows, so the
    // start-up does not load the controls for it.
    Loader {
        anchors.centerIn: parent
        width: 180
        height: 180
        active: false
        onVisibleChanged: if (visible) active = true
        source: "LoadingSpinner.qml"
    }
}

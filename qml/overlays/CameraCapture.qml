import QtQuick
import Halvane

// The desktop's capture view: what the default camera sees, a shutter and a cancel. The camera
// objects exist only while the view is open.
Rectangle {
    id: root
    required property UICameraCapture capture
    visible: capture.active
    color: "black"

    MouseArea {
        anchors.fill: parent
    }

    Loader {
        id: loader
        anchors.fill: parent
    }

    Connections {
        target: root.capture
        function onActiveChanged() {
            if (root.capture.active) loader.setSource("CameraView.qml", { capture: root.capture })
            else loader.source = ""
        }
    }
}

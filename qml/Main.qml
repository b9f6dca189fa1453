import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane
import Halvane.Render

// The window: a portrait canvas of 1080 x 1920 units, scaled to fit and letterboxed.
ApplicationWindow {
    id: window
    width: 540
    height: 960
    minimumWidth: 270
    minimumHeight: 480
    visible: true
    title: qsTr("Halvane")
    color: "black"
    Material.theme: Material.Dark
    Material.accent: "#FF7043"

    Item {
        id: canvas
        objectName: "canvas"
        width: 1080
        height: 1920
        anchors.centerIn: parent
        scale: Math.min(window.contentItem.width / width, window.contentItem.height / height)
        clip: true

        Rectangle {
            anchors.fill: parent
            color: "#1E1E22"
        }

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 120
            text: qsTr("Halvane")
            font.pixelSize: 96
            font.weight: Font.DemiBold
            color: Material.accent
        }

        // The built-in picture, drawn by the GPU layer; C++ sets its size and place.
        RawImageView {
            id: preview
            objectName: "preview"
            Component.onCompleted: Registry.attachView("preview", preview)
        }

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 120
            text: qsTr("Version %1").arg(Registry.version)
            font.pixelSize: 36
            opacity: 0.6
        }
    }
}

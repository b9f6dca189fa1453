import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane
import Halvane.Render

// The "Color Splash" screen: the splash studio's picture, live.
Item {
    id: root
    required property UIStudio screen
    visible: screen.active

    Rectangle {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 160
        color: "#2A2A30"

        Label {
            anchors.centerIn: parent
            text: qsTr("Color Splash")
            font.pixelSize: 56
            font.weight: Font.DemiBold
        }
    }

    // The photo area; C++ sizes the view to the photo and centres it here.
    Item {
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1350

        RawImageView {
            id: studioView
            objectName: "studioView"
            Component.onCompleted: Registry.attachView("studio", studioView)
        }
    }
}

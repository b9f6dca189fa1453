import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The start screen.
Item {
    id: root
    required property UIStudioStart screen
    visible: screen.active

    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 160
        text: qsTr("Halvane")
        font.pixelSize: 110
        font.weight: Font.DemiBold
        color: Material.accent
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

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The gallery section: a photo from the gallery, seen large and shared.
Item {
    id: root
    required property UIStudioStart_Gallery section
    visible: section.active

    Label {
        id: heading
        anchors.left: parent.left
        anchors.leftMargin: 60
        anchors.top: parent.top
        anchors.topMargin: 160
        text: qsTr("Gallery")
        font.pixelSize: 72
        font.weight: Font.DemiBold
    }

    // The thumbnail grid: cells grow to share the width; the template cell stays hidden.
    AutoExpandGridLayoutGroup {
        objectName: "galleryGrid"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: heading.bottom
        anchors.topMargin: 40
        paddingLeft: 40
        paddingRight: 40
        cellSize: Qt.size(300, 300)
        spacing: Qt.size(20, 20)
        Rectangle {
            visible: root.section.baseBox.active
            radius: 24
            color: "#2C2C33"
        }
    }

    // The grid holds no cells, so its message shows.
    Label {
        anchors.centerIn: parent
        width: 860
        visible: root.section.emptyGridMessage.active
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("Pick a photo from your gallery to see it large and share it.")
        font.pixelSize: 44
        opacity: 0.7
    }

    Button {
        objectName: "openGallery"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 80
        width: 900
        height: 150
        highlighted: true
        Material.elevation: 0
        enabled: root.section.ButtonGallery.interactable
        text: qsTr("Open the gallery")
        font.pixelSize: 44
        font.capitalization: Font.MixedCase
        onClicked: root.section.ButtonGallery.click()
    }
}

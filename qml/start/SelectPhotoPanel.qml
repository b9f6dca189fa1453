import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The select-photo panel over the start section: take a photo, pick one from the gallery, or drop
// a file. Built the first time it is wanted (see StartScreen.qml), with Qt's own buttons; its texts
// are the start screen's own in the catalogues.
Rectangle {
    id: root
    required property UIStudioStart_Start start
    visible: start.selectPhotoPanel.active
    color: "#A0000000"

    MouseArea {
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("StartScreen", "Close the panel")
        onClicked: root.start.selectPhotoPanel_CloseButton.click()
    }

    Rectangle {
        objectName: "selectPhotoPanel"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 1280)
        anchors.bottom: parent.bottom
        height: 620
        radius: 40
        color: "#303036"

        MouseArea {
            anchors.fill: parent
        }

        Label {
            anchors.left: parent.left
            anchors.leftMargin: 60
            anchors.top: parent.top
            anchors.topMargin: 60
            text: qsTranslate("StartScreen", "Bring in a photo")
            font.pixelSize: 54
            font.weight: Font.DemiBold
        }
        IconButton {
            objectName: "closeSelectPhoto"
            anchors.right: parent.right
            anchors.rightMargin: 30
            anchors.top: parent.top
            anchors.topMargin: 30
            button: root.start.selectPhotoPanel_CloseButton
            iconSource: "qrc:/icons/close.svg"
            Accessible.name: qsTranslate("StartScreen", "Close")
        }
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 60
            spacing: 30
            Button {
                objectName: "takePhoto"
                Accessible.name: text
                width: parent.width
                height: 150
                highlighted: true
                Material.elevation: 0
                enabled: root.start.takePhotoButton.interactable
                text: qsTranslate("StartScreen", "Take a photo")
                font.pixelSize: 44
                font.capitalization: Font.MixedCase
                onClicked: root.start.takePhotoButton.click()
            }
            Button {
                objectName: "pickGallery"
                Accessible.name: text
                width: parent.width
                height: 150
                highlighted: true
                Material.elevation: 0
                enabled: root.start.pickGalleryButton.interactable
                text: qsTranslate("StartScreen", "Pick from the gallery")
                font.pixelSize: 44
                font.capitalization: Font.MixedCase
                onClicked: root.start.pickGalleryButton.click()
            }
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTranslate("StartScreen", "or drop a photo file here")
                font.pixelSize: 34
                opacity: 0.6
            }
        }
    }
}

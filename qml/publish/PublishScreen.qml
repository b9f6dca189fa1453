import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane
import Halvane.Render

// The "Publish" screen: the finished picture; save with or without the logo, then share.
Item {
    id: root
    required property UIStudioPublish screen
    visible: screen.active
    // Upright, the buttons go under the picture; turned, beside it.
    readonly property bool landscape: width > height
    readonly property real sideWidth: Math.min(1080, Math.round(width * 0.46))
    readonly property real controlsHeight: 60 + 420 + 170

    // The picture, fitted by C++ into all the room the top bar and the buttons leave.
    Item {
        id: pictureArea
        objectName: "photoArea"
        x: root.landscape ? 0 : 20
        y: 180
        width: root.landscape ? root.width - root.sideWidth : root.width - 40
        // Upright, no taller than the picture at this width: the buttons follow it.
        height: root.landscape ? root.height - y - 20
                               : Math.min(root.height - y - root.controlsHeight,
                                          root.screen.photoAspect > 0 ? width * root.screen.photoAspect : root.height)

        RawImageView {
            id: publishView
            objectName: "publishView"
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Your edited photo")
            Component.onCompleted: Registry.attachView("publish", publishView)
        }
    }

    Column {
        x: root.landscape ? pictureArea.width + (root.sideWidth - width) / 2 : (root.width - width) / 2
        y: root.landscape ? Math.max(180, (root.height - 170 - height) / 2 + 80) : pictureArea.y + pictureArea.height + 60
        width: Math.min(900, (root.landscape ? root.sideWidth : root.width) - 80)
        spacing: 36

        // Before saving: with or without the logo.
        Column {
            width: parent.width
            spacing: 36
            visible: root.screen.removeLogoPanel.active

            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.screen.saving ? qsTr("Saving…") : qsTr("Save it to your gallery")
                font.pixelSize: 46
            }
            Button {
                objectName: "saveWithLogo"
                Accessible.name: text
                width: parent.width
                height: 150
                highlighted: true
                Material.elevation: 0
                enabled: root.screen.removeLogoCancel.interactable && !root.screen.saving
                text: qsTr("Save with logo")
                font.pixelSize: 44
                font.capitalization: Font.MixedCase
                onClicked: root.screen.removeLogoCancel.click()
            }
            Button {
                objectName: "saveWithoutLogo"
                Accessible.name: text
                width: parent.width
                height: 150
                flat: true
                enabled: root.screen.removeLogoButton.interactable && !root.screen.saving
                text: qsTr("Save without logo")
                font.pixelSize: 44
                font.capitalization: Font.MixedCase
                onClicked: root.screen.removeLogoButton.click()
            }
        }

        // After saving: share.
        Column {
            width: parent.width
            spacing: 36
            visible: root.screen.sharePanel.active

            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Saved in your gallery's Halvane album")
                font.pixelSize: 46
            }
            Button {
                objectName: "shareButton"
                Accessible.name: text
                width: parent.width
                height: 150
                highlighted: true
                Material.elevation: 0
                enabled: root.screen.instagramButton.interactable
                text: qsTr("Share")
                font.pixelSize: 44
                font.capitalization: Font.MixedCase
                onClicked: root.screen.instagramButton.click()
            }
        }
    }

    IconButton {
        objectName: "publishInfo"
        Accessible.name: qsTr("Help")
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        button: root.screen.infoButton
        iconSource: "qrc:/icons/info.svg"
    }
}

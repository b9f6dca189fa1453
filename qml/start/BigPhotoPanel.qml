import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The big-photo panel of the gallery section: the picked photo over the whole screen, to share.
Rectangle {
    id: root
    required property UIStudioStart_Gallery section
    visible: section.panelSeePhoto.active
    color: "#101014"
    // Upright, the buttons go under the photo; turned, beside it.
    readonly property bool landscape: width > height
    readonly property real sideWidth: Math.min(1080, Math.round(width * 0.46))

    MouseArea {
        anchors.fill: parent
    }

    Image {
        objectName: "bigPhoto"
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("The photo")
        anchors.fill: parent
        anchors.topMargin: root.landscape ? 40 : 200
        anchors.leftMargin: root.landscape ? 40 : 0
        anchors.rightMargin: root.landscape ? root.sideWidth : 0
        anchors.bottomMargin: root.landscape ? 40 : root.section.editModePanel.active ? 960 : 360
        fillMode: Image.PreserveAspectFit
        source: root.section.imagePhoto.source
        cache: false
    }

    IconButton {
        objectName: "closeBigPhoto"
        anchors.right: parent.right
        anchors.rightMargin: 30
        anchors.top: parent.top
        anchors.topMargin: 30
        button: root.section.closePanelButton
        iconSource: "qrc:/icons/close.svg"
        Accessible.name: qsTr("Close the photo")
    }

    // Edit again: the mode to edit the photo in, as on the start section.
    Column {
        objectName: "editModes"
        width: actions.width
        anchors.horizontalCenter: actions.horizontalCenter
        anchors.bottom: actions.top
        anchors.bottomMargin: 30
        spacing: 20
        visible: root.section.editModePanel.active
        // Why the picture is edited as a new photo.
        Label {
            objectName: "editNote"
            width: parent.width
            visible: root.section.editNote.active && text.length > 0
            text: root.section.editNote.text
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 36
            opacity: 0.8
        }
        Repeater {
            model: [
                { name: "editSplash", text: qsTr("Color Splash"), button: root.section.editSplashButton },
                { name: "editSwap", text: qsTr("Swap Color"), button: root.section.editSwapButton },
                { name: "editFrame", text: qsTr("Color Frame"), button: root.section.editFrameButton }
            ]
            delegate: Button {
                required property var modelData
                objectName: modelData.name
                width: parent ? parent.width : 0
                height: 130
                Material.elevation: 0
                Material.background: "#2C2C33"
                enabled: modelData.button.interactable
                text: modelData.text
                font.pixelSize: 44
                font.capitalization: Font.MixedCase
                onClicked: modelData.button.click()
                Accessible.name: qsTr("Edit in %1").arg(modelData.text)
            }
        }
    }

    Grid {
        id: actions
        x: root.landscape ? root.width - root.sideWidth / 2 - width / 2 : (root.width - width) / 2
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.landscape ? 60 : 120
        // Turned, beside the photo and under each other when the side is narrow.
        columns: root.landscape && root.sideWidth < 960 ? 1 : 2
        spacing: root.landscape ? 30 : 40
        Button {
            objectName: "editPhoto"
            width: 430
            height: 150
            Material.elevation: 0
            checkable: true
            checked: root.section.editModePanel.active
            enabled: root.section.editButton.interactable
            text: qsTr("Edit again")
            font.pixelSize: 44
            font.capitalization: Font.MixedCase
            // The C++ panel decides; the button only shows it.
            onClicked: { root.section.editButton.click(); checked = Qt.binding(() => root.section.editModePanel.active) }
            Accessible.name: qsTr("Edit this photo again")
        }
        Button {
            objectName: "sharePhoto"
            width: 430
            height: 150
            highlighted: true
            Material.elevation: 0
            enabled: root.section.shareButton.interactable
            text: qsTr("Share")
            font.pixelSize: 44
            font.capitalization: Font.MixedCase
            onClicked: root.section.shareButton.click()
            Accessible.name: qsTr("Share this photo")
        }
    }
}

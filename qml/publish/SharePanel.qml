import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The desktop's share sheet: a panel from the bottom with what a computer can do with a picture.
Rectangle {
    id: root
    required property UISharePanel panel
    visible: panel.active
    color: "#A0000000"

    MouseArea {
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Close")
        onClicked: root.panel.close()
    }

    Rectangle {
        objectName: "shareSheet"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: sheet.implicitHeight + 120
        radius: 40
        color: "#303036"

        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: sheet
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 60
            spacing: 20

            Label {
                text: qsTr("Share")
                font.pixelSize: 54
                font.weight: Font.DemiBold
            }
            Label {
                width: parent.width
                text: root.panel.status
                visible: text.length > 0
                color: Material.accent
                font.pixelSize: 38
            }
            Repeater {
                model: [
                    { name: "shareCopy", text: qsTr("Copy to the clipboard") },
                    { name: "shareOpen", text: qsTr("Open in the picture viewer") },
                    { name: "shareSave", text: qsTr("Save a copy…") },
                    { name: "shareClose", text: qsTr("Close") }
                ]
                delegate: Button {
                    required property var modelData
                    objectName: modelData.name
                    Accessible.name: text
                    width: 960
                    height: 140
                    flat: true
                    text: modelData.text
                    font.pixelSize: 42
                    font.capitalization: Font.MixedCase
                    onClicked: {
                        if (modelData.name === "shareCopy") root.panel.copyToClipboard()
                        else if (modelData.name === "shareOpen") root.panel.openInViewer()
                        else if (modelData.name === "shareSave") root.panel.openSaveSheet()
                        else root.panel.close()
                    }
                }
            }
        }
    }

    // Over the sheet; made the first time it opens.
    Loader {
        anchors.fill: parent
        readonly property bool wanted: root.panel.saveSheet.active
        onWantedChanged: if (wanted && !item) setSource("SaveCopySheet.qml", { sheet: root.panel.saveSheet })
    }
}

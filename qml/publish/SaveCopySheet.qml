import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Halvane

// "Save a copy": the name (suggested, and typed as the user likes), the folder and the two buttons,
// near the top so the phone's keyboard leaves them in view.
Rectangle {
    id: root
    required property UISaveCopySheet sheet
    visible: sheet.active
    color: "#C0000000"

    MouseArea {
        anchors.fill: parent
        onClicked: root.sheet.cancelButton.click()
    }

    FolderDialog {
        id: folderDialog
        title: qsTr("Choose a folder")
        currentFolder: root.sheet.folderUrl
        onAccepted: root.sheet.folderChosen(selectedFolder)
    }

    Connections {
        target: root.sheet
        function onChooseFolderRequested() { folderDialog.open() }
    }

    Rectangle {
        objectName: "saveCopySheet"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 40
        anchors.topMargin: 180
        height: content.implicitHeight + 120
        radius: 40
        color: "#303036"

        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 60
            spacing: 30

            Label {
                text: qsTr("Save a copy")
                font.pixelSize: 54
                font.weight: Font.DemiBold
            }
            Label {
                text: qsTr("Name of the copy")
                font.pixelSize: 36
                opacity: 0.7
            }
            TextField {
                id: name
                objectName: "saveCopyName"
                width: parent.width
                height: 130
                font.pixelSize: 46
                text: root.sheet.nameField.text
                onTextEdited: root.sheet.nameField.text = text
                inputMethodHints: Qt.ImhNoPredictiveText
                selectByMouse: true
                Accessible.name: qsTr("Name of the copy")
                onAccepted: root.sheet.saveButton.click()
            }
            Label {
                text: qsTr("Saved as a JPEG picture; “.jpg” is added when the name has none.")
                width: parent.width
                wrapMode: Text.Wrap
                font.pixelSize: 32
                opacity: 0.7
            }
            Label {
                text: qsTr("Folder")
                font.pixelSize: 36
                opacity: 0.7
            }
            Row {
                width: parent.width
                spacing: 20
                Label {
                    objectName: "saveCopyFolder"
                    width: parent.width - change.width - 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.sheet.folderText.text
                    elide: Text.ElideMiddle
                    font.pixelSize: 40
                }
                Button {
                    id: change
                    objectName: "saveCopyChangeFolder"
                    height: 120
                    flat: true
                    text: qsTr("Change…")
                    font.pixelSize: 40
                    font.capitalization: Font.MixedCase
                    Accessible.name: qsTr("Change the folder")
                    onClicked: root.sheet.changeFolderButton.click()
                }
            }
            Label {
                width: parent.width
                text: root.sheet.problem
                visible: text.length > 0
                wrapMode: Text.Wrap
                color: "#FF8A80"
                font.pixelSize: 38
            }
            Row {
                anchors.right: parent.right
                spacing: 30
                Button {
                    objectName: "saveCopyCancel"
                    height: 130
                    flat: true
                    leftPadding: 50
                    rightPadding: 50
                    text: qsTr("Cancel")
                    font.pixelSize: 42
                    font.capitalization: Font.MixedCase
                    Accessible.name: text
                    onClicked: root.sheet.cancelButton.click()
                }
                Button {
                    objectName: "saveCopySave"
                    height: 130
                    highlighted: true
                    Material.elevation: 0
                    leftPadding: 70
                    rightPadding: 70
                    text: qsTr("Save")
                    font.pixelSize: 42
                    font.capitalization: Font.MixedCase
                    Accessible.name: text
                    onClicked: root.sheet.saveButton.click()
                }
            }
        }
    }
}

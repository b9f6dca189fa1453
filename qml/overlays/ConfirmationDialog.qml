import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The confirmation dialog: a question over a dimmed screen, with accept and (when asked for) cancel.
Rectangle {
    id: root
    required property UIAlerts alerts
    readonly property DialogPack dialog: alerts.confirmation
    visible: alerts.active && dialog.dialogObject.active
    color: "#A0000000"

    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        anchors.centerIn: parent
        width: 900
        height: content.implicitHeight + 120
        radius: 36
        color: "#303036"

        Column {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 60
            spacing: 60

            Label {
                objectName: "dialogText"
                width: parent.width
                text: root.dialog.dialogText.text
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 48
            }

            Row {
                anchors.right: parent.right
                spacing: 30
                Button {
                    objectName: "cancelButton"
                    Accessible.name: text
                    visible: root.dialog.cancelButton.active
                    height: 130
                    flat: true
                    leftPadding: 50
                    rightPadding: 50
                    text: qsTr("Cancel")
                    font.pixelSize: 42
                    font.capitalization: Font.MixedCase
                    onClicked: root.dialog.cancelButton.click()
                }
                Button {
                    objectName: "acceptButton"
                    Accessible.name: text
                    height: 130
                    highlighted: true
                    Material.elevation: 0
                    leftPadding: 70
                    rightPadding: 70
                    text: qsTr("OK")
                    font.pixelSize: 42
                    font.capitalization: Font.MixedCase
                    onClicked: root.dialog.acceptButton.click()
                }
            }
        }
    }
}

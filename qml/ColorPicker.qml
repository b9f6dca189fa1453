import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The destination picker: a sheet with a row of 16 shades, dark to bright, for each of 24 hues.
// A press on a cell chooses it; the close button or a press beside the sheet changes nothing.
Item {
    id: root
    required property UIStudioSwap screen
    readonly property UIStudioSwapColorBox pending: screen.pendingRow
    readonly property real cell: 62  // a cell and the gap after it
    visible: screen.active && screen.panelColorPicker.active

    Rectangle {
        anchors.fill: parent
        color: "#B0000000"
        MouseArea {
            anchors.fill: parent
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Close")
            onClicked: root.screen.panelColorCloseButton.click()
        }
    }

    Rectangle {
        objectName: "pickerSheet"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -40  // only the top corners are round
        height: header.height + grid.height + 80
        radius: 40
        color: "#26262C"
        MouseArea { anchors.fill: parent }  // presses between cells stay on the sheet

        // The row's colour, what it turns into now, and the close button.
        Item {
            id: header
            width: parent.width
            height: 170

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 44
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                visible: root.pending !== null
                Rectangle {
                    width: 90; height: 90; radius: 45
                    color: root.pending ? root.pending.colorImage1.color : "transparent"
                    border.color: "#80FFFFFF"; border.width: 3
                }
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    source: "qrc:/icons/arrow.svg"
                    sourceSize.width: 48; sourceSize.height: 48
                }
                Rectangle {
                    width: 90; height: 90; radius: 45
                    color: root.pending ? root.pending.colorImage2.color : "transparent"
                    border.color: "#80FFFFFF"; border.width: 3
                }
            }

            Label {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 60
                text: qsTr("Choose the new colour")
                font.pixelSize: 42
            }

            IconButton {
                objectName: "pickerClose"
                Accessible.name: qsTr("Close")
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                button: root.screen.panelColorCloseButton
                iconSource: "qrc:/icons/close.svg"
            }
        }

        Grid {
            id: grid
            objectName: "pickerGrid"
            anchors.top: header.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            columns: 16
            spacing: 2

            Repeater {
                model: root.screen.colorPickerGridContainer
                delegate: Rectangle {
                    id: cellItem
                    required property UIStudioSwapColor_ColorPickBox row
                    required property int index
                    objectName: "pick" + index
                    Accessible.role: Accessible.Button
                    Accessible.name: Registry.colorName(color)
                    Accessible.onPressAction: if (row.mybutton.interactable) row.mybutton.click()
                    width: 60
                    height: 60
                    radius: 8
                    color: row.myImage.color
                    visible: row.active
                    MouseArea {
                        anchors.fill: parent
                        enabled: cellItem.row.mybutton.interactable
                        onClicked: cellItem.row.mybutton.click()
                    }
                }
            }
        }

        // The colour the row turns into now wears a ring.
        Rectangle {
            objectName: "chosenRing"
            readonly property int chosen: root.screen.chosenCell
            visible: chosen >= 0
            x: grid.x + (chosen % grid.columns) * root.cell - 6
            y: grid.y + Math.floor(chosen / grid.columns) * root.cell - 6
            width: 72
            height: 72
            radius: 12
            color: "transparent"
            border.width: 5
            border.color: "white"
        }
    }
}

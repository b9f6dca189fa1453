import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The destination picker: a sheet with the row's colour and the colour it turns into, then 16
// neutrals from black to white and, for each of 24 hues, its 16 shades dark to bright; cells big
// enough for a finger, the sheet scrolls. A press on a cell chooses it; the close button or a
// press beside the sheet changes nothing.
Item {
    id: root
    required property UIStudioSwap screen
    readonly property UIStudioSwapColorBox pending: screen.pendingRow
    // Eight cells of PickerCell's size a row across the 1080-unit canvas.
    readonly property int columns: 8
    readonly property int gap: 10
    readonly property int pitch: 119 + gap
    visible: screen.active && screen.panelColorPicker.active

    // Brings the chosen cell into view as the picker opens, and when it is first made already open
    // (the scene makes it on first use).
    function scrollToChosen() {
        let y = 0;
        if (screen.chosenNeutral >= 0)
            y = Math.floor(screen.chosenNeutral / columns) * pitch;
        else if (screen.chosenCell >= 0)
            y = colours.y + Math.floor(screen.chosenCell / columns) * pitch;
        scroller.contentY = Math.max(0, Math.min(y - scroller.height / 2 + pitch / 2,
                                                 scroller.contentHeight - scroller.height));
    }
    onVisibleChanged: if (visible) scrollToChosen()
    Component.onCompleted: if (visible) scrollToChosen()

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
        height: Math.min(header.height + cells.height + 120, root.height - 200)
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
                    objectName: "pickerSource"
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
                    objectName: "pickerDestination"
                    width: 90; height: 90; radius: 45
                    color: root.pending ? root.pending.colorImage2.color : "transparent"
                    border.color: "#80FFFFFF"; border.width: 3
                }
            }

            Label {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 60
                text: qsTr("Choose the new color")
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

        Flickable {
            id: scroller
            objectName: "pickerScroll"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40 + 20
            anchors.left: parent.left
            anchors.right: parent.right
            contentHeight: cells.height + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: cells
                anchors.horizontalCenter: parent.horizontalCenter
                y: 12
                spacing: 28

                Grid {
                    objectName: "pickerNeutrals"
                    columns: root.columns
                    spacing: root.gap
                    Repeater {
                        model: root.screen.colorPickerNeutrals
                        delegate: PickerCell {
                            required property int index
                            objectName: "neutral" + index
                        }
                    }
                }

                Grid {
                    id: colours
                    objectName: "pickerGrid"
                    columns: root.columns
                    spacing: root.gap
                    Repeater {
                        model: root.screen.colorPickerGridContainer
                        delegate: PickerCell {
                            required property int index
                            objectName: "pick" + index
                        }
                    }
                }
            }
        }
    }
}

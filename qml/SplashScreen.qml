import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane
import Halvane.Platform
import Halvane.Render

// The "Color Splash" screen: the photo, live from the splash studio; suggestions from the touch;
// the filter rows.
Item {
    id: root
    required property UIStudio screen
    visible: screen.active

    Column {
        anchors.fill: parent
        anchors.topMargin: 160

        // The photo, as large as the screen allows; C++ gives its size.
        Item {
            id: photoArea
            width: parent.width
            height: root.screen.imageSize.height

            RawImageView {
                id: studioView
                objectName: "studioView"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                Component.onCompleted: Registry.attachView("studio", studioView)
            }

            PointerArea {
                objectName: "imagePointer"
                anchors.fill: studioView
                handler: root.screen.imagePointer
            }
        }

        // Suggestions around the touch, then the compare and help buttons.
        Item {
            width: parent.width
            height: 200

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 30
                anchors.verticalCenter: parent.verticalCenter
                spacing: 22

                Repeater {
                    model: root.screen.preselectModel
                    delegate: Item {
                        id: slot
                        required property UIStudioPreselectColor row
                        required property int index
                        objectName: "swatch" + index
                        width: 130
                        height: 130
                        Swatch {
                            anchors.centerIn: parent
                            view: slot.row.colorImage
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: slot.row.actionButton.interactable
                            onClicked: slot.row.actionButton.click()
                        }
                    }
                }
            }

            // On, the unedited photo shows.
            RoundButton {
                objectName: "showOriginal"
                anchors.right: info.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 140
                height: 140
                checkable: true
                flat: !checked
                checked: root.screen.showOriginalToggle.isOn
                highlighted: checked
                onToggled: root.screen.showOriginalToggle.isOn = checked
                Image {
                    anchors.centerIn: parent
                    source: "qrc:/icons/eye.svg"
                    sourceSize.width: 72; sourceSize.height: 72
                }
            }

            IconButton {
                id: info
                objectName: "infoButton"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                button: root.screen.infoButton
                iconSource: "qrc:/icons/info.svg"
            }
        }

        // Shown while there is no filter yet.
        Item {
            id: hint
            width: parent.width
            height: root.screen.addColorHintBox.active ? 260 : 0
            visible: root.screen.addColorHintBox.active
            Column {
                anchors.centerIn: parent
                spacing: 10
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "qrc:/icons/touch.svg"
                    sourceSize.width: 110
                    sourceSize.height: 110
                    opacity: 0.8
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Touch the photo, then press a colour to keep it")
                    font.pixelSize: 40
                    opacity: 0.7
                }
            }
        }

        // The filter rows, newest first.
        ListView {
            id: list
            objectName: "colorBoxes"
            width: parent.width
            height: root.screen.scrollHeight - hint.height
            clip: true
            model: root.screen.colorBoxesModel
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: ColorBoxRow {
                required property UIStudioColorBox row
                box: row
            }
        }
    }
}

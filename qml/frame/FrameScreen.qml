import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane
import Halvane.Platform
import Halvane.Render

// The "Color Frame" screen: the photo, live from the frame studio, under the fingers that move and
// scale the frame; the swap and help buttons; a button per frame.
Item {
    id: root
    required property UIStudioFrame screen
    visible: screen.active

    // Upright, the controls go under the photo and keep at least the hint and a row of frames;
    // turned, they go beside it.
    readonly property bool landscape: width > height
    readonly property real sideWidth: Math.min(1080, Math.round(width * 0.46))

    // The photo, fitted by C++ into all the room the top bar and the controls leave: the view never
    // moves; every gesture goes to the frame.
    Item {
        id: photoArea
        objectName: "photoArea"
        y: 160
        width: root.landscape ? root.width - root.sideWidth : root.width
        height: root.landscape ? root.height - 160
                               : Math.min(root.height - 160 - 170 - 300,
                                          root.screen.photoAspect > 0 ? root.width * root.screen.photoAspect : root.height)
        clip: true

        RawImageView {
            id: frameView
            objectName: "frameView"
            Component.onCompleted: Registry.attachView("frame", frameView)
        }

        PointerArea {
            objectName: "framePointer"
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("The photo with its frame: drag to move the frame, pinch to resize it")
            anchors.fill: frameView
            handler: root.screen.imagePointer
        }

        SplitDividerOverlay {
            divider: root.screen.splitDivider
            view: frameView
        }
    }

    Column {
        id: controls
        x: root.landscape ? photoArea.width : 0
        y: root.landscape ? 160 : photoArea.y + photoArea.height
        width: root.landscape ? root.sideWidth : root.width
        height: root.height - y

        // What the fingers can do, then the swap and help buttons.
        Item {
            width: parent.width
            height: 170

            Label {
                objectName: "gestureHint"
                anchors.left: parent.left
                anchors.leftMargin: 40
                anchors.right: buttons.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.screen.gestureHint
                font.pixelSize: 36
                opacity: 0.7
                wrapMode: Text.WordWrap
            }

            Row {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                // The photo without the frame left of the divider.
                CompareButtons {
                    split: root.screen.splitToggle
                }
                IconButton {
                    objectName: "swapAreas"
                    Accessible.name: qsTr("Swap the frame's colors")
                    button: root.screen.SwapFrameColorAreasButton
                    iconSource: "qrc:/icons/contrast.svg"
                }
                IconButton {
                    objectName: "infoButton"
                    button: root.screen.infoButton
                    iconSource: "qrc:/icons/info.svg"
                    Accessible.name: qsTr("Help")
                }
            }
        }

        // The frames, in their order, five a row; the one applied is marked.
        GridView {
            objectName: "frames"
            x: 25
            width: parent.width - 50
            height: Math.max(0, controls.height - 170)
            cellWidth: width / Math.max(1, Math.floor(width / 200))
            cellHeight: 270
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.screen.framesContainer
            delegate: Item {
                id: box
                required property UIStudioFrame_FrameBox row
                required property int index
                objectName: "frame" + index
                activeFocusOnTab: visible
                Accessible.role: Accessible.Button
                Accessible.name: row.frameName.text
                Accessible.checkable: true
                Accessible.checked: row.selected
                Accessible.onPressAction: activate()
                function activate() { if (row.actionButton.interactable) row.actionButton.click() }
                width: 200
                height: 270
                visible: row.active

                Rectangle {
                    id: tile
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 10
                    width: 180
                    height: 180
                    radius: 30
                    color: "#2C2C33"
                    border.width: box.row.selected || box.activeFocus ? 6 : 0
                    border.color: box.activeFocus && !box.row.selected ? "white" : Material.accent
                    Image {
                        anchors.fill: parent
                        anchors.margins: 20
                        source: box.row.frameIcon.source
                        sourceSize.width: 150
                        sourceSize.height: 150
                        fillMode: Image.PreserveAspectFit
                    }
                }
                Label {
                    anchors.top: tile.bottom
                    anchors.topMargin: 10
                    anchors.horizontalCenter: tile.horizontalCenter
                    text: box.row.frameName.text
                    font.pixelSize: 32
                    font.weight: box.row.selected ? Font.DemiBold : Font.Normal
                    color: box.row.selected ? Material.accent : "#D0FFFFFF"
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: box.row.actionButton.interactable
                    onClicked: box.row.actionButton.click()
                }
            }
        }
    }
}

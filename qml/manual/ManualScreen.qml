import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane
import Halvane.Platform
import Halvane.Render

// The "Manual Edit" screen: paint colour back in or grey it out, zoom and move, compare, undo, redo.
Item {
    id: root
    required property UIStudioManual screen
    visible: screen.active
    // Upright, the controls go under the photo; turned, beside it.
    readonly property bool landscape: width > height
    readonly property real sideWidth: Math.min(1080, Math.round(width * 0.46))
    readonly property real controlsHeight: 200 + 150 + 190 + 170

    // The viewing area, all the room the top bar and the controls leave (upright, no taller than
    // the photo at the full width): its centre is the view's origin; the zoomed photo is clipped to it.
    Item {
        id: viewingArea
        objectName: "photoArea"
        y: 160
        width: root.landscape ? root.width - root.sideWidth : root.width
        height: root.landscape ? root.height - 160
                               : Math.min(root.height - 160 - root.controlsHeight,
                                          root.screen.photoAspect > 0 ? root.width * root.screen.photoAspect : root.height)
        clip: true

        RawImageView {
            id: manualView
            objectName: "manualView"
            Component.onCompleted: Registry.attachView("manual", manualView)

            // The brush cursor, placed by C++ in the view's local coordinates (centre origin, y up).
            Rectangle {
                readonly property ImageViewState cursor: root.screen.cursorImage
                visible: cursor.active
                width: cursor.size.width
                height: cursor.size.height
                x: manualView.width / 2 + cursor.position.x - width / 2
                y: manualView.height / 2 - cursor.position.y - height / 2
                radius: width / 2
                color: "transparent"
                border.color: "white"
                border.width: 4
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 4
                    radius: width / 2
                    color: "transparent"
                    border.color: "#80000000"
                    border.width: 3
                }
            }
        }

        PointerArea {
            objectName: "manualPointer"
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("The photo: paint, erase or move it with the chosen tool")
            anchors.fill: parent
            handler: root.screen.imagePointer
        }

        SplitDividerOverlay {
            divider: root.screen.splitDivider
            view: manualView
        }

        // The brush size, shown for a moment while the slider moves.
        Rectangle {
            readonly property ImageViewState indicator: root.screen.brushSizeIndicator
            anchors.centerIn: parent
            visible: indicator.active
            width: indicator.size.width
            height: indicator.size.height
            radius: width / 2
            color: "#60FFFFFF"
            border.color: "white"
            border.width: 4
        }

        Loupe { loupe: root.screen.loupe }
    }

    Column {
        id: controls
        x: root.landscape ? viewingArea.width : 0
        y: root.landscape ? 160 : viewingArea.y + viewingArea.height
        width: root.landscape ? root.sideWidth : root.width
        height: root.height - y
        // Upright, the controls sit at the bottom, in a thumb's reach.
        topPadding: Math.max(0, height - root.controlsHeight) / (root.landscape ? 2 : 1)

        // The tool's controls: the brush size, or how to zoom and move.
        Item {
            width: parent.width
            height: 200

            Row {
                anchors.centerIn: parent
                spacing: 30
                visible: root.screen.drawGroup.active
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Brush size")
                    font.pixelSize: 38
                }
                BrushSlider {
                    objectName: "brushSize"
                    Accessible.name: qsTr("Brush size")
                    width: Math.min(600, controls.width - 360)
                    slider: root.screen.brushSizeSlider
                }
            }

            Label {
                anchors.centerIn: parent
                visible: root.screen.navigationGroup.active
                text: qsTr("Pinch to zoom, drag to move · %1×").arg(Number(root.screen.zoom).toLocaleString(Qt.locale(), "f", 1))
                font.pixelSize: 38
                opacity: 0.8
            }
        }

        // The brush's edge and how far one stroke goes.
        Item {
            width: parent.width
            height: 150

            Row {
                id: brushLook
                anchors.centerIn: parent
                spacing: 20
                visible: root.screen.drawGroup.active
                readonly property real sliderWidth:
                    Math.max(150, Math.min(360, (controls.width - hardnessLabel.width - opacityLabel.width - 5 * spacing - 40) / 2))
                Label {
                    id: hardnessLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Hardness")
                    font.pixelSize: 34
                }
                BrushSlider {
                    objectName: "brushHardness"
                    Accessible.name: qsTr("Hardness")
                    width: brushLook.sliderWidth
                    slider: root.screen.brushHardnessSlider
                }
                Label {
                    id: opacityLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Opacity")
                    font.pixelSize: 34
                }
                BrushSlider {
                    objectName: "brushOpacity"
                    Accessible.name: qsTr("Opacity")
                    width: brushLook.sliderWidth
                    slider: root.screen.brushOpacitySlider
                }
            }
        }

        // The tools.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            // Narrower than the six tools: smaller, not clipped.
            scale: Math.min(1, controls.width / Math.max(1, implicitWidth))
            ManualTool { objectName: "toolDraw"; button: root.screen.selectorColor; iconSource: "qrc:/icons/brush.svg"; caption: qsTr("Draw") }
            ManualTool { objectName: "toolErase"; button: root.screen.selectorErase; iconSource: "qrc:/icons/eraser.svg"; caption: qsTr("Erase") }
            ManualTool { objectName: "toolMove"; button: root.screen.selectorMove; iconSource: "qrc:/icons/move.svg"; caption: qsTr("Move") }
            ManualTool { objectName: "toolOriginal"; button: root.screen.selectorOriginal; iconSource: "qrc:/icons/eye.svg"; caption: qsTr("Original") }
            ManualTool { objectName: "toolUndo"; button: root.screen.selectorUndo; iconSource: "qrc:/icons/undo.svg"; caption: qsTr("Undo"); action: true }
            ManualTool { objectName: "toolRedo"; button: root.screen.selectorRedo; iconSource: "qrc:/icons/redo.svg"; caption: qsTr("Redo"); action: true }
        }

        Item {
            width: parent.width
            height: 170
            CompareButtons {
                id: compare
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                split: root.screen.splitToggle
                selection: root.screen.selectionToggle
            }
            // The smart brush: a stroke keeps to the colour it starts on.
            Row {
                anchors.left: compare.right
                anchors.leftMargin: 30
                anchors.verticalCenter: parent.verticalCenter
                spacing: 30
                visible: root.screen.drawGroup.active
                Item {
                    // Quick Controls' switch is small: scaled up, in a thumb-sized box.
                    width: 150
                    height: 140
                    anchors.verticalCenter: parent.verticalCenter
                    Switch {
                        objectName: "smartBrush"
                        Accessible.name: qsTr("Smart brush")
                        anchors.centerIn: parent
                        scale: 2.5
                        checked: root.screen.smartBrushToggle.isOn
                        onToggled: root.screen.smartBrushToggle.isOn = checked
                    }
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Smart brush")
                    font.pixelSize: 38
                }
            }
            IconButton {
                objectName: "manualInfo"
                Accessible.name: qsTr("Help")
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                button: root.screen.infoButton
                iconSource: "qrc:/icons/info.svg"
            }
        }
    }
}

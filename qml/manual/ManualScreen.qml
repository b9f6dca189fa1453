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

    // The viewing area: its centre is the view's origin; the zoomed photo is clipped to it.
    Item {
        id: viewingArea
        anchors.top: parent.top
        anchors.topMargin: 160
        width: parent.width
        height: 950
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
    }

    // The tool's controls: the brush size, or how to zoom and move.
    Item {
        id: controls
        anchors.top: viewingArea.bottom
        anchors.topMargin: 30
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
            Slider {
                id: brushSlider
                objectName: "brushSize"
                Accessible.name: qsTr("Brush size")
                width: 600
                height: 140
                from: root.screen.brushSizeSlider.minimum
                to: root.screen.brushSizeSlider.maximum
                value: root.screen.brushSizeSlider.value
                onMoved: root.screen.brushSizeSlider.value = value
                background: Rectangle {
                    x: brushSlider.leftPadding
                    y: brushSlider.topPadding + brushSlider.availableHeight / 2 - height / 2
                    width: brushSlider.availableWidth
                    height: 10
                    radius: 5
                    color: "#55FFFFFF"
                    Rectangle {
                        width: brushSlider.visualPosition * parent.width
                        height: parent.height
                        radius: 5
                        color: Material.accent
                    }
                }
                handle: Rectangle {
                    x: brushSlider.leftPadding + brushSlider.visualPosition * (brushSlider.availableWidth - width)
                    y: brushSlider.topPadding + brushSlider.availableHeight / 2 - height / 2
                    width: 60
                    height: 60
                    radius: 30
                    color: Material.accent
                }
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

    // The tools.
    Row {
        anchors.top: controls.bottom
        anchors.topMargin: 40
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        ManualTool { objectName: "toolDraw"; button: root.screen.selectorColor; iconSource: "qrc:/icons/brush.svg"; caption: qsTr("Draw") }
        ManualTool { objectName: "toolErase"; button: root.screen.selectorErase; iconSource: "qrc:/icons/eraser.svg"; caption: qsTr("Erase") }
        ManualTool { objectName: "toolMove"; button: root.screen.selectorMove; iconSource: "qrc:/icons/move.svg"; caption: qsTr("Move") }
        ManualTool { objectName: "toolOriginal"; button: root.screen.selectorOriginal; iconSource: "qrc:/icons/eye.svg"; caption: qsTr("Original") }
        ManualTool { objectName: "toolUndo"; button: root.screen.selectorUndo; iconSource: "qrc:/icons/undo.svg"; caption: qsTr("Undo"); action: true }
        ManualTool { objectName: "toolRedo"; button: root.screen.selectorRedo; iconSource: "qrc:/icons/redo.svg"; caption: qsTr("Redo"); action: true }
    }

    IconButton {
        objectName: "manualInfo"
        Accessible.name: qsTr("Help")
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        button: root.screen.infoButton
        iconSource: "qrc:/icons/info.svg"
    }
}

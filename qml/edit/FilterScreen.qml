import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane
import Halvane.Platform
import Halvane.Render

// What the splash and swap screens share: the photo, live from the studio; suggestions from the
// touch; the compare and help buttons, after any of the screen's own; the filter rows.
Item {
    id: root
    required property UIFilterScreen screen
    // The name the studio's view is attached under.
    required property string viewName
    // The delegate of a filter row; its root takes `required property <row type> row`.
    required property Component rowDelegate
    property string hintText: qsTr("Touch the photo, then press a color to keep it")
    // The screen's own buttons, shown before the compare button.
    default property alias tools: ownTools.data
    visible: screen.active

    // Upright, the controls go under the photo and keep at least the swatches and two rows; turned,
    // they go beside it.
    readonly property bool landscape: width > height
    readonly property real toolsHeight: 200
    // The compare buttons and the grey slider, under the swatches.
    readonly property real compareHeight: 150
    readonly property real sideWidth: Math.min(1080, Math.round(width * 0.46))

    // The photo, fitted by C++ into all the room the top bar and the controls leave; upright, no
    // taller than the photo at the full width, so the controls take what it does not need.
    Item {
        id: photoArea
        objectName: "photoArea"
        y: 160
        width: root.landscape ? root.width - root.sideWidth : root.width
        height: root.landscape ? root.height - 160
                               : Math.min(root.height - 160 - root.toolsHeight - root.compareHeight - 340,
                                          root.screen.photoAspect > 0 ? root.width * root.screen.photoAspect : root.height)
        clip: true

        RawImageView {
            id: studioView
            objectName: "studioView"
            Component.onCompleted: Registry.attachView(root.viewName, studioView)
        }

        // Over the part of the photo that shows.
        PointerArea {
            objectName: "imagePointer"
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("The photo: touch it to see its colors")
            x: Math.max(0, studioView.x)
            y: Math.max(0, studioView.y)
            width: Math.max(0, Math.min(photoArea.width, studioView.x + studioView.width) - x)
            height: Math.max(0, Math.min(photoArea.height, studioView.y + studioView.height) - y)
            handler: root.screen.imagePointer
        }

        SplitDividerOverlay {
            divider: root.screen.splitDivider
            view: studioView
        }
    }

    Column {
        id: controls
        x: root.landscape ? photoArea.width : 0
        y: root.landscape ? 160 : photoArea.y + photoArea.height
        width: root.landscape ? root.sideWidth : root.width
        height: root.height - y

        // Suggestions around the touch, then the buttons.
        Item {
            width: parent.width
            height: root.toolsHeight

            Row {
                id: swatches
                // Smaller where the screen has more buttons of its own.
                scale: Math.min(1, (buttons.x - anchors.leftMargin - 20) / Math.max(1, implicitWidth))
                transformOrigin: Item.Left
                anchors.left: parent.left
                anchors.leftMargin: 28
                anchors.verticalCenter: parent.verticalCenter
                spacing: 22

                Repeater {
                    model: root.screen.preselectModel
                    delegate: Item {
                        id: slot
                        required property UIStudioPreselectColor row
                        required property int index
                        objectName: "swatch" + index
                        activeFocusOnTab: slot.row.actionButton.interactable
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("Keep %1").arg(Registry.colorName(slot.row.colorImage.color))
                        Accessible.onPressAction: activate()
                        function activate() { if (slot.row.actionButton.interactable) slot.row.actionButton.click() }
                        width: 130
                        height: 130
                        Swatch {
                            anchors.fill: parent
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

            Row {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                Row {
                    id: ownTools
                    spacing: 4
                }

                // On, the unedited photo shows.
                RoundButton {
                    objectName: "showOriginal"
                    Accessible.name: qsTr("Show the original photo")
                    width: 132
                    height: 132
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
                    objectName: "infoButton"
                    width: 132
                    height: 132
                    button: root.screen.infoButton
                    iconSource: "qrc:/icons/info.svg"
                    Accessible.name: qsTr("Help")
                }
            }
        }

        // Compare: the split and the selection view; how grey the rest goes.
        Item {
            width: parent.width
            height: root.compareHeight

            CompareButtons {
                id: compareButtons
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                split: root.screen.splitToggle
                selection: root.screen.selectionToggle
            }

            Row {
                anchors.left: compareButtons.right
                anchors.leftMargin: 24
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                readonly property SliderState grey: root.screen.greySlider
                opacity: grey.interactable ? 1 : 0.4

                Label {
                    id: greyLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Gray")
                    font.pixelSize: 38
                }
                Slider {
                    id: greySlider
                    objectName: "greyStrength"
                    Accessible.name: qsTr("How gray the rest goes")
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(140, parent.width - greyLabel.width - greyValue.width - 2 * parent.spacing)
                    height: 140
                    enabled: parent.grey.interactable
                    from: parent.grey.minimum
                    to: parent.grey.maximum
                    value: parent.grey.value
                    onMoved: parent.grey.value = value
                    onPressedChanged: if (!pressed) parent.grey.slideEnded()
                }
                Label {
                    id: greyValue
                    anchors.verticalCenter: parent.verticalCenter
                    width: 110
                    horizontalAlignment: Text.AlignRight
                    text: qsTr("%1%").arg(Math.round(parent.grey.value * 100))
                    font.pixelSize: 38
                }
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
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTr("Touch")
                    sourceSize.width: 110
                    sourceSize.height: 110
                    opacity: 0.8
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    // Two lines where a language needs them.
                    width: controls.width - 80
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    text: root.hintText
                    font.pixelSize: 40
                    opacity: 0.7
                }
            }
        }

        // The filter rows, newest first.
        ListView {
            objectName: "colorBoxes"
            width: parent.width
            height: Math.max(0, controls.height - root.toolsHeight - root.compareHeight - hint.height)
            clip: true
            model: root.screen.colorBoxesModel
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: root.rowDelegate
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// One filter row: the tolerance's lower bound, the picked colour, its upper bound, the spread
// slider and the remove button.
Item {
    id: root
    required property UIStudioColorBox box
    width: ListView.view ? ListView.view.width : 1080
    height: 170
    visible: box.active

    Rectangle {
        anchors.fill: parent
        anchors.margins: 10
        radius: 28
        color: "#2C2C33"
    }

    Row {
        id: swatches
        anchors.left: parent.left
        anchors.leftMargin: 40
        anchors.verticalCenter: parent.verticalCenter
        spacing: -18

        Swatch { view: root.box.colorImageMin; width: 80; height: 80; anchors.verticalCenter: parent.verticalCenter }
        Swatch { view: root.box.colorImage; width: 120; height: 120; z: 1; border.width: 5; border.color: "white" }
        Swatch { view: root.box.colorImageMax; width: 80; height: 80; anchors.verticalCenter: parent.verticalCenter }
    }

    Slider {
        id: slider
        objectName: "spreadSlider"
        anchors.left: swatches.right
        anchors.leftMargin: 30
        anchors.right: remove.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        height: 140
        from: root.box.toleranceSlider.minimum
        to: root.box.toleranceSlider.maximum
        value: root.box.toleranceSlider.value
        onMoved: root.box.toleranceSlider.value = value
        onPressedChanged: if (!slider.pressed) root.box.toleranceSlider.slideEnded()

        // A handle and track a finger can find.
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 10
            radius: 5
            color: "#55FFFFFF"
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 5
                color: Material.accent
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 56
            height: 56
            radius: 28
            color: slider.pressed ? Qt.lighter(Material.accent, 1.2) : Material.accent
        }
    }

    IconButton {
        id: remove
        objectName: "removeButton"
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        button: root.box.removeButton
        iconSource: "qrc:/icons/close.svg"
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// What every filter row shows: its swatches (the children), the spread slider, the scope toggle
// (for a colour found by touching the photo) and the remove button.
Item {
    id: root
    required property UIFilterRow filter
    default property alias swatches: swatchRow.data
    property alias swatchSpacing: swatchRow.spacing
    width: ListView.view ? ListView.view.width : 1080
    height: 170
    visible: filter.active

    Rectangle {
        anchors.fill: parent
        anchors.margins: 10
        radius: 28
        color: "#2C2C33"
    }

    Row {
        id: swatchRow
        anchors.left: parent.left
        anchors.leftMargin: 40
        anchors.verticalCenter: parent.verticalCenter
    }

    Slider {
        id: slider
        objectName: "spreadSlider"
        Accessible.name: qsTr("Spread")
        anchors.left: swatchRow.right
        anchors.leftMargin: 30
        anchors.right: scope.visible ? scope.left : remove.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        height: 140
        from: root.filter.toleranceSlider.minimum
        to: root.filter.toleranceSlider.maximum
        value: root.filter.toleranceSlider.value
        onMoved: root.filter.toleranceSlider.value = value
        onPressedChanged: if (!slider.pressed) root.filter.toleranceSlider.slideEnded()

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

    // On, the filter keeps to the places touched; its text says which scope holds now.
    Button {
        id: scope
        objectName: "scopeToggle"
        visible: root.filter.scopeToggle.active
        anchors.right: remove.left
        anchors.verticalCenter: parent.verticalCenter
        width: 220
        height: 110
        checkable: true
        checked: root.filter.scopeToggle.isOn
        onToggled: root.filter.scopeToggle.isOn = checked
        font.pixelSize: 34
        font.capitalization: Font.MixedCase
        text: checked ? qsTr("Only here") : qsTr("Everywhere")
        Accessible.name: text
        // A pill: filled while only here, an outline while everywhere.
        background: Rectangle {
            implicitHeight: 88
            y: (scope.height - height) / 2
            width: scope.width
            height: 88
            radius: height / 2
            color: scope.checked ? Material.accent : "transparent"
            border.width: 3
            border.color: scope.checked ? Material.accent : "#99FFFFFF"
            opacity: scope.pressed ? 0.8 : 1
        }
        contentItem: Text {
            text: scope.text
            font: scope.font
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    IconButton {
        id: remove
        objectName: "removeButton"
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        button: root.filter.removeButton
        iconSource: "qrc:/icons/close.svg"
        Accessible.name: qsTr("Remove this color")
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// A tool of the manual screen: icon over caption. The selected tool is the one not interactable;
// an action (Undo, Redo) is never selected, and not interactable it is greyed out.
Item {
    id: root
    required property ButtonState button
    property url iconSource: ""
    property string caption: ""
    property bool action: false
    readonly property bool selected: !action && !button.interactable
    width: 172
    height: 190
    visible: button.active
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: caption
    Accessible.checkable: !action
    Accessible.checked: selected
    Accessible.onPressAction: activate()
    function activate() { button.click() }
    opacity: action && !button.interactable ? 0.35 : 1

    Rectangle {
        anchors.fill: parent
        anchors.margins: 8
        radius: 32
        color: root.selected ? Material.accent : (area.pressed ? "#3A3A42" : "transparent")
        border.width: root.activeFocus ? 5 : 0
        border.color: "white"
    }

    Column {
        anchors.centerIn: parent
        spacing: 6
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: root.iconSource
            sourceSize.width: 80
            sourceSize.height: 80
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            // A longer word (German "Wiederholen") shrinks to the tool's width.
            width: root.width - 16
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 22
            text: root.caption
            font.pixelSize: 34
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        // A selected tool or a greyed-out action takes no press.
        onClicked: root.button.click()
    }
}

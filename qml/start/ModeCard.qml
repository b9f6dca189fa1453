import QtQuick
import Halvane

// A mode button of the start section: the mode's title over what it does. Qt Quick's own items,
// so the start screen's first frame does not wait for Qt's controls.
Rectangle {
    id: root
    required property ButtonState button
    property string title: ""
    property string description: ""
    property color tint: "#FF7043"
    width: 960
    height: 250
    radius: 40
    color: area.pressed ? "#3A3A42" : "#2C2C33"
    visible: button.active
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: description
    Accessible.onPressAction: activate()
    // Space or Enter on the focused card (see Main.qml).
    function activate() { if (button.interactable) button.click() }
    border.width: activeFocus ? 6 : 0
    border.color: "#FF7043"

    Rectangle {
        anchors.left: parent.left
        anchors.leftMargin: 50
        anchors.verticalCenter: parent.verticalCenter
        width: 110
        height: 110
        radius: 55
        color: root.tint
    }

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 200
        anchors.right: parent.right
        anchors.rightMargin: 40
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Text {
            text: root.title
            color: "white"
            font.pixelSize: 56
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width
            text: root.description
            color: "white"
            wrapMode: Text.Wrap
            font.pixelSize: 36
            opacity: 0.75
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.button.interactable
        onClicked: root.button.click()
    }
}

import QtQuick
import Halvane

// One cell of the destination picker: its colour, pressed to choose it; the chosen one is ringed.
Rectangle {
    id: root
    required property UIStudioSwapColor_ColorPickBox row
    // At least about 100 canvas units a side, for a finger; eight fill a row of the canvas.
    width: 119
    height: 119
    radius: 14
    color: row.myImage.color
    visible: row.active
    Accessible.role: Accessible.Button
    Accessible.name: Registry.colorName(color)
    Accessible.checkable: true
    Accessible.checked: row.chosen
    Accessible.onPressAction: if (row.mybutton.interactable) row.mybutton.click()
    // A faint edge, so black and the darkest shades stand out from the sheet.
    border.color: "#30FFFFFF"
    border.width: 2

    Rectangle {
        objectName: "chosenRing"
        visible: root.row.chosen
        anchors.fill: parent
        anchors.margins: -7
        radius: root.radius + 6
        color: "transparent"
        border.width: 6
        border.color: "white"
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.row.mybutton.interactable
        onClicked: root.row.mybutton.click()
    }
}

import QtQuick
import Halvane

// A swap filter row: the picked colour, an arrow, and the colour it turns into; pressing that
// one opens the picker for this row.
FilterRow {
    id: root
    required property UIStudioSwapColorBox box
    filter: box
    swatchSpacing: 8

    Swatch {
        view: root.box.colorImage1
        width: 110
        height: 110
        anchors.verticalCenter: parent.verticalCenter
    }
    Image {
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/icons/arrow.svg"
        sourceSize.width: 56; sourceSize.height: 56
        opacity: 0.8
    }
    Swatch {
        objectName: "destinySwatch"
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Change the new color, now %1").arg(Registry.colorName(color))
        Accessible.onPressAction: activate()
        function activate() { if (root.box.colorButton2.interactable) root.box.colorButton2.click() }
        view: root.box.colorImage2
        width: 110
        height: 110
        anchors.verticalCenter: parent.verticalCenter
        border.width: 5
        border.color: "white"
        MouseArea {
            anchors.fill: parent
            anchors.margins: -14  // a finger-sized target around the swatch
            enabled: root.box.colorButton2.interactable
            onClicked: root.box.colorButton2.click()
        }
    }
}

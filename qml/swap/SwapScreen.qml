import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The "Swap Color" screen: the photo, live from the swap studio; suggestions from the touch; rows
// of a colour and the colour it turns into; the button that greys the rest or gives it back.
FilterScreen {
    id: root
    required property UIStudioSwap swap
    screen: swap
    viewName: "swap"
    hintText: qsTr("Touch the photo, then press a color to change it")
    rowDelegate: Component {
        SwapColorRow {
            required property UIStudioSwapColorBox row
            box: row
        }
    }

    // Pressed in (filled) while the rest of the photo shows grey; its name says which.
    RoundButton {
        id: blackAndWhite
        objectName: "blackAndWhite"
        readonly property bool on: root.swap.blackAndWhiteOn
        width: 132
        height: 132
        flat: !on
        highlighted: on
        visible: root.swap.swapBlackAndWhiteMode.active
        enabled: root.swap.swapBlackAndWhiteMode.interactable
        onClicked: root.swap.swapBlackAndWhiteMode.click()
        Accessible.name: on ? qsTr("Black and white: on") : qsTr("Black and white: off")
        Accessible.checkable: true
        Accessible.checked: on
        Image {
            anchors.centerIn: parent
            source: "qrc:/icons/contrast.svg"
            sourceSize.width: 72; sourceSize.height: 72
            opacity: blackAndWhite.enabled ? 1 : 0.4
        }
    }
}

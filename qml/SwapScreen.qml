import QtQuick
import Halvane

// The "Swap Color" screen: the photo, live from the swap studio; suggestions from the touch; rows
// of a colour and the colour it turns into; the button that greys the rest or gives it back.
FilterScreen {
    id: root
    required property UIStudioSwap swap
    screen: swap
    viewName: "swap"
    hintText: qsTr("Touch the photo, then press a colour to change it")
    rowDelegate: Component {
        SwapColorRow {
            required property UIStudioSwapColorBox row
            box: row
        }
    }

    IconButton {
        objectName: "blackAndWhite"
        Accessible.name: qsTr("Turn the rest of the photo black and white or back to color")
        width: 132
        height: 132
        button: root.swap.swapBlackAndWhiteMode
        iconSource: "qrc:/icons/contrast.svg"
    }
}

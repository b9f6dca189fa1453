import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// A slider of the brush (size, hardness, opacity), driving its C++ state; a thumb-sized handle.
Slider {
    id: control
    required property SliderState slider
    height: 140
    from: slider.minimum
    to: slider.maximum
    value: slider.value
    onMoved: slider.value = value
    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + control.availableHeight / 2 - height / 2
        width: control.availableWidth
        height: 10
        radius: 5
        color: "#55FFFFFF"
        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 5
            color: Material.accent
        }
    }
    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + control.availableHeight / 2 - height / 2
        width: 60
        height: 60
        radius: 30
        color: Material.accent
    }
}

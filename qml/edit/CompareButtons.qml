import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The compare buttons of an edit screen: the before/after split, and the selection view shown
// while held or once tapped.
Row {
    id: root
    required property ToggleState split
    required property HoldToggleState selection
    spacing: 4

    // On, the divider shows over the photo.
    RoundButton {
        objectName: "splitView"
        Accessible.name: qsTr("Compare before and after")
        width: 140
        height: 140
        checkable: true
        flat: !checked
        checked: root.split.isOn
        highlighted: checked
        onToggled: root.split.isOn = checked
        Image {
            anchors.centerIn: parent
            source: "qrc:/icons/split.svg"
            sourceSize.width: 72; sourceSize.height: 72
        }
    }

    // Held, or tapped on, what the edit keeps shows tinted over the grey photo.
    RoundButton {
        objectName: "showSelection"
        Accessible.name: qsTr("Show the selection")
        Accessible.checkable: true
        Accessible.checked: root.selection.isOn
        width: 140
        height: 140
        flat: !root.selection.isOn
        highlighted: root.selection.isOn
        onPressed: root.selection.press()
        onPressAndHold: root.selection.hold()
        onReleased: root.selection.release()
        onCanceled: root.selection.cancel()
        Image {
            anchors.centerIn: parent
            source: "qrc:/icons/selection.svg"
            sourceSize.width: 72; sourceSize.height: 72
        }
    }
}

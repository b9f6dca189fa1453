import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The compare buttons of an edit screen: the before/after split, and (where the screen has one)
// the selection view shown while held or once tapped.
Row {
    id: root
    required property ToggleState split
    // None: no selection button.
    property HoldToggleState selection: null
    readonly property bool selectionOn: selection ? selection.isOn : false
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
        visible: root.selection !== null
        Accessible.name: qsTr("Show the selection")
        Accessible.checkable: true
        Accessible.checked: root.selectionOn
        // A screen reader's press is a tap: it flips the view.
        Accessible.onPressAction: if (root.selection) { root.selection.press(); root.selection.release() }
        width: 140
        height: 140
        flat: !root.selectionOn
        highlighted: root.selectionOn
        onPressed: if (root.selection) root.selection.press()
        onPressAndHold: if (root.selection) root.selection.hold()
        onReleased: if (root.selection) root.selection.release()
        onCanceled: if (root.selection) root.selection.cancel()
        Image {
            anchors.centerIn: parent
            source: "qrc:/icons/selection.svg"
            sourceSize.width: 72; sourceSize.height: 72
        }
    }
}

import QtQuick
import Halvane

// The input blocker: while shown, no tap reaches what lies under it.
MouseArea {
    required property UIBlocker blocker
    visible: blocker.active
    hoverEnabled: true
}

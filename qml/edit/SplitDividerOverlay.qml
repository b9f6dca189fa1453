import QtQuick
import QtQuick.Controls
import Halvane
import Halvane.Render

// The before/after divider over the part of the photo that shows: the photo unedited on its left,
// the edit on its right. Drawn only: the touches go to the photo's pointer area, and C++ decides
// what takes the line. Its parent is the photo's area.
Item {
    id: root
    objectName: "splitDivider"
    required property SplitDividerState divider
    required property RawImageView view
    visible: divider.active
    x: Math.round(divider.position * parent.width) - width / 2
    y: Math.max(0, view.y)
    width: 140
    height: Math.max(0, Math.min(parent.height, view.y + view.height) - y)

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 10
        height: parent.height
        color: "#90000000"
        Rectangle {
            anchors.centerIn: parent
            width: 4
            height: parent.height
            color: "white"
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: root.divider.held ? 108 : 92
        height: width
        radius: width / 2
        color: "white"
        border.color: "#90000000"
        border.width: 3
        Text {
            anchors.centerIn: parent
            text: "\u25C0 \u25B6"
            color: "#303030"
            font.pixelSize: 34
        }
    }
    Label {
        anchors.right: parent.horizontalCenter
        anchors.rightMargin: 18
        y: 16
        text: qsTr("Before")
        font.pixelSize: 34
        style: Text.Outline
        styleColor: "#A0000000"
    }
    Label {
        anchors.left: parent.horizontalCenter
        anchors.leftMargin: 18
        y: 16
        text: qsTr("After")
        font.pixelSize: 34
        style: Text.Outline
        styleColor: "#A0000000"
    }
}

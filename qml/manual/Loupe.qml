import QtQuick
import Halvane

// The loupe, while a finger paints: the spot under the brush magnified (a round picture from C++),
// ringed, with the brush's outline at its centre. C++ places it clear of the finger.
Item {
    id: root
    required property LoupeState loupe
    objectName: "loupe"
    visible: loupe.active
    width: loupe.diameter
    height: loupe.diameter
    x: loupe.centre.x - width / 2
    y: loupe.centre.y - height / 2

    Rectangle {
        anchors.fill: parent
        anchors.margins: -10
        radius: width / 2
        color: "#66000000"
    }
    Image {
        anchors.fill: parent
        source: root.loupe.spot.source
        smooth: false
        cache: false
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.color: "white"
        border.width: 6
    }
    // The brush, as large as it paints at this magnification.
    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width, root.loupe.outline)
        height: width
        radius: width / 2
        color: "transparent"
        border.color: "white"
        border.width: 3
        Rectangle {
            anchors.fill: parent
            anchors.margins: 3
            radius: width / 2
            color: "transparent"
            border.color: "#80000000"
            border.width: 2
        }
    }
}

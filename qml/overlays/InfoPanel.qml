import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The info panel: a screen's help text, sized to the text; links in it open in the browser.
Rectangle {
    id: root
    required property UIInfo info
    visible: info.active
    color: "#A0000000"

    MouseArea {
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Close")
        onClicked: root.info.closeButton.click()
    }

    Rectangle {
        anchors.centerIn: parent
        width: 940
        height: text.implicitHeight + 260
        radius: 36
        color: "#303036"

        MouseArea {
            anchors.fill: parent
        }

        Label {
            id: text
            objectName: "infoText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 60
            text: root.info.infoText.text
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            font.pixelSize: 42
            lineHeight: 1.15
            linkColor: Material.accent
            onLinkActivated: (link) => root.info.links.onLabelClicked(link)
        }

        IconButton {
            objectName: "closeInfo"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            anchors.horizontalCenter: parent.horizontalCenter
            button: root.info.closeButton
            iconSource: "qrc:/icons/close.svg"
            Accessible.name: qsTr("Close")
        }
    }
}

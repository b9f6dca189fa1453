import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The editing screens' top bar: back, the screen's title, and the next button with its caption.
Rectangle {
    id: root
    required property UITopBar bar
    height: 160
    color: "#26262C"
    visible: bar.active

    IconButton {
        objectName: "backButton"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        button: root.bar.backButton
        iconSource: "qrc:/icons/back.svg"
        Accessible.name: qsTr("Back")
    }

    Label {
        anchors.centerIn: parent
        text: root.bar.title.text
        textFormat: Text.StyledText
        font.pixelSize: 54
        font.weight: Font.DemiBold
    }

    Button {
        objectName: "nextButton"
        Accessible.name: text
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        height: 130
        leftPadding: 44
        rightPadding: 44
        highlighted: true
        Material.elevation: 0
        visible: root.bar.nextButton.active
        enabled: root.bar.nextButton.interactable
        text: root.bar.nextText.text
        font.pixelSize: 44
        font.capitalization: Font.MixedCase
        onClicked: root.bar.nextButton.click()
    }
}

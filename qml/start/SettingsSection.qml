import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The settings section: the manual brush's offset above the finger, whether saves keep the
// photo's location, the size of a save, clean edges, and the originals kept to edit again.
Item {
    id: root
    required property UIStudioStart_Settings section
    visible: section.active

    // Taller than the room a turned phone leaves: the cards scroll.
    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: content
            width: scroller.width
            height: originalsCard.y + originalsCard.height + 60

            Label {
                id: heading
                anchors.left: parent.left
                anchors.leftMargin: 60
                anchors.top: parent.top
                anchors.topMargin: 160
                text: qsTr("Settings")
                font.pixelSize: 72
                font.weight: Font.DemiBold
            }

            Rectangle {
                id: offsetCard
                anchors.top: heading.bottom
                anchors.topMargin: 60
                anchors.horizontalCenter: parent.horizontalCenter
                width: 960
                height: 420
                radius: 40
                color: "#2C2C33"

                Label {
                    id: title
                    anchors.left: parent.left
                    anchors.leftMargin: 50
                    anchors.top: parent.top
                    anchors.topMargin: 50
                    text: qsTr("Brush offset")
                    font.pixelSize: 50
                }
                IconButton {
                    objectName: "settingsInfo"
                    Accessible.name: qsTr("Help")
                    anchors.right: parent.right
                    anchors.rightMargin: 30
                    anchors.verticalCenter: title.verticalCenter
                    button: root.section.infoButton
                    iconSource: "qrc:/icons/info.svg"
                }
                Label {
                    id: hint
                    anchors.left: parent.left
                    anchors.leftMargin: 50
                    anchors.right: parent.right
                    anchors.rightMargin: 50
                    anchors.top: title.bottom
                    anchors.topMargin: 16
                    text: qsTr("Pixels the brush paints above your finger, from -100 to 100")
                    wrapMode: Text.Wrap
                    font.pixelSize: 36
                    opacity: 0.7
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: hint.bottom
                    anchors.topMargin: 40
                    spacing: 40
                    RoundButton {
                        objectName: "offsetMinus"
                        Accessible.name: qsTr("Lower the brush offset")
                        width: 150
                        height: 150
                        text: "−"
                        font.pixelSize: 70
                        onClicked: root.section.verticalOffsetMinus.click()
                    }
                    TextField {
                        id: field
                        objectName: "offsetField"
                        Accessible.name: qsTr("Brush offset")
                        anchors.verticalCenter: parent.verticalCenter
                        width: 300
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 64
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        // Digits and a leading minus; the C++ field clamps the number to -100..100.
                        validator: RegularExpressionValidator { regularExpression: /-?[0-9]{0,3}/ }
                        text: root.section.verticalOffsetInputField.text
                        onTextEdited: root.section.verticalOffsetInputField.text = text
                    }
                    RoundButton {
                        objectName: "offsetPlus"
                        Accessible.name: qsTr("Raise the brush offset")
                        width: 150
                        height: 150
                        text: "+"
                        font.pixelSize: 70
                        onClicked: root.section.verticalOffsetPlus.click()
                    }
                }
            }

            Rectangle {
                id: locationCard
                anchors.top: offsetCard.bottom
                anchors.topMargin: 40
                anchors.horizontalCenter: parent.horizontalCenter
                width: 960
                height: 230
                radius: 40
                color: "#2C2C33"

                Label {
                    id: locationTitle
                    anchors.left: parent.left
                    anchors.leftMargin: 50
                    anchors.right: locationSwitch.left
                    // The switch is drawn scaled about its right edge: leave room for what it covers.
                    anchors.rightMargin: locationSwitch.width * (locationSwitch.scale - 1) + 30
                    anchors.top: parent.top
                    anchors.topMargin: 50
                    text: qsTr("Keep location")
                    font.pixelSize: 50
                }
                Label {
                    anchors.left: parent.left
                    anchors.leftMargin: 50
                    anchors.right: locationSwitch.left
                    anchors.rightMargin: locationSwitch.width * (locationSwitch.scale - 1) + 30
                    anchors.top: locationTitle.bottom
                    anchors.topMargin: 16
                    text: qsTr("Saved pictures keep where the photo was taken")
                    wrapMode: Text.Wrap
                    font.pixelSize: 36
                    opacity: 0.7
                }
                Switch {
                    id: locationSwitch
                    objectName: "keepLocation"
                    Accessible.name: qsTr("Keep location")
                    anchors.right: parent.right
                    anchors.rightMargin: 40
                    anchors.verticalCenter: parent.verticalCenter
                    scale: 2.5
                    transformOrigin: Item.Right
                    checked: root.section.keepLocationToggle.isOn
                    onToggled: root.section.keepLocationToggle.isOn = checked
                }
            }

            Rectangle {
                id: sizeCard
                anchors.top: locationCard.bottom
                anchors.topMargin: 40
                anchors.horizontalCenter: parent.horizontalCenter
                width: 960
                height: sizeChoices.height + 100
                radius: 40
                color: "#2C2C33"

                Column {
                    id: sizeChoices
                    anchors.left: parent.left
                    anchors.leftMargin: 30
                    anchors.right: parent.right
                    anchors.rightMargin: 30
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    RadioButton {
                        objectName: "saveFullSize"
                        Accessible.name: text
                        width: parent.width
                        text: qsTr("Save at full size")
                        font.pixelSize: 50
                        indicator.scale: 2
                        leftPadding: 50
                        spacing: 45
                        checked: !root.section.saveAt1920Toggle.isOn
                        onToggled: if (checked) root.section.saveAt1920Toggle.isOn = false
                    }
                    RadioButton {
                        objectName: "saveAt1920"
                        Accessible.name: text
                        width: parent.width
                        text: qsTr("Save at 1920 pixels")
                        font.pixelSize: 50
                        indicator.scale: 2
                        leftPadding: 50
                        spacing: 45
                        checked: root.section.saveAt1920Toggle.isOn
                        onToggled: if (checked) root.section.saveAt1920Toggle.isOn = true
                    }
                }
            }

            Rectangle {
                id: edgesCard
                anchors.top: sizeCard.bottom
                anchors.topMargin: 40
                anchors.horizontalCenter: parent.horizontalCenter
                width: 960
                height: 230
                radius: 40
                color: "#2C2C33"

                Label {
                    id: edgesTitle
                    anchors.left: parent.left
                    anchors.leftMargin: 50
                    anchors.right: edgesSwitch.left
                    anchors.rightMargin: edgesSwitch.width * (edgesSwitch.scale - 1) + 30
                    anchors.top: parent.top
                    anchors.topMargin: 50
                    text: qsTr("Clean edges")
                    font.pixelSize: 50
                }
                Label {
                    anchors.left: parent.left
                    anchors.leftMargin: 50
                    anchors.right: edgesSwitch.left
                    anchors.rightMargin: edgesSwitch.width * (edgesSwitch.scale - 1) + 30
                    anchors.top: edgesTitle.bottom
                    anchors.topMargin: 16
                    text: qsTr("Soft edges that follow the photo, no pinholes or specks")
                    wrapMode: Text.Wrap
                    font.pixelSize: 36
                    opacity: 0.7
                }
                Switch {
                    id: edgesSwitch
                    objectName: "cleanEdges"
                    Accessible.name: qsTr("Clean edges")
                    anchors.right: parent.right
                    anchors.rightMargin: 40
                    anchors.verticalCenter: parent.verticalCenter
                    scale: 2.5
                    transformOrigin: Item.Right
                    checked: root.section.cleanEdgesToggle.isOn
                    onToggled: root.section.cleanEdgesToggle.isOn = checked
                }
            }

            Rectangle {
                id: originalsCard
                anchors.top: edgesCard.bottom
                anchors.topMargin: 40
                anchors.horizontalCenter: parent.horizontalCenter
                width: 960
                height: originalsTitle.height + originalsSpace.height + removeOriginals.height + 156
                radius: 40
                color: "#2C2C33"

                Label {
                    id: originalsTitle
                    anchors.left: parent.left
                    anchors.leftMargin: 50
                    anchors.right: originalsSwitch.left
                    anchors.rightMargin: originalsSwitch.width * (originalsSwitch.scale - 1) + 30
                    anchors.top: parent.top
                    anchors.topMargin: 50
                    text: qsTr("Keep originals to edit again")
                    wrapMode: Text.Wrap
                    font.pixelSize: 50
                }
                Label {
                    id: originalsSpace
                    objectName: "originalsSpace"
                    anchors.left: parent.left
                    anchors.leftMargin: 50
                    anchors.right: originalsSwitch.left
                    anchors.rightMargin: originalsSwitch.width * (originalsSwitch.scale - 1) + 30
                    anchors.top: originalsTitle.bottom
                    anchors.topMargin: 16
                    text: root.section.originalsSpace.text
                    wrapMode: Text.Wrap
                    font.pixelSize: 36
                    opacity: 0.7
                }
                Switch {
                    id: originalsSwitch
                    objectName: "keepOriginals"
                    Accessible.name: qsTr("Keep originals to edit again")
                    anchors.right: parent.right
                    anchors.rightMargin: 40
                    anchors.verticalCenter: originalsTitle.verticalCenter
                    scale: 2.5
                    transformOrigin: Item.Right
                    checked: root.section.keepOriginalsToggle.isOn
                    onToggled: root.section.keepOriginalsToggle.isOn = checked
                }
                Button {
                    id: removeOriginals
                    objectName: "removeOriginals"
                    Accessible.name: text
                    anchors.left: parent.left
                    anchors.leftMargin: 40
                    anchors.top: originalsSpace.bottom
                    anchors.topMargin: 40
                    height: 130
                    leftPadding: 40
                    rightPadding: 40
                    Material.elevation: 0
                    Material.background: "#3A3A42"
                    enabled: root.section.removeOriginalsButton.interactable
                    text: qsTr("Remove originals")
                    font.pixelSize: 44
                    font.capitalization: Font.MixedCase
                    onClicked: root.section.removeOriginalsButton.click()
                }
            }
        }
    }
}

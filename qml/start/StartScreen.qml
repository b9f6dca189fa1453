import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The start screen: the start section (mode choice and photo intake), the gallery and the settings.
Item {
    id: root
    required property UIStudioStart screen
    readonly property UIStudioStart_Start start: screen.startSection
    visible: screen.active

    // The start section.
    Item {
        anchors.fill: parent
        anchors.bottomMargin: tabs.height
        visible: root.start.active

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 150
            source: "qrc:/logo.svg"
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Halvane")
            sourceSize.width: 720
            sourceSize.height: 192
        }

        Label {
            id: subtitle
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 420
            text: qsTr("How do you want to edit your photo?")
            font.pixelSize: 44
            opacity: 0.8
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: subtitle.bottom
            anchors.topMargin: 70
            spacing: 40
            ModeCard {
                objectName: "modeSplash"
                button: root.start.editModeTintelButton
                title: qsTr("Color Splash")
                description: qsTr("Keep the colors you touch; the rest turns gray")
                tint: "#FF7043"
            }
            ModeCard {
                objectName: "modeSwap"
                button: root.start.editModeSwapButton
                title: qsTr("Swap Color")
                description: qsTr("Turn the colors you touch into others")
                tint: "#42A5F5"
            }
            ModeCard {
                objectName: "modeFrame"
                button: root.start.editModeFrameButton
                title: qsTr("Color Frame")
                description: qsTr("Lay a frame over your photo")
                tint: "#66BB6A"
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            spacing: 30
            IconButton {
                objectName: "startInfo"
                button: root.start.infoButton
                iconSource: "qrc:/icons/info.svg"
                Accessible.name: qsTr("About Halvane")
            }
            Button {
                flat: true
                height: 140
                text: qsTr("Facebook")
                objectName: "facebook"
                Accessible.name: text
                font.pixelSize: 38
                font.capitalization: Font.MixedCase
                onClicked: root.start.facebookButton.click()
            }
            Button {
                flat: true
                height: 140
                text: qsTr("Instagram")
                objectName: "instagram"
                Accessible.name: text
                font.pixelSize: 38
                font.capitalization: Font.MixedCase
                onClicked: root.start.instagramButton.click()
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: root.start.versionText.text
                font.pixelSize: 34
                opacity: 0.6
            }
        }
    }

    // The gallery and the settings sections, each built the first time it shows, then kept.
    Loader {
        anchors.fill: parent
        anchors.bottomMargin: tabs.height
        readonly property bool wanted: root.screen.gallerySection.active
        onWantedChanged: if (wanted && !item) setSource("GallerySection.qml", { section: root.screen.gallerySection })
    }
    Loader {
        anchors.fill: parent
        anchors.bottomMargin: tabs.height
        readonly property bool wanted: root.screen.settingsSection.active
        onWantedChanged: if (wanted && !item) setSource("SettingsSection.qml", { section: root.screen.settingsSection })
    }

    // The section buttons.
    Row {
        id: tabs
        anchors.bottom: parent.bottom
        width: parent.width
        height: 170
        Repeater {
            model: [
                { name: "tabStart", text: qsTr("Start"), button: root.screen.startSectionButton },
                { name: "tabGallery", text: qsTr("Gallery"), button: root.screen.gallerySectionButton },
                { name: "tabSettings", text: qsTr("Settings"), button: root.screen.settingsSectionButton }
            ]
            delegate: Rectangle {
                id: tab
                required property var modelData
                objectName: modelData.name
                activeFocusOnTab: true
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.text
                Accessible.checkable: true
                Accessible.checked: !modelData.button.interactable
                Accessible.onPressAction: activate()
                function activate() { modelData.button.click() }
                border.width: activeFocus ? 5 : 0
                border.color: Material.accent
                width: 360
                height: 170
                color: "#26262C"
                Label {
                    anchors.centerIn: parent
                    text: tab.modelData.text
                    font.pixelSize: 40
                    font.weight: tab.modelData.button.interactable ? Font.Normal : Font.DemiBold
                    color: tab.modelData.button.interactable ? "#B0FFFFFF" : Material.accent
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 8
                    visible: !tab.modelData.button.interactable
                    color: Material.accent
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: tab.modelData.button.click()
                }
            }
        }
    }

    // A photo file dropped on the window counts as a gallery pick while the panel is open.
    DropArea {
        anchors.fill: parent
        enabled: root.start.selectPhotoPanel.active
        onDropped: (drop) => { if (drop.hasUrls) root.start.onPhotoDropped(drop.urls[0]) }
    }

    // The select-photo panel.
    Rectangle {
        anchors.fill: parent
        visible: root.start.selectPhotoPanel.active
        color: "#A0000000"

        MouseArea {
            anchors.fill: parent
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Close the panel")
            onClicked: root.start.selectPhotoPanel_CloseButton.click()
        }

        Rectangle {
            objectName: "selectPhotoPanel"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 620
            radius: 40
            color: "#303036"

            MouseArea {
                anchors.fill: parent
            }

            Label {
                anchors.left: parent.left
                anchors.leftMargin: 60
                anchors.top: parent.top
                anchors.topMargin: 60
                text: qsTr("Bring in a photo")
                font.pixelSize: 54
                font.weight: Font.DemiBold
            }
            IconButton {
                objectName: "closeSelectPhoto"
                anchors.right: parent.right
                anchors.rightMargin: 30
                anchors.top: parent.top
                anchors.topMargin: 30
                button: root.start.selectPhotoPanel_CloseButton
                iconSource: "qrc:/icons/close.svg"
                Accessible.name: qsTr("Close")
            }
            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 60
                spacing: 30
                Button {
                    objectName: "takePhoto"
                    Accessible.name: text
                    width: parent.width
                    height: 150
                    highlighted: true
                    Material.elevation: 0
                    enabled: root.start.takePhotoButton.interactable
                    text: qsTr("Take a photo")
                    font.pixelSize: 44
                    font.capitalization: Font.MixedCase
                    onClicked: root.start.takePhotoButton.click()
                }
                Button {
                    objectName: "pickGallery"
                    Accessible.name: text
                    width: parent.width
                    height: 150
                    highlighted: true
                    Material.elevation: 0
                    enabled: root.start.pickGalleryButton.interactable
                    text: qsTr("Pick from the gallery")
                    font.pixelSize: 44
                    font.capitalization: Font.MixedCase
                    onClicked: root.start.pickGalleryButton.click()
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("or drop a photo file here")
                    font.pixelSize: 34
                    opacity: 0.6
                }
            }
        }
    }

    // Over the whole start screen, tabs included, until it is closed; built when first opened.
    Loader {
        anchors.fill: parent
        readonly property bool wanted: root.screen.gallerySection.panelSeePhoto.active
        onWantedChanged: if (wanted && !item) setSource("BigPhotoPanel.qml", { section: root.screen.gallerySection })
    }
}

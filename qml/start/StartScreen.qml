import QtQuick
import Halvane

// The start screen: the start section (mode choice and photo intake), the gallery and the settings.
// What shows at start-up is drawn with Qt Quick's own items, not Qt's controls, so the first frame
// does not wait for the controls' style to load; the sections and panels that use them are built
// later (see the loaders below).
Item {
    id: root
    required property UIStudioStart screen
    readonly property UIStudioStart_Start start: screen.startSection
    visible: screen.active

    // A flat text button, drawn as the style's flat button is: white medium-weight text, a light
    // wash while hovered, focused or pressed.
    component TextButton: Item {
        id: button
        property alias text: label.text
        signal clicked()
        function activate() { clicked() }
        implicitWidth: Math.max(64, label.implicitWidth + 16)
        implicitHeight: 140
        width: implicitWidth
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: activate()
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            radius: 2
            color: "#20FFFFFF"
            visible: area.containsMouse || area.pressed || button.activeFocus
        }
        Text {
            id: label
            anchors.centerIn: parent
            anchors.alignWhenCentered: false  // as the style's button lays out its text
            color: "white"
            font.pixelSize: 38
            font.weight: Font.Medium
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }

    // A round icon button bound to a C++ button, as the widgets' icon button looks at rest.
    component RoundIconButton: Item {
        id: iconButton
        required property ButtonState button
        property url iconSource: ""
        function activate() { if (button.interactable) button.click() }
        width: 140
        height: 140
        visible: button.active
        enabled: button.interactable
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.onPressAction: activate()
        Rectangle {
            anchors.fill: parent
            anchors.margins: 6
            radius: width / 2
            color: "#20FFFFFF"
            visible: iconButton.enabled && (area.containsMouse || iconButton.activeFocus || area.pressed)
        }
        Image {
            anchors.centerIn: parent
            source: iconButton.iconSource
            sourceSize.width: 72; sourceSize.height: 72
            opacity: iconButton.enabled ? 1 : 0.4
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: iconButton.button.click()
        }
    }

    // The start section. Upright: the logo, the question and the mode cards, centred in the room
    // above the links; turned: the logo, the question and the links on the left, the cards beside.
    Item {
        id: startSection
        readonly property bool landscape: width > height
        anchors.fill: parent
        anchors.bottomMargin: tabs.height
        visible: root.start.active

        Column {
            id: heading
            x: startSection.landscape ? (startSection.width - modes.width - 80 - width) / 2 : (startSection.width - width) / 2
            y: startSection.landscape ? Math.max(40, (links.y - height) / 2)
                                      : Math.max(40, (links.y - height - 70 - modes.height) / 2)
            spacing: 78
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/start/logo.png"
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("Halvane")
                sourceSize.width: 720
                sourceSize.height: 192
            }
            Text {
                id: subtitle
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("How do you want to edit your photo?")
                color: "white"
                font.pixelSize: 44
                opacity: 0.8
            }
        }

        Column {
            id: modes
            x: startSection.landscape ? startSection.width - width - 60 : (startSection.width - width) / 2
            y: startSection.landscape ? Math.max(30, (startSection.height - height) / 2) : heading.y + heading.height + 70
            spacing: startSection.landscape ? 30 : 40
            ModeCard {
                objectName: "modeSplash"
                button: root.start.editModeSplashButton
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
            id: links
            x: startSection.landscape ? (startSection.width - modes.width - 80 - width) / 2 : (startSection.width - width) / 2
            y: startSection.height - height - (startSection.landscape ? 30 : 40)
            spacing: 30
            RoundIconButton {
                objectName: "startInfo"
                button: root.start.infoButton
                iconSource: "qrc:/start/info.png"
                Accessible.name: qsTr("About Halvane")
            }
            TextButton {
                text: qsTr("Facebook")
                objectName: "facebook"
                onClicked: root.start.facebookButton.click()
            }
            TextButton {
                text: qsTr("Instagram")
                objectName: "instagram"
                onClicked: root.start.instagramButton.click()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.start.versionText.text
                color: "white"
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
                border.color: "#FF7043"
                width: parent ? parent.width / 3 : 0
                height: 170
                color: "#26262C"
                Text {
                    anchors.centerIn: parent
                    text: tab.modelData.text
                    font.pixelSize: 40
                    font.weight: tab.modelData.button.interactable ? Font.Normal : Font.DemiBold
                    color: tab.modelData.button.interactable ? "#B0FFFFFF" : "#FF7043"
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 8
                    visible: !tab.modelData.button.interactable
                    color: "#FF7043"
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

    // The select-photo panel: built in the background once the first frame is on screen (or at once
    // if it is wanted sooner), so the start-up does not wait for Qt's controls; a panel wanted while
    // it is still being built shows as soon as it is done.
    Loader {
        anchors.fill: parent
        readonly property bool wanted: root.start.selectPhotoPanel.active
        readonly property bool drawn: root.screen.drawn
        onWantedChanged: if (wanted && status === Loader.Null) setSource("SelectPhotoPanel.qml", { start: root.start })
        onDrawnChanged: if (drawn && status === Loader.Null) {
            asynchronous = true
            setSource("SelectPhotoPanel.qml", { start: root.start })
        }
    }

    // Over the whole start screen, tabs included, until it is closed; built when first opened.
    Loader {
        anchors.fill: parent
        readonly property bool wanted: root.screen.gallerySection.panelSeePhoto.active
        onWantedChanged: if (wanted && !item) setSource("BigPhotoPanel.qml", { section: root.screen.gallerySection })
    }
}

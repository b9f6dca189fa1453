import QtQuick
import QtQuick.Templates as T
import Halvane

// The window: a canvas whose shorter side is 1080 units. It takes the window's aspect (1920 units
// along the longer side at 9:16, 2400 at 9:20), so a phone of any shape is filled, upright or
// turned; a window squarer than 9:16 letterboxes a 1080 x 1920 canvas (1920 x 1080 turned).
// The screens lay their controls beside the photo when the canvas is wider than tall.
// The controls' window without their style: the start screen's first frame needs none of Qt's
// controls, whose style loads with the first screen that uses them; the style's theme and accent
// are the app's settings for it (qtquickcontrols2.conf).
T.ApplicationWindow {
    id: window
    width: 540
    height: 960
    // A phone turned sideways is some 360 units high.
    minimumWidth: 270
    minimumHeight: 270
    visible: true
    title: qsTr("Halvane")
    color: "black"
    // Qt's own dialogs (the file dialogs) sit outside the scaled canvas: their text takes the
    // canvas's scale, so it reads as large as the app's own.
    font.pixelSize: Math.max(14, Math.round(36 * canvas.scale))

    Item {
        id: canvas
        objectName: "canvas"
        readonly property bool portrait: window.contentItem.height > window.contentItem.width
        readonly property real longSide: portrait ? window.contentItem.height / Math.max(1, window.contentItem.width)
                                                  : window.contentItem.width / Math.max(1, window.contentItem.height)
        width: portrait ? 1080 : Math.max(1920, 1080 * longSide)
        height: portrait ? Math.max(1920, 1080 * longSide) : 1080
        anchors.centerIn: parent
        scale: Math.min(window.contentItem.width / width, window.contentItem.height / height)
        clip: true
        // On a desktop: Tab walks the controls; Enter presses the focused one as Space does, and Space
        // presses the scene's own controls (cards, tabs, tools), which offer activate().
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) return
            const item = window.activeFocusItem
            if (!item || !item.enabled) return
            if (typeof item.activate === "function") {
                item.activate()
            } else if (event.key !== Qt.Key_Space && typeof item.clicked === "function" && typeof item.toggle === "function") {
                // A button of Qt's own, as a click does: a toggle flips and says so, and it says it was clicked.
                if (item.checkable) {
                    item.toggle()
                    item.toggled()
                }
                item.clicked()
            } else {
                return
            }
            event.accepted = true
        }

        Rectangle {
            anchors.fill: parent
            color: "#1E1E22"
        }

        // Only the start screen's first section is built at start-up; each other screen, section and
        // panel is compiled and built the first time it shows (under the loading overlay), then kept.
        StartScreen {
            anchors.fill: parent
            screen: Registry.ui.uiStudioStart
        }

        Loader {
            anchors.fill: parent
            readonly property bool wanted: Registry.ui.uiStudio.active
            onWantedChanged: if (wanted && !item) setSource("SplashScreen.qml", { splash: Registry.ui.uiStudio })
        }

        Loader {
            anchors.fill: parent
            readonly property bool wanted: Registry.ui.uiStudioSwap.active
            onWantedChanged: if (wanted && !item) setSource("SwapScreen.qml", { swap: Registry.ui.uiStudioSwap })
        }

        Loader {
            anchors.fill: parent
            readonly property bool wanted: Registry.ui.uiStudioFrame.active
            onWantedChanged: if (wanted && !item) setSource("FrameScreen.qml", { screen: Registry.ui.uiStudioFrame })
        }

        Loader {
            anchors.fill: parent
            readonly property bool wanted: Registry.ui.uiStudioManual.active
            onWantedChanged: if (wanted && !item) setSource("ManualScreen.qml", { screen: Registry.ui.uiStudioManual })
        }

        Loader {
            anchors.fill: parent
            readonly property bool wanted: Registry.ui.uiStudioPublish.active
            onWantedChanged: if (wanted && !item) setSource("PublishScreen.qml", { screen: Registry.ui.uiStudioPublish })
        }

        Loader {
            anchors.left: parent.left
            anchors.right: parent.right
            readonly property bool wanted: Registry.ui.uiTopBar.active
            onWantedChanged: if (wanted && !item) setSource("TopBar.qml", { bar: Registry.ui.uiTopBar })
        }

        Loader {
            anchors.fill: parent
            readonly property bool wanted: Registry.ui.uiStudioSwap.panelColorPicker.active
            onWantedChanged: if (wanted && !item) setSource("ColorPicker.qml", { screen: Registry.ui.uiStudioSwap })
        }

        Loader {
            anchors.fill: parent
            readonly property bool wanted: Registry.ui.uiInfo.active
            onWantedChanged: if (wanted && !item) setSource("InfoPanel.qml", { info: Registry.ui.uiInfo })
        }

        Loader {
            anchors.fill: parent
            readonly property bool wanted: Registry.ui.sharePanel.active
            onWantedChanged: if (wanted && !item) setSource("SharePanel.qml", { panel: Registry.ui.sharePanel })
        }

        Loader {
            anchors.fill: parent
            readonly property bool wanted: Registry.ui.photoPicker.active
            onWantedChanged: if (wanted && !item) setSource("PhotoPicker.qml", { picker: Registry.ui.photoPicker })
        }

        CameraCapture {
            anchors.fill: parent
            capture: Registry.ui.cameraCapture
        }

        // The file dialog's module loads with the first pick, not at start-up.
        Loader {
            id: filePicker
            anchors.fill: parent
            Connections {
                target: Registry.ui.filePicker
                function onOpenRequested() {
                    if (filePicker.item) return  // the picker listens itself once made
                    filePicker.setSource("FilePicker.qml", { picker: Registry.ui.filePicker });
                    (filePicker.item as FilePicker).openNow()
                }
            }
        }

        Loader {
            anchors.fill: parent
            readonly property bool wanted: Registry.ui.uiAlerts.active && Registry.ui.uiAlerts.confirmation.dialogObject.active
            onWantedChanged: if (wanted && !item) setSource("ConfirmationDialog.qml", { alerts: Registry.ui.uiAlerts })
        }

        InputBlocker {
            anchors.fill: parent
            blocker: Registry.ui.blocker
        }

        LoadingOverlay {
            anchors.fill: parent
            overlay: Registry.ui.loading
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The window: a portrait canvas 1080 units wide. On a portrait window it takes the window's
// aspect (1920 units high at 9:16, 2400 at 9:20), so a phone of any shape is filled; on a landscape
// or square window (a desktop) a 1080 x 1920 canvas is scaled to fit and letterboxed.
ApplicationWindow {
    id: window
    width: 540
    height: 960
    minimumWidth: 270
    minimumHeight: 480
    visible: true
    title: qsTr("Halvane")
    color: "black"
    Material.theme: Material.Dark
    Material.accent: "#FF7043"

    Item {
        id: canvas
        objectName: "canvas"
        readonly property bool portrait: window.contentItem.height > window.contentItem.width
        width: 1080
        height: portrait ? Math.max(1920, 1080 * window.contentItem.height / window.contentItem.width) : 1920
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

        StartScreen {
            anchors.fill: parent
            screen: Registry.ui.uiStudioStart
        }

        SplashScreen {
            anchors.fill: parent
            splash: Registry.ui.uiStudio
        }

        SwapScreen {
            anchors.fill: parent
            swap: Registry.ui.uiStudioSwap
        }

        FrameScreen {
            anchors.fill: parent
            screen: Registry.ui.uiStudioFrame
        }

        ManualScreen {
            anchors.fill: parent
            screen: Registry.ui.uiStudioManual
        }

        PublishScreen {
            anchors.fill: parent
            screen: Registry.ui.uiStudioPublish
        }

        TopBar {
            anchors.left: parent.left
            anchors.right: parent.right
            bar: Registry.ui.uiTopBar
        }

        ColorPicker {
            anchors.fill: parent
            screen: Registry.ui.uiStudioSwap
        }

        InfoPanel {
            anchors.fill: parent
            info: Registry.ui.uiInfo
        }

        SharePanel {
            anchors.fill: parent
            panel: Registry.ui.sharePanel
        }

        CameraCapture {
            anchors.fill: parent
            capture: Registry.ui.cameraCapture
        }

        FilePicker {
            picker: Registry.ui.filePicker
        }

        ConfirmationDialog {
            anchors.fill: parent
            alerts: Registry.ui.uiAlerts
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

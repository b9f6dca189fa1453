import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtMultimedia
import Halvane

// What the default camera sees, with a shutter and a cancel; made only while the capture is open.
Item {
    id: view
    required property UICameraCapture capture

    CaptureSession {
        camera: Camera {
            active: true
            onErrorOccurred: (error, errorString) => view.capture.failed(errorString)
        }
        imageCapture: ImageCapture {
            id: imageCapture
            onImageSaved: (requestId, path) => view.capture.saved(path)
            onErrorOccurred: (requestId, error, message) => view.capture.failed(message)
        }
        videoOutput: viewfinder
    }

    VideoOutput {
        id: viewfinder
        anchors.fill: parent
        anchors.bottomMargin: 300
        fillMode: VideoOutput.PreserveAspectFit
    }

    Row {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 80
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 120
        Button {
            objectName: "cameraCancel"
            Accessible.name: text
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            height: 140
            text: qsTr("Cancel")
            font.pixelSize: 42
            font.capitalization: Font.MixedCase
            onClicked: view.capture.cancelled()
        }
        RoundButton {
            objectName: "cameraShutter"
            Accessible.name: qsTr("Take the photo")
            width: 180
            height: 180
            highlighted: true
            Material.elevation: 0
            enabled: imageCapture.readyForCapture
            onClicked: imageCapture.captureToFile(view.capture.targetPath)
        }
    }
}

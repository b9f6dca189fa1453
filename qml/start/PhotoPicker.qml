import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The photo picker, full screen: a bar with back and the folder (tap to change it), a grid of the
// folder's photos newest first, and "Browse files…" for anything else. A tap on a photo picks it.
Rectangle {
    id: root
    required property UIPhotoPicker picker
    visible: picker.active
    color: "#1E1E22"

    // Taps never reach the screen below.
    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 160
        color: "#26262C"

        IconButton {
            objectName: "pickerClose"
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            button: root.picker.closeButton
            iconSource: "qrc:/icons/back.svg"
            Accessible.name: qsTr("Back")
        }

        Label {
            anchors.left: parent.left
            anchors.leftMargin: 170
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Select a Photo")
            font.pixelSize: 54
            font.weight: Font.DemiBold
        }
    }

    // The folder shown; a tap opens the list of folders.
    AbstractButton {
        id: folderChip
        objectName: "pickerFolder"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        height: 130
        enabled: root.picker.folders.count > 1
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Folder: %1").arg(root.picker.folderText.text)
        onClicked: root.picker.folderButton.click()
        background: Rectangle { color: folderChip.pressed ? "#303036" : "transparent" }
        contentItem: Row {
            leftPadding: 50
            spacing: 20
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: root.picker.folderText.text
                font.pixelSize: 46
                color: Material.accent
                elide: Text.ElideRight
                width: Math.min(implicitWidth, 860)
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                visible: folderChip.enabled
                text: root.picker.folderPanel.active ? "▴" : "▾"
                font.pixelSize: 46
                color: Material.accent
            }
        }
    }

    GridView {
        id: grid
        objectName: "pickerGrid"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: folderChip.bottom
        anchors.bottom: browse.top
        anchors.leftMargin: 6
        anchors.bottomMargin: 30
        clip: true
        cellWidth: (width - 6) / 3
        cellHeight: cellWidth
        model: root.picker.cells
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 720
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Photos")
        delegate: AbstractButton {
            id: cell
            required property UIStudioStart_GalleryBox row
            required property int index
            objectName: "pickerCell" + index
            // Three to the row: the grid's content is as wide as the grid.
            width: parent ? (parent.width - 6) / 3 : 0
            height: width
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Open %1").arg(cell.row.fileName)
            // Decoded only once a cell is made: the grid makes the ones on screen and a little beyond.
            Component.onCompleted: cell.row.shown()
            onClicked: cell.row.openButton.click()
            background: Rectangle {
                anchors.fill: parent
                anchors.margins: 3
                color: "#2C2C33"
            }
            contentItem: Item {
                Image {
                    anchors.fill: parent
                    anchors.margins: 3
                    fillMode: Image.PreserveAspectCrop
                    source: cell.row.thumbnail.source
                    asynchronous: false
                    cache: false
                    opacity: cell.pressed ? 0.6 : 1
                }
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: grid
        running: root.picker.listing
        visible: running
        width: 160
        height: 160
    }

    Label {
        anchors.centerIn: grid
        width: 860
        visible: root.picker.emptyMessage.active
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("No photos were found here. Browse files to open one from anywhere.")
        font.pixelSize: 44
        opacity: 0.7
    }

    Button {
        id: browse
        objectName: "pickerBrowse"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60
        width: 900
        height: 150
        flat: true
        text: qsTr("Browse files…")
        font.pixelSize: 44
        font.capitalization: Font.MixedCase
        Accessible.name: text
        onClicked: root.picker.browseButton.click()
    }

    // The folders, over the grid.
    Rectangle {
        objectName: "pickerFolders"
        visible: root.picker.folderPanel.active
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: folderChip.bottom
        anchors.bottom: parent.bottom
        color: "#E01E1E22"

        MouseArea {
            anchors.fill: parent
            onClicked: root.picker.folderButton.click()
        }

        ListView {
            anchors.fill: parent
            anchors.bottomMargin: 40
            clip: true
            model: root.picker.folders
            boundsBehavior: Flickable.StopAtBounds
            delegate: AbstractButton {
                id: folderRow
                required property UIPhotoPickerFolder row
                required property int index
                objectName: "pickerFolder" + index
                width: ListView.view.width
                height: 150
                Accessible.role: Accessible.Button
                Accessible.name: folderRow.row.name
                onClicked: folderRow.row.chooseButton.click()
                background: Rectangle { color: folderRow.pressed ? "#3A3A42" : "#303036" }
                contentItem: Item {
                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: 50
                        anchors.right: parent.right
                        anchors.rightMargin: 260
                        anchors.verticalCenter: parent.verticalCenter
                        Label {
                            width: parent.width
                            text: folderRow.row.name
                            font.pixelSize: 44
                            elide: Text.ElideRight
                        }
                        Label {
                            width: parent.width
                            visible: text.length > 0
                            text: folderRow.row.place
                            font.pixelSize: 32
                            opacity: 0.6
                            elide: Text.ElideMiddle
                        }
                    }
                    Label {
                        anchors.right: parent.right
                        anchors.rightMargin: 50
                        anchors.verticalCenter: parent.verticalCenter
                        text: folderRow.row.count
                        font.pixelSize: 40
                        opacity: 0.7
                    }
                }
            }
        }
    }
}

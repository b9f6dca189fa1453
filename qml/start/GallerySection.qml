import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Halvane

// The gallery section: a photo from the gallery, seen large and shared.
Item {
    id: root
    required property UIStudioStart_Gallery section
    visible: section.active

    Label {
        id: heading
        anchors.left: parent.left
        anchors.leftMargin: 60
        anchors.top: parent.top
        anchors.topMargin: 160
        text: qsTr("Gallery")
        font.pixelSize: 72
        font.weight: Font.DemiBold
    }

    // The thumbnail grid of the user's own edits, newest first: cells grow to share the width and
    // the grid scrolls when it is taller than the room between the heading and the gallery button.
    Flickable {
        id: scroller
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: heading.bottom
        anchors.topMargin: 40
        anchors.bottom: openGallery.top
        anchors.bottomMargin: 40
        clip: true
        contentWidth: width
        contentHeight: grid.height
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Your edits")

        AutoExpandGridLayoutGroup {
            id: grid
            objectName: "galleryGrid"
            width: scroller.width
            height: implicitHeight
            paddingLeft: 40
            paddingRight: 40
            // At 1080 units wide three cells of 320 fill the row, so the reported height is the placed one.
            cellSize: Qt.size(320, 320)
            spacing: Qt.size(20, 20)
            Rectangle {
                visible: root.section.baseBox.active
                radius: 24
                color: "#2C2C33"
            }
            // Only its cells take part in the layout.
            Repeater {
                visible: false
                model: root.section.boxes
                delegate: AbstractButton {
                    id: cell
                    required property UIStudioStart_GalleryBox row
                    required property int index
                    objectName: "galleryBox" + index
                    activeFocusOnTab: true
                    enabled: row.openButton.interactable
                    Accessible.role: Accessible.Button
                    Accessible.name: row.reopens ? qsTr("Open %1, which reopens with its edit").arg(row.fileName)
                                                 : qsTr("Open %1").arg(row.fileName)
                    onClicked: row.openButton.click()
                    background: Rectangle {
                        radius: 24
                        color: "#2C2C33"
                        border.width: cell.activeFocus ? 6 : 0
                        border.color: Material.accent
                    }
                    contentItem: Item {
                        Image {
                            anchors.fill: parent
                            anchors.margins: cell.activeFocus ? 6 : 0
                            fillMode: Image.PreserveAspectCrop
                            source: cell.row.thumbnail.source
                            asynchronous: false
                            cache: false
                            opacity: cell.pressed ? 0.7 : 1
                        }
                        BusyIndicator {
                            anchors.centerIn: parent
                            running: !cell.row.loaded
                            visible: running
                        }
                        // An edit that "Edit again" reopens as it was.
                        Rectangle {
                            objectName: "reopensBadge" + cell.index
                            visible: cell.row.reopens
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 16
                            width: 72
                            height: 72
                            radius: 36
                            color: Material.accent
                            Accessible.role: Accessible.Graphic
                            Accessible.name: qsTr("Reopens with its edit")
                            Image {
                                anchors.centerIn: parent
                                width: 44
                                height: 44
                                sourceSize.width: 44
                                sourceSize.height: 44
                                source: "qrc:/icons/brush.svg"
                            }
                        }
                    }
                }
            }
        }
    }
    // The grid holds no cells, so its message shows.
    Label {
        anchors.centerIn: parent
        width: 860
        visible: root.section.emptyGridMessage.active
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("Pick a photo from your gallery to see it large and share it.")
        font.pixelSize: 44
        opacity: 0.7
    }

    Button {
        id: openGallery
        objectName: "openGallery"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 80
        width: 900
        height: 150
        highlighted: true
        Material.elevation: 0
        enabled: root.section.ButtonGallery.interactable
        text: qsTr("Open the gallery")
        font.pixelSize: 44
        font.capitalization: Font.MixedCase
        onClicked: root.section.ButtonGallery.click()
        Accessible.name: text
    }
}

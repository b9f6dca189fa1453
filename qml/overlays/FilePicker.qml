import QtQuick
import QtQuick.Dialogs
import Halvane

// The platform's file dialog for one photo, opened by the C++ picker.
Item {
    id: root
    required property UIFilePicker picker

    FileDialog {
        id: dialog
        title: root.picker.title
        fileMode: FileDialog.OpenFile
        acceptLabel: qsTr("Open")
        rejectLabel: qsTr("Cancel")
        nameFilters: root.picker.nameFilters
        currentFolder: root.picker.startFolder
        onAccepted: root.picker.accepted(selectedFile)
        onRejected: root.picker.rejected()
    }

    // The first request, which came before this picker was made.
    function openNow() { dialog.open() }

    Connections {
        target: root.picker
        function onOpenRequested() { dialog.open() }
        function onCloseRequested() { dialog.close() }
    }
}

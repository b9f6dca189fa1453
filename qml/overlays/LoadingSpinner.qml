import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The loading overlay's spinner, turning while the overlay shows.
BusyIndicator {
    running: visible
}

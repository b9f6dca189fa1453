import QtQuick
import Halvane

// A splash filter row: the tolerance's lower bound, the picked colour and its upper bound.
FilterRow {
    id: root
    required property UIStudioColorBox box
    filter: box
    swatchSpacing: -18

    Swatch { view: root.box.colorImageMin; width: 80; height: 80; anchors.verticalCenter: parent.verticalCenter }
    Swatch { view: root.box.colorImage; width: 120; height: 120; z: 1; border.width: 5; border.color: "white" }
    Swatch { view: root.box.colorImageMax; width: 80; height: 80; anchors.verticalCenter: parent.verticalCenter }
}

import QtQuick
import Halvane

// The "Color Splash" screen: the photo, live from the splash studio; suggestions from the touch;
// the filter rows.
FilterScreen {
    id: root
    required property UIStudioSplash splash
    screen: splash
    viewName: "studio"
    rowDelegate: Component {
        ColorBoxRow {
            required property UIStudioColorBox row
            box: row
        }
    }
}

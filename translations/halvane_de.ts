<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>BigPhotoPanel</name>
    <message>
        <source>The photo</source>
        <translation>Das Foto</translation>
    </message>
    <message>
        <source>Close the photo</source>
        <translation>Foto schließen</translation>
    </message>
    <message>
        <source>Color Splash</source>
        <translation>Farbakzent</translation>
    </message>
    <message>
        <source>Swap Color</source>
        <translation>Farbtausch</translation>
    </message>
    <message>
        <source>Color Frame</source>
        <translation>Farbrahmen</translation>
    </message>
    <message>
        <source>Edit in %1</source>
        <translation>Mit %1 bearbeiten</translation>
    </message>
    <message>
        <source>Edit again</source>
        <translation>Erneut bearbeiten</translation>
    </message>
    <message>
        <source>Edit this photo again</source>
        <translation>Dieses Foto erneut bearbeiten</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Share this photo</source>
        <translation>Dieses Foto teilen</translation>
    </message>
</context>
<context>
    <name>CameraView</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Take the photo</source>
        <translation>Foto aufnehmen</translation>
    </message>
</context>
<context>
    <name>ColorPicker</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Choose the new color</source>
        <translation>Wähle die neue Farbe</translation>
    </message>
</context>
<context>
    <name>CompareButtons</name>
    <message>
        <source>Compare before and after</source>
        <translation>Vorher und nachher vergleichen</translation>
    </message>
    <message>
        <source>Show the selection</source>
        <translation>Auswahl zeigen</translation>
    </message>
</context>
<context>
    <name>ConfirmationDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FilePicker</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FilterRow</name>
    <message>
        <source>Spread</source>
        <translation>Toleranz</translation>
    </message>
    <message>
        <source>Remove this color</source>
        <translation>Diese Farbe entfernen</translation>
    </message>
    <message>
        <source>Only here</source>
        <translation>Nur hier</translation>
    </message>
    <message>
        <source>Everywhere</source>
        <translation>Überall</translation>
    </message>
</context>
<context>
    <name>FilterScreen</name>
    <message>
        <source>Touch the photo, then press a color to keep it</source>
        <translation>Tippe aufs Foto, dann auf eine Farbe, die bleiben soll</translation>
    </message>
    <message>
        <source>The photo: touch it to see its colors</source>
        <translation>Das Foto: Tippe darauf, um seine Farben zu sehen</translation>
    </message>
    <message>
        <source>Keep %1</source>
        <translation>%1 behalten</translation>
    </message>
    <message>
        <source>Show the original photo</source>
        <translation>Originalfoto zeigen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Touch</source>
        <translation>Antippen</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>How gray the rest goes</source>
        <translation>Wie grau der Rest wird</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
</context>
<context>
    <name>FrameName</name>
    <message>
        <source>Circle</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <source>Heart</source>
        <translation>Herz</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>Stern</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Half</source>
        <translation>Hälfte</translation>
    </message>
    <message>
        <source>Vignette</source>
        <translation>Vignette</translation>
    </message>
    <message>
        <source>Stripes</source>
        <translation>Streifen</translation>
    </message>
    <message>
        <source>Squares</source>
        <translation>Karos</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>Punkte</translation>
    </message>
</context>
<context>
    <name>FrameScreen</name>
    <message>
        <source>The photo with its frame: drag to move the frame, pinch to resize it</source>
        <translation>Das Foto mit Rahmen: Ziehen verschiebt den Rahmen, zwei Finger ändern seine Größe</translation>
    </message>
    <message>
        <source>Swap the frame&apos;s colors</source>
        <translation>Farbe und Grau des Rahmens tauschen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>GallerySection</name>
    <message>
        <source>Gallery</source>
        <translation>Galerie</translation>
    </message>
    <message>
        <source>Your edits</source>
        <translation>Deine Bearbeitungen</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>%1 öffnen</translation>
    </message>
    <message>
        <source>Pick a photo from your gallery to see it large and share it.</source>
        <translation>Wähle ein Foto aus deiner Galerie, um es groß zu sehen und zu teilen.</translation>
    </message>
    <message>
        <source>Open the gallery</source>
        <translation>Galerie öffnen</translation>
    </message>
    <message>
        <source>Reopens with its edit</source>
        <translation>Öffnet sich mit der Bearbeitung</translation>
    </message>
    <message>
        <source>Open %1, which reopens with its edit</source>
        <translation>%1 öffnen, lässt sich weiter bearbeiten</translation>
    </message>
</context>
<context>
    <name>InfoPanel</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Halvane</source>
        <translation>Halvane</translation>
    </message>
</context>
<context>
    <name>ManualScreen</name>
    <message>
        <source>The photo: paint, erase or move it with the chosen tool</source>
        <translation>Das Foto: Mit dem gewählten Werkzeug malen, radieren oder verschieben</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Pinselgröße</translation>
    </message>
    <message>
        <source>Pinch to zoom, drag to move · %1×</source>
        <translation>Zwei Finger zoomen, einer verschiebt · %1×</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>Malen</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Radieren</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Bewegen</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Hardness</source>
        <translation>Härte</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Smart brush</source>
        <translation>Kluger Pinsel</translation>
    </message>
</context>
<context>
    <name>PhotoPicker</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Select a Photo</source>
        <translation>Foto auswählen</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>Ordner: %1</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>%1 öffnen</translation>
    </message>
    <message>
        <source>No photos were found here. Browse files to open one from anywhere.</source>
        <translation>Hier wurden keine Fotos gefunden. Durchsuche die Dateien, um eins von anderswo zu öffnen.</translation>
    </message>
    <message>
        <source>Browse files…</source>
        <translation>Dateien durchsuchen…</translation>
    </message>
</context>
<context>
    <name>PublishScreen</name>
    <message>
        <source>Your edited photo</source>
        <translation>Dein bearbeitetes Foto</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Wird gespeichert…</translation>
    </message>
    <message>
        <source>Save it to your gallery</source>
        <translation>In deiner Galerie speichern</translation>
    </message>
    <message>
        <source>Save with logo</source>
        <translation>Mit Logo speichern</translation>
    </message>
    <message>
        <source>Save without logo</source>
        <translation>Ohne Logo speichern</translation>
    </message>
    <message>
        <source>Saved in your gallery&apos;s Halvane album</source>
        <translation>Im Halvane-Album gespeichert</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>SaveCopySheet</name>
    <message>
        <source>Choose a folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Save a copy</source>
        <translation>Kopie speichern</translation>
    </message>
    <message>
        <source>Saved as a JPEG picture; “.jpg” is added when the name has none.</source>
        <translation>Gespeichert als JPEG-Bild; ohne Endung wird „.jpg“ angehängt.</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Ändern…</translation>
    </message>
    <message>
        <source>Change the folder</source>
        <translation>Den Ordner ändern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Name of the copy</source>
        <translation>Name der Kopie</translation>
    </message>
</context>
<context>
    <name>SettingsSection</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Brush offset</source>
        <translation>Pinselversatz</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Pixels the brush paints above your finger, from -100 to 100</source>
        <translation>So viele Pixel über deinem Finger malt der Pinsel, von -100 bis 100</translation>
    </message>
    <message>
        <source>Lower the brush offset</source>
        <translation>Pinselversatz verringern</translation>
    </message>
    <message>
        <source>Raise the brush offset</source>
        <translation>Pinselversatz erhöhen</translation>
    </message>
    <message>
        <source>Keep location</source>
        <translation>Standort behalten</translation>
    </message>
    <message>
        <source>Saved pictures keep where the photo was taken</source>
        <translation>Gespeicherte Bilder behalten den Aufnahmeort des Fotos</translation>
    </message>
    <message>
        <source>Save at full size</source>
        <translation>In voller Größe speichern</translation>
    </message>
    <message>
        <source>Save at 1920 pixels</source>
        <translation>Mit 1920 Pixeln speichern</translation>
    </message>
    <message>
        <source>Clean edges</source>
        <translation>Saubere Kanten</translation>
    </message>
    <message>
        <source>Soft edges that follow the photo, no pinholes or specks</source>
        <translation>Weiche Kanten, die dem Foto folgen, ohne Löcher und Sprenkel</translation>
    </message>
    <message>
        <source>Keep originals to edit again</source>
        <translation>Originale zum erneuten Bearbeiten behalten</translation>
    </message>
    <message>
        <source>Remove originals</source>
        <translation>Originale entfernen</translation>
    </message>
</context>
<context>
    <name>SharePanel</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Copy to the clipboard</source>
        <translation>In die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Open in the picture viewer</source>
        <translation>Im Bildbetrachter öffnen</translation>
    </message>
    <message>
        <source>Save a copy…</source>
        <translation>Kopie speichern…</translation>
    </message>
</context>
<context>
    <name>SplitDividerOverlay</name>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
</context>
<context>
    <name>SpokenColorName</name>
    <message>
        <source>no color</source>
        <translation>keine Farbe</translation>
    </message>
    <message>
        <source>white</source>
        <translation>weiß</translation>
    </message>
    <message>
        <source>black</source>
        <translation>schwarz</translation>
    </message>
    <message>
        <source>light gray</source>
        <translation>hellgrau</translation>
    </message>
    <message>
        <source>dark gray</source>
        <translation>dunkelgrau</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>grau</translation>
    </message>
    <message>
        <source>red</source>
        <translation>rot</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>orange</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>gelb</translation>
    </message>
    <message>
        <source>lime</source>
        <translation>gelbgrün</translation>
    </message>
    <message>
        <source>green</source>
        <translation>grün</translation>
    </message>
    <message>
        <source>teal</source>
        <translation>blaugrün</translation>
    </message>
    <message>
        <source>cyan</source>
        <translation>türkis</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>blau</translation>
    </message>
    <message>
        <source>purple</source>
        <translation>lila</translation>
    </message>
    <message>
        <source>pink</source>
        <translation>rosa</translation>
    </message>
    <message>
        <source>brown</source>
        <translation>braun</translation>
    </message>
    <message>
        <source>light %1</source>
        <translation>hell%1</translation>
    </message>
    <message>
        <source>dark %1</source>
        <translation>dunkel%1</translation>
    </message>
    <message>
        <source>grayish %1</source>
        <translation>gräulich %1</translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>Halvane</source>
        <translation>Halvane</translation>
    </message>
    <message>
        <source>How do you want to edit your photo?</source>
        <translation>Wie möchtest du dein Foto bearbeiten?</translation>
    </message>
    <message>
        <source>Color Splash</source>
        <translation>Farbakzent</translation>
    </message>
    <message>
        <source>Keep the colors you touch; the rest turns gray</source>
        <translation>Behalte die Farben, die du antippst; der Rest wird grau</translation>
    </message>
    <message>
        <source>Swap Color</source>
        <translation>Farbtausch</translation>
    </message>
    <message>
        <source>Turn the colors you touch into others</source>
        <translation>Verwandle die Farben, die du antippst, in andere</translation>
    </message>
    <message>
        <source>Color Frame</source>
        <translation>Farbrahmen</translation>
    </message>
    <message>
        <source>Lay a frame over your photo</source>
        <translation>Lege einen Rahmen über dein Foto</translation>
    </message>
    <message>
        <source>About Halvane</source>
        <translation>Über Halvane</translation>
    </message>
    <message>
        <source>Facebook</source>
        <translation>Facebook</translation>
    </message>
    <message>
        <source>Instagram</source>
        <translation>Instagram</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Gallery</source>
        <translation>Galerie</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Close the panel</source>
        <translation>Bereich schließen</translation>
    </message>
    <message>
        <source>Bring in a photo</source>
        <translation>Foto hinzufügen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Take a photo</source>
        <translation>Foto aufnehmen</translation>
    </message>
    <message>
        <source>Pick from the gallery</source>
        <translation>Aus der Galerie wählen</translation>
    </message>
    <message>
        <source>or drop a photo file here</source>
        <translation>oder eine Fotodatei hier ablegen</translation>
    </message>
</context>
<context>
    <name>SwapColorRow</name>
    <message>
        <source>Change the new color, now %1</source>
        <translation>Neue Farbe ändern, zurzeit %1</translation>
    </message>
</context>
<context>
    <name>SwapScreen</name>
    <message>
        <source>Touch the photo, then press a color to change it</source>
        <translation>Tippe aufs Foto, dann auf eine Farbe, die sich ändern soll</translation>
    </message>
    <message>
        <source>Black and white: on</source>
        <translation>Schwarzweiß: an</translation>
    </message>
    <message>
        <source>Black and white: off</source>
        <translation>Schwarzweiß: aus</translation>
    </message>
</context>
<context>
    <name>TopBar</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>halvane::AppController</name>
    <message>
        <source>Are you sure to discard last edits?</source>
        <translation>Möchtest du die letzten Änderungen wirklich verwerfen?</translation>
    </message>
    <message>
        <source>Are you sure to exit from Halvane?</source>
        <translation>Möchtest du Halvane wirklich beenden?</translation>
    </message>
    <message>
        <source>Discard your edit?</source>
        <translation>Deine Bearbeitung verwerfen?</translation>
    </message>
</context>
<context>
    <name>halvane::StudioPublish</name>
    <message>
        <source>there is no image loader</source>
        <translation>es können keine Bilder geladen werden</translation>
    </message>
    <message>
        <source>the photo could not be read again</source>
        <translation>das Foto konnte nicht erneut gelesen werden</translation>
    </message>
    <message>
        <source>there is no photo to save</source>
        <translation>es gibt kein Foto zum Speichern</translation>
    </message>
    <message>
        <source>there is not enough memory for a picture this large</source>
        <translation>für ein so großes Bild reicht der Speicher nicht</translation>
    </message>
    <message>
        <source>The edited picture could not be made, so nothing was saved. Go back and try again.</source>
        <translation>Das bearbeitete Bild konnte nicht erstellt werden, daher wurde nichts gespeichert. Geh zurück und versuch es noch einmal.</translation>
    </message>
    <message>
        <source>The picture could not be shared. Please try again.</source>
        <translation>Das Bild konnte nicht geteilt werden. Bitte versuch es noch einmal.</translation>
    </message>
    <message>
        <source>Halvane has no permission to save files to your gallery, please allow to continue.</source>
        <translation>Halvane hat keine Berechtigung, Dateien in deiner Galerie zu speichern. Bitte erlaube es, um fortzufahren.</translation>
    </message>
    <message>
        <source>Halvane may not save to your gallery, so the picture was not saved. You can allow it in the app settings.</source>
        <translation>Halvane darf nicht in deiner Galerie speichern, daher wurde das Bild nicht gespeichert. Du kannst es in den App-Einstellungen erlauben.</translation>
    </message>
    <message>
        <source>You have denied Halvane to save files to your gallery, please allow us on app settings to continue.</source>
        <translation>Du hast Halvane das Speichern in deiner Galerie verweigert. Bitte erlaube es in den App-Einstellungen, um fortzufahren.</translation>
    </message>
</context>
<context>
    <name>halvane::UICameraCapture</name>
    <message>
        <source>The camera could not take the picture. Check that no other app is using it, and try again.</source>
        <translation>Die Kamera konnte das Foto nicht aufnehmen. Prüfe, ob eine andere App sie gerade verwendet, und versuch es noch einmal.</translation>
    </message>
</context>
<context>
    <name>halvane::UIFilePicker</name>
    <message>
        <source>Photos (%1)</source>
        <translation>Fotos (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Select a Photo</source>
        <translation>Foto auswählen</translation>
    </message>
</context>
<context>
    <name>halvane::UIFilterRow</name>
    <message>
        <source>Are you sure to remove this color filter?</source>
        <translation>Möchtest du diesen Farbfilter wirklich entfernen?</translation>
    </message>
</context>
<context>
    <name>halvane::UIFilterScreen</name>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>You can pick up to %1 colors. Remove one to add another.</source>
        <translation>Du kannst bis zu %1 Farben wählen. Entferne eine, um eine neue hinzuzufügen.</translation>
    </message>
    <message>
        <source>One color can be kept in up to %1 places.</source>
        <translation>Eine Farbe kann an bis zu %1 Stellen bleiben.</translation>
    </message>
</context>
<context>
    <name>halvane::UIPhotoPicker</name>
    <message>
        <source>All photos</source>
        <translation>Alle Fotos</translation>
    </message>
</context>
<context>
    <name>halvane::UISaveCopySheet</name>
    <message>
        <source>Type a name for the copy.</source>
        <translation>Gib einen Namen für die Kopie ein.</translation>
    </message>
    <message>
        <source>A name cannot hold / or \ or begin with a dot.</source>
        <translation>Ein Name darf kein / oder \ enthalten und nicht mit einem Punkt beginnen.</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 gibt es schon. Ersetzen?</translation>
    </message>
    <message>
        <source>The copy could not be saved: there is no space left there.</source>
        <translation>Die Kopie konnte nicht gespeichert werden: Dort ist kein Platz mehr frei.</translation>
    </message>
    <message>
        <source>The copy could not be saved: Halvane may not write in that folder. Choose another one.</source>
        <translation>Die Kopie konnte nicht gespeichert werden: Halvane darf nicht in diesen Ordner schreiben. Wähle einen anderen.</translation>
    </message>
    <message>
        <source>The copy could not be saved. Please try again or choose another folder.</source>
        <translation>Die Kopie konnte nicht gespeichert werden. Bitte versuch es noch einmal oder wähle einen anderen Ordner.</translation>
    </message>
</context>
<context>
    <name>halvane::UISharePanel</name>
    <message>
        <source>The picture could not be copied.</source>
        <translation>Das Bild konnte nicht kopiert werden.</translation>
    </message>
    <message>
        <source>Copied to the clipboard.</source>
        <translation>In die Zwischenablage kopiert.</translation>
    </message>
    <message>
        <source>No viewer could open the picture.</source>
        <translation>Kein Bildbetrachter konnte das Bild öffnen.</translation>
    </message>
    <message>
        <source>Saved a copy as %1.</source>
        <translation>Kopie als %1 gespeichert.</translation>
    </message>
</context>
<context>
    <name>halvane::UIStudioFrame</name>
    <message>
        <source>Choose a frame below: the photo shows in color inside it and gray outside.&lt;br&gt;&lt;br&gt;Drag the photo with one finger to move the frame; pinch with two to make it larger or smaller (on a computer: drag, and the mouse wheel). Some frames stay put or keep their size.&lt;br&gt;&lt;br&gt;The half circle swaps the color and the gray.</source>
        <translation>Wähle unten einen Rahmen: Innen zeigt sich das Foto farbig, außen grau.&lt;br&gt;&lt;br&gt;Zieh das Foto mit einem Finger, um den Rahmen zu verschieben; zieh zwei Finger auseinander oder zusammen, um ihn zu vergrößern oder zu verkleinern (am Computer: ziehen und das Mausrad). Manche Rahmen bleiben an ihrem Platz oder behalten ihre Größe.&lt;br&gt;&lt;br&gt;Der Halbkreis tauscht Farbe und Grau.</translation>
    </message>
    <message>
        <source>Color Frame</source>
        <translation>Farbrahmen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Drag to move the frame, pinch to size it</source>
        <translation>Ziehen verschiebt den Rahmen, zwei Finger ändern die Größe</translation>
    </message>
    <message>
        <source>Drag to move the frame</source>
        <translation>Ziehen verschiebt den Rahmen</translation>
    </message>
    <message>
        <source>Pinch to resize the frame</source>
        <translation>Zwei Finger ändern die Größe des Rahmens</translation>
    </message>
</context>
<context>
    <name>halvane::UIStudioManual</name>
    <message>
        <source>Manual Edit</source>
        <translation>Von Hand</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>&lt;b&gt;Draw&lt;/b&gt; paints the photo&apos;s color back in; &lt;b&gt;Erase&lt;/b&gt; covers it with gray again. The slider sets the brush size; the circle above your finger shows where it paints, and the loupe shows that spot up close.&lt;br&gt;&lt;br&gt;&lt;b&gt;Hardness&lt;/b&gt; below 1 softens the brush&apos;s edge; &lt;b&gt;Opacity&lt;/b&gt; below 1 lets one stroke go only part of the way. The &lt;b&gt;Smart brush&lt;/b&gt; changes only the color the stroke starts on, so it stops at the edge of another.&lt;br&gt;&lt;br&gt;&lt;b&gt;Move&lt;/b&gt;: pinch with two fingers to zoom, drag with one to move (on a computer: the wheel zooms, dragging moves).&lt;br&gt;&lt;br&gt;&lt;b&gt;Original&lt;/b&gt; shows the photo as it was; &lt;b&gt;Undo&lt;/b&gt; takes back the last stroke, one at a time; &lt;b&gt;Redo&lt;/b&gt; puts it back.</source>
        <translation>&lt;b&gt;Malen&lt;/b&gt; bringt die Farbe des Fotos zurück; &lt;b&gt;Radieren&lt;/b&gt; macht es dort wieder grau. Der Schieberegler stellt die Pinselgröße ein; der Kreis über deinem Finger zeigt, wo der Pinsel malt, und die Lupe zeigt diese Stelle aus der Nähe.&lt;br&gt;&lt;br&gt;&lt;b&gt;Härte&lt;/b&gt; unter 1 macht den Rand des Pinsels weich; &lt;b&gt;Deckkraft&lt;/b&gt; unter 1 lässt einen Strich nur einen Teil des Wegs gehen. Der &lt;b&gt;kluge Pinsel&lt;/b&gt; ändert nur die Farbe, auf der der Strich beginnt, und hält so am Rand einer anderen an.&lt;br&gt;&lt;br&gt;&lt;b&gt;Bewegen&lt;/b&gt;: Mit zwei Fingern zoomen, mit einem verschieben (am Computer: Das Mausrad zoomt, Ziehen verschiebt).&lt;br&gt;&lt;br&gt;&lt;b&gt;Original&lt;/b&gt; zeigt das Foto, wie es war; &lt;b&gt;Rückgängig&lt;/b&gt; nimmt den letzten Strich zurück, einen nach dem anderen; &lt;b&gt;Wiederholen&lt;/b&gt; bringt ihn wieder.</translation>
    </message>
</context>
<context>
    <name>halvane::UIStudioPublish</name>
    <message>
        <source>Save your picture into the gallery&apos;s &lt;b&gt;Halvane&lt;/b&gt; album, with our small logo in the corner or without it. Once it is saved you can share it.&lt;br&gt;&lt;br&gt;&lt;b&gt;Exit&lt;/b&gt; starts a new picture.</source>
        <translation>Speichere dein Bild im Album &lt;b&gt;Halvane&lt;/b&gt; deiner Galerie, mit unserem kleinen Logo in der Ecke oder ohne. Sobald es gespeichert ist, kannst du es teilen.&lt;br&gt;&lt;br&gt;&lt;b&gt;Fertig&lt;/b&gt; beginnt ein neues Bild.</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>You haven&apos;t posted or published the photo, are you sure to finish?</source>
        <translation>Du hast das Foto weder gespeichert noch geteilt. Möchtest du wirklich aufhören?</translation>
    </message>
    <message>
        <source>Do you love Halvane? Give us 5 stars!</source>
        <translation>Gefällt dir Halvane? Dann gib uns 5 Sterne!</translation>
    </message>
    <message>
        <source>The picture could not be saved: there is no space left on this device.</source>
        <translation>Das Bild konnte nicht gespeichert werden: Auf diesem Gerät ist kein Platz mehr frei.</translation>
    </message>
    <message>
        <source>The picture could not be saved: Halvane may not write to the gallery&apos;s album.</source>
        <translation>Das Bild konnte nicht gespeichert werden: Halvane darf nicht in das Album der Galerie schreiben.</translation>
    </message>
    <message>
        <source>The picture could not be saved. Please try again.</source>
        <translation>Das Bild konnte nicht gespeichert werden. Bitte versuch es noch einmal.</translation>
    </message>
    <message>
        <source>The picture could not be made at its full size, so nothing was saved: %1.</source>
        <translation>Das Bild konnte nicht in voller Größe erstellt werden, daher wurde nichts gespeichert: %1.</translation>
    </message>
    <message>
        <source>The edited picture could not be made, so there is nothing to save. Go back and try again.</source>
        <translation>Das bearbeitete Bild konnte nicht erstellt werden, daher gibt es nichts zu speichern. Geh zurück und versuch es noch einmal.</translation>
    </message>
    <message>
        <source>Don&apos;t forget to mention us on instagram &lt;b&gt;@Halvane&lt;/b&gt; and you can be featured on our page!</source>
        <translation>Vergiss nicht, uns auf Instagram zu erwähnen: &lt;b&gt;@Halvane&lt;/b&gt;. Vielleicht zeigen wir dein Bild dann auf unserer Seite!</translation>
    </message>
    <message>
        <source>The picture could not be saved: the folder %1 could not be made.</source>
        <translation>Das Bild konnte nicht gespeichert werden: Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
</context>
<context>
    <name>halvane::UIStudioSplash</name>
    <message>
        <source>Color Splash</source>
        <translation>Farbakzent</translation>
    </message>
    <message>
        <source>Touch the photo: the colors under your finger and around it appear below it. Press one to keep it in color; the rest of the photo stays gray.&lt;br&gt;&lt;br&gt;Each color gets a row: its slider widens or narrows the shades it keeps, and the cross removes it. The eye shows the original photo to compare.&lt;br&gt;&lt;br&gt;The split button shows the photo before and after side by side: drag its line. Hold the dotted square, or tap it, to see what is kept, tinted. &lt;b&gt;Gray&lt;/b&gt; sets how gray the rest goes.&lt;br&gt;&lt;br&gt;Press &lt;b&gt;Next&lt;/b&gt; to paint by hand.</source>
        <translation>Tippe auf das Foto: Die Farben unter deinem Finger und um ihn herum erscheinen darunter. Tippe eine an, damit sie farbig bleibt; der Rest des Fotos bleibt grau.&lt;br&gt;&lt;br&gt;Jede Farbe bekommt eine Zeile: Ihr Schieberegler erweitert oder verengt die Farbtöne, die sie behält, und das Kreuz entfernt sie. Das Auge zeigt zum Vergleich das Originalfoto.&lt;br&gt;&lt;br&gt;Die Teilungstaste zeigt das Foto vorher und nachher nebeneinander: Zieh an ihrer Linie. Halte das gestrichelte Quadrat oder tippe es an, um eingefärbt zu sehen, was bleibt. &lt;b&gt;Grau&lt;/b&gt; stellt ein, wie grau der Rest wird.&lt;br&gt;&lt;br&gt;Tippe auf &lt;b&gt;Weiter&lt;/b&gt;, um von Hand zu malen.</translation>
    </message>
</context>
<context>
    <name>halvane::UIStudioStart_Gallery</name>
    <message>
        <source>Halvane has no permission to pick files from your gallery, please allow to continue.</source>
        <translation>Halvane hat keine Berechtigung, Dateien aus deiner Galerie zu wählen. Bitte erlaube es, um fortzufahren.</translation>
    </message>
    <message>
        <source>The picture could not be shared. Please try again.</source>
        <translation>Das Bild konnte nicht geteilt werden. Bitte versuch es noch einmal.</translation>
    </message>
    <message>
        <source>You have denied Halvane to pick files from your gallery, please allow us on app settings to continue.</source>
        <translation>Du hast Halvane den Zugriff auf deine Galerie verweigert. Bitte erlaube ihn in den App-Einstellungen, um fortzufahren.</translation>
    </message>
    <message>
        <source>The photo this edit started from is gone, so the saved picture is edited as a new photo.</source>
        <translation>Das Foto, mit dem diese Bearbeitung begann, ist nicht mehr da, daher wird das gespeicherte Bild als neues Foto bearbeitet.</translation>
    </message>
    <message>
        <source>This picture holds no edit to reopen, so it is edited as a new photo.</source>
        <translation>Dieses Bild enthält keine Bearbeitung zum Wiederöffnen, daher wird es als neues Foto bearbeitet.</translation>
    </message>
    <message>
        <source>This edit was saved without its photo, so the saved picture is edited as a new photo.</source>
        <translation>Diese Bearbeitung wurde ohne ihr Foto gespeichert, daher wird das gespeicherte Bild als neues Foto bearbeitet.</translation>
    </message>
</context>
<context>
    <name>halvane::UIStudioStart_Settings</name>
    <message>
        <source>&lt;b&gt;Brush offset&lt;/b&gt;: how far above your finger, in screen pixels, the manual brush paints, so your finger does not hide it. Use a negative number to paint below it, 0 to paint right under it. From -100 to 100; it applies from your next stroke.&lt;br&gt;&lt;br&gt;&lt;b&gt;Keep location&lt;/b&gt;: when on, a saved picture keeps the place where the photo was taken, if the photo has it. Off, it is left out, so a picture you share does not tell where you were.&lt;br&gt;&lt;br&gt;&lt;b&gt;Clean edges&lt;/b&gt;: when on, the color you keep or swap has soft edges that follow the photo, without gray pinholes or stray specks of color. Off, each pixel is either in color or gray, exactly as the filters match it.&lt;br&gt;&lt;br&gt;&lt;b&gt;Save at full size&lt;/b&gt; keeps every pixel of the photo; &lt;b&gt;Save at 1920 pixels&lt;/b&gt; makes smaller files, at most 1920 pixels on the longer side.&lt;br&gt;&lt;br&gt;&lt;b&gt;Keep originals to edit again&lt;/b&gt;: when on, Halvane keeps the photo each edit started from, so &lt;b&gt;Edit again&lt;/b&gt; reopens the edit with everything in it still editable, even after the photo was moved or deleted. &lt;b&gt;Remove originals&lt;/b&gt; frees that space: your edits stay, and then reopen from the saved picture.</source>
        <translation>&lt;b&gt;Pinselversatz&lt;/b&gt;: Wie viele Bildschirmpixel über deinem Finger der Pinsel beim Bearbeiten von Hand malt, damit dein Finger ihn nicht verdeckt. Mit einer negativen Zahl malt er darunter, mit 0 genau unter dem Finger. Von -100 bis 100; gilt ab dem nächsten Strich.&lt;br&gt;&lt;br&gt;&lt;b&gt;Standort behalten&lt;/b&gt;: Wenn an, behält ein gespeichertes Bild den Aufnahmeort des Fotos, sofern das Foto ihn enthält. Wenn aus, fehlt er, damit ein geteiltes Bild nicht verrät, wo du warst.&lt;br&gt;&lt;br&gt;&lt;b&gt;Saubere Kanten&lt;/b&gt;: Wenn an, hat die Farbe, die du behältst oder tauschst, weiche Kanten, die dem Foto folgen, ohne graue Löcher oder verirrte Farbsprenkel. Wenn aus, ist jedes Pixel entweder farbig oder grau, genau wie die Filter es erkennen.&lt;br&gt;&lt;br&gt;&lt;b&gt;In voller Größe speichern&lt;/b&gt; behält jedes Pixel des Fotos; &lt;b&gt;Mit 1920 Pixeln speichern&lt;/b&gt; macht kleinere Dateien mit höchstens 1920 Pixeln an der längeren Seite.&lt;br&gt;&lt;br&gt;&lt;b&gt;Originale zum erneuten Bearbeiten behalten&lt;/b&gt;: Wenn an, behält Halvane das Foto, mit dem jede Bearbeitung begann, damit &lt;b&gt;Erneut bearbeiten&lt;/b&gt; die Bearbeitung wieder öffnet und alles darin bearbeitbar bleibt, auch wenn das Foto verschoben oder gelöscht wurde. &lt;b&gt;Originale entfernen&lt;/b&gt; gibt diesen Platz frei: Deine Bearbeitungen bleiben und öffnen sich dann aus dem gespeicherten Bild.</translation>
    </message>
    <message>
        <source>Originals take %1</source>
        <translation>Originale belegen %1</translation>
    </message>
    <message>
        <source>No originals are kept</source>
        <translation>Keine Originale behalten</translation>
    </message>
    <message>
        <source>Remove the originals? Your edits stay in the gallery, and then reopen from the saved picture.</source>
        <translation>Die Originale entfernen? Deine Bearbeitungen bleiben in der Galerie und öffnen sich dann aus dem gespeicherten Bild.</translation>
    </message>
</context>
<context>
    <name>halvane::UIStudioStart_Start</name>
    <message>
        <source>Pick a way to edit, then take a photo or choose one from your gallery.&lt;br&gt;&lt;br&gt;&lt;b&gt;Color Splash&lt;/b&gt;: the photo turns gray except the colors you touch.&lt;br&gt;&lt;b&gt;Swap Color&lt;/b&gt;: the colors you touch become others.&lt;br&gt;&lt;b&gt;Color Frame&lt;/b&gt;: a frame over your photo.</source>
        <translation>Wähle eine Art zu bearbeiten, dann nimm ein Foto auf oder wähle eins aus deiner Galerie.&lt;br&gt;&lt;br&gt;&lt;b&gt;Farbakzent&lt;/b&gt;: Das Foto wird grau, nur die Farben, die du antippst, bleiben.&lt;br&gt;&lt;b&gt;Farbtausch&lt;/b&gt;: Die Farben, die du antippst, werden zu anderen.&lt;br&gt;&lt;b&gt;Farbrahmen&lt;/b&gt;: ein Rahmen über deinem Foto.</translation>
    </message>
    <message>
        <source>Halvane has no permission to take photos, please allow to continue.</source>
        <translation>Halvane hat keine Berechtigung, Fotos aufzunehmen. Bitte erlaube es, um fortzufahren.</translation>
    </message>
    <message>
        <source>Halvane may not use the camera, so it cannot take a photo. You can allow it in the app settings, or pick a photo from your gallery.</source>
        <translation>Halvane darf die Kamera nicht verwenden und kann daher kein Foto aufnehmen. Du kannst es in den App-Einstellungen erlauben oder ein Foto aus deiner Galerie wählen.</translation>
    </message>
    <message>
        <source>You have denied Halvane to take photos, please allow us on app settings to continue.</source>
        <translation>Du hast Halvane das Aufnehmen von Fotos verweigert. Bitte erlaube es in den App-Einstellungen, um fortzufahren.</translation>
    </message>
    <message>
        <source>No camera was found. Pick a photo from your gallery instead.</source>
        <translation>Es wurde keine Kamera gefunden. Wähle stattdessen ein Foto aus deiner Galerie.</translation>
    </message>
    <message>
        <source>Halvane has no permission to pick files from your gallery, please allow to continue.</source>
        <translation>Halvane hat keine Berechtigung, Dateien aus deiner Galerie zu wählen. Bitte erlaube es, um fortzufahren.</translation>
    </message>
    <message>
        <source>Halvane may not open your gallery, so it cannot pick a photo. You can allow it in the app settings, or take a photo.</source>
        <translation>Halvane darf deine Galerie nicht öffnen und kann daher kein Foto wählen. Du kannst es in den App-Einstellungen erlauben oder ein Foto aufnehmen.</translation>
    </message>
    <message>
        <source>You have denied Halvane to pick files from your gallery, please allow us on app settings to continue.</source>
        <translation>Du hast Halvane den Zugriff auf deine Galerie verweigert. Bitte erlaube ihn in den App-Einstellungen, um fortzufahren.</translation>
    </message>
    <message>
        <source>This photo is larger than %1 megapixels, which is more than Halvane can open.</source>
        <translation>Dieses Foto hat mehr als %1 Megapixel und ist damit zu groß für Halvane.</translation>
    </message>
    <message>
        <source>This picture is damaged, so Halvane cannot open it.</source>
        <translation>Dieses Bild ist beschädigt, daher kann Halvane es nicht öffnen.</translation>
    </message>
    <message>
        <source>This picture is cut short (the file is incomplete), so Halvane cannot open it.</source>
        <translation>Dieses Bild ist abgeschnitten (die Datei ist unvollständig), daher kann Halvane es nicht öffnen.</translation>
    </message>
    <message>
        <source>There is not enough memory to open this photo.</source>
        <translation>Der Speicher reicht nicht, um dieses Foto zu öffnen.</translation>
    </message>
    <message>
        <source>This file could not be read.</source>
        <translation>Diese Datei konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>This file is not a picture Halvane can open.</source>
        <translation>Diese Datei ist kein Bild, das Halvane öffnen kann.</translation>
    </message>
</context>
<context>
    <name>halvane::UIStudioSwap</name>
    <message>
        <source>Swap Color</source>
        <translation>Farbtausch</translation>
    </message>
    <message>
        <source>Touch the photo: the colors under your finger and around it appear below it. Press one to change it into another color.&lt;br&gt;&lt;br&gt;Each color gets a row: the swatch on the right is its new color; press it to choose another. The slider widens or narrows the shades that change, and the cross removes the row.&lt;br&gt;&lt;br&gt;The half circle shows the rest of the photo gray or in its own colors; the eye shows the original photo to compare.&lt;br&gt;&lt;br&gt;The split button shows the photo before and after side by side: drag its line. Hold the dotted square, or tap it, to see what changes, tinted. &lt;b&gt;Gray&lt;/b&gt; sets how gray the rest goes while it is gray.</source>
        <translation>Tippe auf das Foto: Die Farben unter deinem Finger und um ihn herum erscheinen darunter. Tippe eine an, um sie in eine andere Farbe zu verwandeln.&lt;br&gt;&lt;br&gt;Jede Farbe bekommt eine Zeile: Das Farbfeld rechts ist ihre neue Farbe; tippe darauf, um eine andere zu wählen. Der Schieberegler erweitert oder verengt die Farbtöne, die sich ändern, und das Kreuz entfernt die Zeile.&lt;br&gt;&lt;br&gt;Der Halbkreis zeigt den Rest des Fotos grau oder in seinen eigenen Farben; das Auge zeigt zum Vergleich das Originalfoto.&lt;br&gt;&lt;br&gt;Die Teilungstaste zeigt das Foto vorher und nachher nebeneinander: Zieh an ihrer Linie. Halte das gestrichelte Quadrat oder tippe es an, um eingefärbt zu sehen, was sich ändert. &lt;b&gt;Grau&lt;/b&gt; stellt ein, wie grau der Rest wird, solange er grau ist.</translation>
    </message>
</context>
</TS>

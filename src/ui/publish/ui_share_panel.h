#pragma once

#include <QString>
#include <QUrl>

#include "ui/scene_object.h"
#include "ui/screen_links.h"

namespace halvane {

// The desktop's share sheet: offers a shared picture (a PNG in the app's cache) to copy to the
// clipboard, open in the default viewer, or save a copy elsewhere.
class UISharePanel : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  // The shared file; changes with each Open.
  Q_PROPERTY(QString path READ path NOTIFY pathChanged)
  // What the last action did, for the panel to say; empty after Open.
  Q_PROPERTY(QString status READ status NOTIFY statusChanged)
  // Whether the "Save a copy…" dialog is open over the panel; set by the scene's dialog.
  Q_PROPERTY(bool saveDialogOpen READ saveDialogOpen WRITE setSaveDialogOpen NOTIFY saveDialogOpenChanged)
  const ScreenLinks& links_;
 public:
  explicit UISharePanel(const ScreenLinks& links, QObject* parent = nullptr)
      : SceneObject(parent, false, links.services.clock), links_(links) {}

  void Open(const QString& path);
  Q_INVOKABLE void close() { SetActive(false); }
  Q_INVOKABLE void copyToClipboard();
  Q_INVOKABLE void openInViewer();
  // Writes a copy at `target` (a file URL from the save dialog, which asked before replacing) as the
  // album does: a JPEG at full quality, through a temporary file; `status` then says how it went.
  Q_INVOKABLE void saveCopy(const QUrl& target);
  // Where the save dialog opens: the Pictures folder, or home where there is none.
  Q_INVOKABLE QUrl saveFolder() const;
  // The name the save dialog offers: the edit's own save name while publishing, else a dated one.
  Q_INVOKABLE QString suggestedName() const;

  QString path() const { return path_; }
  QString status() const { return status_; }
  bool saveDialogOpen() const { return saveDialogOpen_; }
  void setSaveDialogOpen(bool open) {
    if (saveDialogOpen_ == open) return;
    saveDialogOpen_ = open;
    emit saveDialogOpenChanged();
  }
  // The back key: the save dialog closes first, then the panel. False when neither is open.
  bool CloseTop() {
    if (saveDialogOpen_) {
      emit closeSaveDialogRequested();
      setSaveDialogOpen(false);
      return true;
    }
    if (!active()) return false;
    close();
    return true;
  }

 signals:
  void pathChanged();
  void statusChanged();
  void saveDialogOpenChanged();
  void closeSaveDialogRequested();

 private:
  void SetStatus(const QString& s);
  QString path_;
  QString status_;
  bool saveDialogOpen_ = false;
};

}  // namespace halvane

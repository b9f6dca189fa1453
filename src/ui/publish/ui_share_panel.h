#pragma once

#include <QString>
#include <QUrl>

#include "ui/publish/ui_save_copy_sheet.h"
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
  // "Save a copy…": the app's own sheet over the panel.
  Q_PROPERTY(halvane::UISaveCopySheet* saveSheet MEMBER saveSheet CONSTANT)
  const ScreenLinks& links_;
 public:
  explicit UISharePanel(const ScreenLinks& links, QObject* parent = nullptr)
      : SceneObject(parent, false, links.services.clock), links_(links), saveSheet(new UISaveCopySheet(links, this)) {}

  void Open(const QString& path);
  Q_INVOKABLE void close() { SetActive(false); }
  Q_INVOKABLE void copyToClipboard();
  Q_INVOKABLE void openInViewer();
  // Opens the save sheet on the shared picture, with the suggested name in the Pictures folder.
  Q_INVOKABLE void openSaveSheet();
  // Where the save sheet starts: the Pictures folder, or home where there is none.
  QString SaveFolder() const;
  // The name the save sheet offers: the edit's own save name while publishing, else a dated one.
  QString SuggestedName() const;

  QString path() const { return path_; }
  QString status() const { return status_; }
  // The back key: the save sheet closes first, then the panel. False when neither is open.
  bool CloseTop() {
    if (saveSheet->active()) {
      saveSheet->Close();
      return true;
    }
    if (!active()) return false;
    close();
    return true;
  }

  UISaveCopySheet* const saveSheet;

 signals:
  void pathChanged();
  void statusChanged();

 private:
  void SetStatus(const QString& s);
  QString path_;
  QString status_;
};

}  // namespace halvane

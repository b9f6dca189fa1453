#pragma once

#include <QString>
#include <QUrl>

#include "ui/scene_object.h"
#include "ui/screen_links.h"
#include "ui/widgets/button.h"
#include "ui/widgets/input_field.h"
#include "ui/widgets/label.h"

namespace halvane {

// "Save a copy": a sheet of the app's own over the share sheet, made for fingers. The name field
// holds the suggested name; a typed name works with or without ".jpg"; the folder shows and can be
// changed; a file of that name is replaced only after a question. What is written is the shared
// file's full-size picture: a JPEG's bytes as they are (the album's own file, its metadata kept),
// any other picture encoded as the album encodes.
class UISaveCopySheet : public halvane::SceneObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(halvane::InputField* nameField MEMBER nameField CONSTANT)
  Q_PROPERTY(halvane::Label* folderText MEMBER folderText CONSTANT)
  Q_PROPERTY(halvane::Button* changeFolderButton MEMBER changeFolderButton CONSTANT)
  Q_PROPERTY(halvane::Button* saveButton MEMBER saveButton CONSTANT)
  Q_PROPERTY(halvane::Button* cancelButton MEMBER cancelButton CONSTANT)
  // Why the last Save did not write (an empty name, say); empty otherwise.
  Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
  // The folder as a URL, for the system's folder dialog to start in.
  Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY folderChanged)
  const ScreenLinks& links_;
 public:
  explicit UISaveCopySheet(const ScreenLinks& links, QObject* parent = nullptr);

  // Opens over the share sheet for the picture in `source`; `done` hears the saved file's path.
  void Open(const QString& source, const QString& suggestedName, const QString& folder,
            std::function<void(const QString& savedPath)> done);
  void Close() { SetActive(false); }
  // The folder the system's dialog chose.
  Q_INVOKABLE void folderChosen(const QUrl& folder);
  void SetFolder(const QString& folder);
  // Writes the copy, asking first when the name is taken; true when it was written now.
  bool Save();

  const QString& Folder() const { return folder_; }
  // Where Save would write: the folder, the typed name, ".jpg" unless it ends in ".jpg" or ".jpeg".
  QString TargetPath() const;
  QString problem() const { return problem_; }
  QUrl folderUrl() const { return QUrl::fromLocalFile(folder_); }

  InputField* const nameField;
  Label* const folderText;
  Button* const changeFolderButton;
  Button* const saveButton;
  Button* const cancelButton;

 signals:
  void problemChanged();
  void folderChanged();
  // Asks the scene for the system's folder dialog.
  void chooseFolderRequested();

 private:
  bool Write(const QString& target, bool mayReplace);
  void SetProblem(const QString& p);
  QString source_;
  QString folder_;
  QString problem_;
  std::function<void(const QString&)> done_;
};

}  // namespace halvane

/*
 * Turns a typed name and a chosen folder into a saved copy of the source picture. Open sets the
 * state for one use; Save checks the name, then goes to Write directly when the target is free, or
 * by way of the confirmation dialog when it is taken. Write either leaves the sheet open with a
 * problem text or closes it and passes the saved path to done_. Cancelling closes the sheet
 * without calling done_.
 */
#include "ui/publish/ui_save_copy_sheet.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "platform/desktop_gallery_service.h"
#include "platform/log.h"
#include "platform/qimage_convert.h"
#include "studios/studio_publish.h"
#include "ui/ui_controller.h"

namespace halvane {

UISaveCopySheet::UISaveCopySheet(const ScreenLinks& links, QObject* parent)
    : SceneObject(parent, false), links_(links),
      nameField(new InputField(this)),
      folderText(new Label(this)),
      changeFolderButton(new Button(this)),
      saveButton(new Button(this)),
      cancelButton(new Button(this)) {
  saveButton->onClick().Add([this] { Save(); });
  cancelButton->onClick().Add([this] { Close(); });
  changeFolderButton->onClick().Add([this] { emit chooseFolderRequested(); });
  nameField->onValueChanged().Add([this](const QString&) { SetProblem({}); });
}

void UISaveCopySheet::Open(const QString& source, const QString& suggestedName, const QString& folder,
                           std::function<void(const QString&)> done) {
  source_ = source;
  done_ = std::move(done);
  nameField->setText(suggestedName);
  SetFolder(folder);
  SetProblem({});
  SetActive(true);
}

void UISaveCopySheet::folderChosen(const QUrl& folder) {
  if (folder.isLocalFile()) SetFolder(folder.toLocalFile());
}

void UISaveCopySheet::SetFolder(const QString& folder) {
  folder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  // As the user knows it: under home as "~/…".
  const QString home = QDir::homePath();
  QString shown = QDir::toNativeSeparators(folder_);
  // The slash in the prefix test below keeps sibling folders out: with home /home/me,
  // /home/me/pics shows as ~/pics, but /home/media stays whole.
  if (folder_ == home) shown = QStringLiteral("~");
  else if (folder_.startsWith(home + u'/')) shown = QStringLiteral("~") + QDir::toNativeSeparators(folder_.mid(home.size()));
  folderText->SetText(shown);
  emit folderChanged();
}

void UISaveCopySheet::SetProblem(const QString& p) {
  // The name field clears the problem at each change, so this keeps typing from emitting a signal
  // per key.
  if (problem_ == p) return;
  problem_ = p;
  emit problemChanged();
}

QString UISaveCopySheet::TargetPath() const {
  QString name = nameField->text().trimmed();
  // Only the last suffix counts: "trip.v2" becomes "trip.v2.jpg", while "trip.JPEG" stays as
  // typed.
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (suffix != u"jpg" && suffix != u"jpeg") name += QStringLiteral(".jpg");
  return folder_ + u'/' + name;
}

bool UISaveCopySheet::Save() {
  const QString name = nameField->text().trimmed();
  // One plain name in the folder shown: never a path that leads elsewhere.
  if (name.isEmpty() || name == u".jpg" || name == u".jpeg") {
    SetProblem(tr("Type a name for the copy."));
    return false;
  }
  // The dot rule also turns down "..", which would otherwise point at the parent folder.
  if (name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.') || name.contains(QChar(0))) {
    SetProblem(tr("A name cannot hold / or \\ or begin with a dot."));
    return false;
  }
  const QString target = TargetPath();
  if (!QFileInfo::exists(target)) return Write(target, false);
  // The dialog keeps its callback even after an answer, so it may outlast the sheet; the guarded
  // pointer turns a late yes into nothing. The target is captured by value, so the file replaced
  // is the one the question named.
  QPointer<UISaveCopySheet> self(this);
  links_.ui->uiAlerts->ShowConfirmation(
      tr("%1 already exists. Replace it?").arg(QFileInfo(target).fileName().toHtmlEscaped()),
      [self, target](bool yes) {
        if (yes && self) self->Write(target, true);
      },
      true);
  // False here means not written yet: after a yes, the outcome arrives through done_ or the
  // problem text.
  return false;
}

bool UISaveCopySheet::Write(const QString& target, bool mayReplace) {
  const QString suffix = QFileInfo(source_).suffix().toLower();
  GallerySaveResult result;
  // The source's suffix decides, not its content, between copying the file and decoding it to
  // encode again.
  if (suffix == u"jpg" || suffix == u"jpeg") {
    result = DesktopGalleryService::CopyFileAt(source_, target, mayReplace);
  } else if (const ImagePtr image = ImageFromQImage(QImage(source_))) {
    const SaveMetadata metadata = links_.publish && links_.publish->IsActive()
                                      ? links_.publish->SaveMetadataForPhoto()
                                      : SaveMetadata{};
    result = DesktopGalleryService::SaveCopyAt(*image, target, mayReplace, metadata);
  } else {
    result.failure = GallerySaveResult::Failure::Other;
    result.error = QStringLiteral("cannot read the shared picture %1").arg(source_);
  }
  // The log gets the technical error, the user a translated sentence, and the typed name stays for
  // another try.
  if (!result.Ok()) {
    qCWarning(lcUi).noquote() << "Share: could not save a copy:" << result.error;
    switch (result.failure) {
      case GallerySaveResult::Failure::NoSpace:
        SetProblem(tr("The copy could not be saved: there is no space left there."));
        break;
      case GallerySaveResult::Failure::NoAccess:
        SetProblem(tr("The copy could not be saved: Halvane may not write in that folder. Choose another one."));
        break;
      default:
        SetProblem(tr("The copy could not be saved. Please try again or choose another folder."));
    }
    return false;
  }
  Close();
  if (done_) done_(result.savedPath);
  return true;
}

}  // namespace halvane

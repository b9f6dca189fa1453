#include "ui/publish/ui_studio_publish.h"

#include <optional>

#include <QDir>

#include "platform/app_services.h"
#include "platform/services.h"
#include "studios/app_controller_interface.h"
#include "studios/studio_publish.h"
#include "ui/locales.h"
#include "ui/publish/publish_questions.h"
#include "ui/ui_controller.h"

namespace halvane {

UIStudioPublish::UIStudioPublish(const ScreenLinks& links, QObject* parent)
    : SceneObject(parent, true, links.services.clock), links_(links),
      removeLogoPanel(new Panel(this)),
      removeLogoButton(new Button(this)),
      removeLogoCancel(new Button(this)),
      sharePanel(new Panel(this, false)),
      instagramButton(new Button(this)),
      infoText(new Label(this, tr("Save your picture into the gallery's <b>Halvane</b> album, with our small "
                                  "logo in the corner or without it. Once it is saved you can share it."
                                  "<br><br><b>Exit</b> starts a new picture."))),
      infoButton(new Button(this)) {}

void UIStudioPublish::Init() {
  removeLogoButton->onClick().Add([this] { OnButtonRemoveLogo(); });
  removeLogoCancel->onClick().Add([this] { OnButtonRemoveCancel(); });
  instagramButton->onClick().Add([this] { OnButtonInstagram(); });
  infoButton->onClick().Add([this] { OnInfoButton(); });
  Hide();
}

void UIStudioPublish::Show() {
  links_.ui->uiTopBar->ShowTitle(
      false, tr("Publish"), tr("Exit"), [this] { OnBack(); }, [this] { OnNext(); });
  const RenderTargetPtr target = links_.publish ? links_.publish->GetRenderTexture() : nullptr;
  PlacePicture(target);
  // Without a render target both save buttons are disabled, so a save cannot be started from them
  // for a missing picture.
  removeLogoButton->SetInteractable(target != nullptr);
  removeLogoCancel->SetInteractable(target != nullptr);
  // Each visit starts as unsaved, so returning to this screen after a save makes OnNext ask again.
  savedOrPublished = false;
  SetSaving(false);
  ShowRemoveLogoPanel();
  SetActive(true);
  if (!target)
    links_.ui->uiInfo->Show(
        tr("The edited picture could not be made, so there is nothing to save. Go back and try again."));
}

void UIStudioPublish::Hide() {
  // Hiding stops the save's routine: the overlay it put up must not outlive it. The save itself
  // runs on to its end.
  if (loadingShown_) {
    // Only SaveAsync sets loadingShown_, so an overlay put up by other code is not taken down
    // here.
    links_.ui->loading->Hide();
    loadingShown_ = false;
  }
  SetSaving(false);
  SetActive(false);
}

void UIStudioPublish::PlacePicture(const RenderTargetPtr& target) {
  if (!imageRender) return;
  if (!target) {
    imageRender->SetTarget(nullptr);  // never an earlier picture in this one's place
    return;
  }
  viewport_->SetPhoto(target->Width(), target->Height());
  emit photoAspectChanged();
  imageRender->SetTarget(target);
}

void UIStudioPublish::SetView(RawImageView* view) {
  imageRender = view;
  viewport_->SetView(view);
  if (!imageRender || !links_.publish) return;
  disconnect(rendered_);
  rendered_ = connect(links_.publish, &StudioObject::rendered, imageRender, &RawImageView::Refresh);
  // The view is made when the screen first shows, after Show() had no view to give the picture to.
  PlacePicture(links_.publish->GetRenderTexture());
}

void UIStudioPublish::OnBack() {
  if (links_.flow) links_.flow->Back();
}

void UIStudioPublish::OnNext() {
  IAppController* flow = links_.flow;
  if (!flow) return;
  UIAlerts& alerts = *links_.ui->uiAlerts;
  if (!savedOrPublished) {
    alerts.ShowConfirmation(
        tr("You haven't posted or published the photo, are you sure to finish?"),
        [flow](bool yes) {
          if (yes) flow->Next();
        },
        true);
  } else if (PublishQuestions questions(links_.services.preferences, links_.services.app);
             questions.ShouldAskRating(flow->HasRatedApp())) {
    questions.RatingAsked();
    alerts.ShowConfirmation(
        tr("Do you love Halvane? Give us 5 stars!"),
        [flow, app = links_.services.app](bool yes) {
          if (yes) {
            if (app) app->OpenUrl(Locales::AndroidStoreUrl);
            flow->SetHasRatedApp(true);
          }
          flow->Next();
        },
        true);
  } else {
    flow->Next();
  }
}

// This and ShowSharePanel each turn one panel on and the other off. SaveAsync swaps to the share
// panel only after a successful save.
void UIStudioPublish::ShowRemoveLogoPanel() {
  removeLogoPanel->SetActive(true);
  sharePanel->SetActive(false);
}

void UIStudioPublish::ShowSharePanel() {
  removeLogoPanel->SetActive(false);
  sharePanel->SetActive(true);
}

void UIStudioPublish::OnButtonRemoveLogo() {
  // The logo is chosen before the routine starts, because SaveOnDevice takes no argument for it.
  if (links_.publish) links_.publish->HideLogo();
  StartRoutine(SaveAsync(), "SaveAsync");
}

void UIStudioPublish::OnButtonRemoveCancel() {
  if (links_.publish) links_.publish->ShowLogo();
  StartRoutine(SaveAsync(), "SaveAsync");
}

void UIStudioPublish::OnButtonInstagram() {
  PublishQuestions questions(links_.services.preferences, links_.services.app);
  if (!questions.ShouldAskMention()) {
    Share();
    return;
  }
  // Once per install: the next shares go straight to the share sheet.
  questions.MentionAsked();
  links_.ui->uiAlerts->ShowConfirmation(
      tr("Don't forget to mention us on instagram <b>@Halvane</b> and you can be featured on our page!"),
      [this](bool yes) {
        if (yes) Share();  // Cancel shares nothing
      },
      true);
}

void UIStudioPublish::Share() {
  if (!links_.publish) return;
  savedOrPublished = true;
  // A picture not saved as it is now renders at full size first: the loading overlay covers it.
  auto cover = std::make_shared<std::optional<UILoading::Cover>>();
  cover->emplace(*links_.ui->loading);
  if (!links_.publish->PublishOnInstagram([cover](bool) { cover->reset(); })) cover->reset();
}

void UIStudioPublish::OnInfoButton() { links_.ui->uiInfo->Show(infoText->text()); }

void UIStudioPublish::SetSaving(bool on) {
  // Show and Hide call this even when no save is running, and then no signal is sent.
  if (saving_ == on) return;
  saving_ = on;
  emit savingChanged();
}

QString UIStudioPublish::SaveFailureMessage(const GallerySaveResult& result) {
  // The user can mend this one (a file in the folder's place, a drive not there): it says where.
  if (!result.folder.isEmpty())
    return tr("The picture could not be saved: the folder %1 could not be made.")
        .arg(QDir::toNativeSeparators(result.folder).toHtmlEscaped());
  switch (result.failure) {
    case GallerySaveResult::Failure::NoSpace:
      return tr("The picture could not be saved: there is no space left on this device.");
    case GallerySaveResult::Failure::NoAccess:
      return tr("The picture could not be saved: Halvane may not write to the gallery's album.");
    default:
      // The reason is in the log; it may name folders the user never chose.
      return tr("The picture could not be saved. Please try again.");
  }
}

QString UIStudioPublish::RenderFailureMessage(const QString& reason) {
  // The info text can hold markup, so a < in the reason is escaped and shows as a plain character.
  return tr("The picture could not be made at its full size, so nothing was saved: %1.")
      .arg(reason.toHtmlEscaped());
}

Routine UIStudioPublish::SaveAsync() {
  co_await NextFrame{};
  // The gallery answers later; the answer outlives this routine if the screen hides meanwhile.
  auto outcome = std::make_shared<std::optional<PublishSaveResult>>();
  SetSaving(true);
  // False when there is no publish studio or SaveOnDevice declines. The wait below is skipped
  // then, since an outcome that is never filled in would keep the loop running.
  const bool handed = links_.publish && links_.publish->SaveOnDevice(
                                                     [outcome](const PublishSaveResult& r) { *outcome = r; });
  co_await NextFrame{};
  if (handed) {
    // A full-size render takes a while on its worker: the loading overlay covers the wait.
    links_.ui->loading->Show();
    // Tells Hide that the overlay is up, in case the routine is stopped inside the loop below and
    // never reaches its own Hide call.
    loadingShown_ = true;
    while (!outcome->has_value()) co_await NextFrame{};
    links_.ui->loading->Hide();
    loadingShown_ = false;
  }
  SetSaving(false);
  if (!handed) co_return;  // the permission message is up
  // Only a handed save gets here, after the loop has seen the outcome filled in, so value() has
  // something to return.
  const PublishSaveResult& result = outcome->value();
  if (result.Ok()) {
    savedOrPublished = true;
    ShowSharePanel();
  } else if (!result.renderError.isEmpty()) {
    links_.ui->uiInfo->Show(RenderFailureMessage(result.renderError));
  } else {
    // The render worked but the gallery save failed. The message has no callback and no cancel
    // button, and the logo buttons stay up for another try.
    links_.ui->uiAlerts->ShowConfirmation(SaveFailureMessage(result.saved), nullptr, false);
  }
}

}  // namespace halvane

/*
 * Builds the start screen's three sections and switches between them. Init prepares the sections
 * before wiring the section buttons; each button handler, like Show itself, goes through
 * ShowSection, which shows one section and hides the other two.
 */
#include "ui/start/ui_studio_start.h"

#include "ui/ui_controller.h"

namespace halvane {

UIStudioStart::UIStudioStart(const ScreenLinks& links, QObject* parent)
    : SceneObject(parent, true, links.services.clock), links_(links),
      startSectionButton(new Button(this)),
      gallerySectionButton(new Button(this)),
      settingsSectionButton(new Button(this)),
      startSection(new UIStudioStart_Start(links, this)),
      gallerySection(new UIStudioStart_Gallery(links, this)),
      settingsSection(new UIStudioStart_Settings(links, this)) {}

void UIStudioStart::Init() {
  startSection->Init();
  gallerySection->Init();
  settingsSection->Init();
  startSectionButton->onClick().Add([this] { OnStartSectionButton(); });
  gallerySectionButton->onClick().Add([this] { OnGallerySectionButton(); });
  settingsSectionButton->onClick().Add([this] { OnSettingsSectionButton(); });
}

void UIStudioStart::Show() {
  if (links_.ui) links_.ui->uiTopBar->Hide();
  // The section is chosen before the screen becomes active, so a section left open earlier does
  // not come up first.
  OnStartSectionButton();
  SetActive(true);
}

void UIStudioStart::ShowSection(SceneObject* section) {
  // The button of the section on show is disabled, so pressing it cannot run that section's Show
  // again.
  startSectionButton->SetInteractable(section != startSection);
  gallerySectionButton->SetInteractable(section != gallerySection);
  settingsSectionButton->SetInteractable(section != settingsSection);
  if (section == startSection) startSection->Show();
  else startSection->Hide();
  if (section == gallerySection) gallerySection->Show();
  else gallerySection->Hide();
  if (section == settingsSection) settingsSection->Show();
  else settingsSection->Hide();
}

}  // namespace halvane

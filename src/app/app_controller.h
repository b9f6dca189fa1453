#pragma once

#include <QObject>

#include "platform/background_task.h"
#include "platform/routine.h"
#include "studios/app_controller_interface.h"
#include "ui/screen_links.h"

namespace halvane {

class FrameClock;
class PhotoStudio;
struct ModeRow;

// The flow: the step the user is on, the edit mode, the photo brought in, and the two routines that
// move between steps one frame at a time. It also turns the Escape (back) key into a step back,
// a question or the exit.
class AppController : public QObject, public IAppController, public RoutineOwner {
  Q_OBJECT
 public:
  static constexpr const char* kHasRatedAppKey = "HLV-HasValoratedApp";

  // Caps the frame rate at 30 and listens to the platform's back key. `links`: the studios and the
  // screens it moves between, owned by the app's composition root.
  explicit AppController(const ScreenLinks& links, QObject* parent = nullptr);
  ~AppController() override;

  // The scene has started: settings, studios and screens are set up and the start screen shows.
  void Start();

  AppState GetAppState() const override { return _appState; }
  StudioEditMode EditMode() const override { return _editMode; }
  void ChangeEditMode(StudioEditMode newEditMode) override { _editMode = newEditMode; }
  void SetInitialTexture(ImagePtr tex) override { initialTexture = std::move(tex); }
  ImagePtr GetInitialTexture() const override { return initialTexture; }
  void SetInitialSource(std::shared_ptr<const PhotoSource> source) override {
    initialSource_ = std::move(source);
  }
  std::shared_ptr<const PhotoSource> GetInitialSource() const override { return initialSource_; }
  bool KeepLocation() const override;
  bool CleanEdges() const override;
  int SaveMaxSide() const override;
  bool KeepOriginals() const override;
  void SetReopenEdit(std::optional<ReopenEdit> edit) override { reopen_ = std::move(edit); }
  // Removes, on a worker, the kept originals that no picture of the album refers to any more.
  void SweepOriginals();
  void Next() override;
  void Back() override;
  // Leaving the first edit step with filters or strokes in it asks "Discard your edit?" first;
  // every other step goes back at once.
  void GoBack() override;
  bool HasRatedApp() const override;
  void SetHasRatedApp(bool value) override;

  // The back key went down (Escape on a desktop): a step back, a question or the exit.
  void OnEscape();

 private:
  // Whether the first edit step holds work that going back to the start would lose.
  bool HasEditToLose() const;
  // The row of the mode the user chose; null, with a log line, when the table has none.
  const ModeRow* Mode() const;
  Routine NextRoutine();
  Routine BackRoutine();
  // The studio's bake on a worker, waited for frame by frame.
  Routine BakeRoutine(PhotoStudio* studio);
  // Waits while a step with a bake runs: it spans frames, and another step in between would close
  // what that one opens.
  Routine WaitForStepRoutine();

  // Marks a step routine as busy for its scope, also when the routine is stopped there.
  struct StepGuard {
    explicit StepGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~StepGuard() { flag_ = false; }
    bool& flag_;
  };

  const ScreenLinks& links_;
  FrameClock* clock_ = nullptr;
  bool stepping_ = false;
  AppState _appState = AppState::Start;
  StudioEditMode _editMode = StudioEditMode::Splash;
  ImagePtr initialTexture;
  std::shared_ptr<const PhotoSource> initialSource_;
  std::optional<ReopenEdit> reopen_;
  BackgroundTask sweep_;
};

}  // namespace halvane

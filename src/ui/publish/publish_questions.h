#pragma once

#include <QDateTime>
#include <QString>

namespace halvane {

class IAppServices;
class IPreferenceStore;

// When the publish screen asks its two favours, so neither nags: the rating question after a save
// at most once in kRatingPauseDays and never again once answered yes (that answer stays under the
// flow's "HLV-HasValoratedApp"); the mention-us question once per install. Time comes from the app
// services' clock, so a test can move it.
class PublishQuestions {
 public:
  static constexpr const char* kRatingAskedKey = "HLV-RatingAskedAt";  // UTC, ISO 8601
  static constexpr const char* kMentionAskedKey = "HLV-MentionAsked";  // 1 once asked
  static constexpr int kRatingPauseDays = 14;

  PublishQuestions(IPreferenceStore* preferences, const IAppServices* app)
      : preferences_(preferences), app_(app) {}

  // Whether Exit after a save asks for the rating now. A damaged or future time (a clock set back)
  // counts as long ago: the question comes, and the time is written afresh.
  bool ShouldAskRating(bool hasRated) const;
  void RatingAsked();
  bool ShouldAskMention() const;
  void MentionAsked();

 private:
  QDateTime Now() const;
  IPreferenceStore* preferences_;
  const IAppServices* app_;
};

}  // namespace halvane

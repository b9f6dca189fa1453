/*
 * Decides from the stored marks, the caller's hasRated and the clock whether a question is due.
 * Nothing is marked by asking ShouldAskRating or ShouldAskMention, so the caller has to follow a
 * shown question with RatingAsked or MentionAsked.
 */
#include "ui/publish/publish_questions.h"

#include "platform/app_services.h"
#include "platform/preference_store.h"

namespace halvane {

QDateTime PublishQuestions::Now() const {
  return (app_ ? app_->LocalNow() : QDateTime::currentDateTime()).toUTC();
}

bool PublishQuestions::ShouldAskRating(bool hasRated) const {
  if (hasRated) return false;
  // With no store nothing is remembered, so the question stays due until hasRated is true.
  if (!preferences_) return true;
  const QDateTime asked =
      QDateTime::fromString(preferences_->GetString(QString::fromLatin1(kRatingAskedKey)), Qt::ISODate);
  const QDateTime now = Now();
  if (!asked.isValid() || asked > now) return true;
  // Asked on the 1st at 10:00 UTC, it is due again from the 15th at 10:00 UTC, that moment
  // included.
  return asked.addDays(kRatingPauseDays) <= now;
}

void PublishQuestions::RatingAsked() {
  if (preferences_)
    preferences_->SetString(QString::fromLatin1(kRatingAskedKey), Now().toString(Qt::ISODate));
}

bool PublishQuestions::ShouldAskMention() const {
  return !preferences_ || preferences_->GetInt(QString::fromLatin1(kMentionAskedKey), 0) != 1;
}

void PublishQuestions::MentionAsked() {
  if (preferences_) preferences_->SetInt(QString::fromLatin1(kMentionAskedKey), 1);
}

}  // namespace halvane

#include "narration/AudioObject.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace tt {

void AudioObject::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  KeepAlive(gameObject());
  audio = GetComponent<AudioSource>();
}

void AudioObject::OnDestroy() {
  try {
    StopAllRoutines();
  } catch (...) {
  }
}

bool AudioObject::speaking() const {
  AudioSource* a = audio.get();
  return a && a->isPlaying();
}

const AudioClip* AudioObject::Number(int n) const {
  if (!data || n < 0 || n >= static_cast<int>(data->numberSounds.size())) return nullptr;
  return data->numberSounds[n];
}

void AudioObject::PlayOnce(const AudioClip* c) {
  if (AudioSource* a = audio.get(); a && c) a->PlayOneShot(c);
}

void AudioObject::PlayCurrent(const AudioClip* c) {
  AudioSource* a = audio.get();
  if (!a) return;
  a->clip = c;
  a->Play();
}

void AudioObject::PlayRandomOf(const std::vector<const AudioClip*>& list) {
  if (list.empty()) return;
  PlayOnce(list[Random::Range(0, static_cast<int>(list.size()))]);
}

void AudioObject::PlayQuestion(int number1, int number2, std::string symbol) {
  if (speaking()) return;
  Log(std::to_string(number1) + " : " + std::to_string(number2) + " : " + symbol);
  numberClip1 = Number(number1);
  numberClip2 = Number(number2);
  if (data && symbol == "+") symbolClip = data->plusSound;
  if (data && symbol == "-") symbolClip = data->minusSound;
  question_ = StartRoutine(QuestionRoutine());
}

Routine AudioObject::QuestionRoutine() {
  const std::vector<Words::Said> parts =
      Words::Compose("sum", {{"a", numberClip1}, {"op", symbolClip}, {"b", numberClip2}});
  for (size_t i = 0; i < parts.size(); ++i) {
    // Back at the menu, the rest of the question is not said.
    if (SceneManager::activeSceneName() == "menu") co_return;
    PlayCurrent(parts[i].clip);
    if (i + 1 < parts.size()) co_await Wait(parts[i].clip ? parts[i].clip->length : 0);
  }
}

void AudioObject::PlayAnswer(int number1) {
  // An answer ends the question: nothing of it may follow the answer and the praise.
  question_.Stop();
  numberClip1 = Number(number1);
  StartRoutine(AnswerRoutine());
}

Routine AudioObject::AnswerRoutine() {
  while (speaking()) {
    audio->Stop();
    co_await Wait(0.1);
  }
  PlayCurrent(numberClip1);
  AudioSource* a = audio.get();
  co_await Wait(a && a->clip ? a->clip->length : 0);
  StartRoutine(AppreciateRoutine());
}

Routine AudioObject::AppreciateRoutine() {
  while (speaking()) co_await EndOfFrame();
  if (data) PlayRandomOf(data->appreciate);
  while (speaking()) co_await EndOfFrame();
}

void AudioObject::PlayAnswerByForce(int number) {
  if (AudioSource* a = audio.get()) a->Stop();
  PlayOnce(Number(number));
}

void AudioObject::PlayNumberSound(int number) {
  if (speaking()) return;
  PlayOnce(Number(number));
}

void AudioObject::PlayNumberSoundByForce(int number) { PlayOnce(Number(number)); }

void AudioObject::PlayCompareNumberSound(int number) { PlayCurrent(Number(number)); }

std::vector<Words::Said> AudioObject::ComparisonParts() {
  // The controllers say the numbers and the sign themselves, with what they show.
  return Words::Compose("comparison", {{"a", nullptr}, {"sign", nullptr}, {"b", nullptr}});
}

void AudioObject::PlayCompareSymbolSound(std::string symbol) {
  if (data) {
    if (symbol == "<")
      symbolClip = data->lesserThanSound;
    else if (symbol == "=")
      symbolClip = data->equalToSound;
    else if (symbol == ">")
      symbolClip = data->greaterThanSound;
    else if (symbol == "+")
      symbolClip = data->plusSound;
    else if (symbol == "-")
      symbolClip = data->minusSound;
  }
  PlayCurrent(symbolClip);
}

void AudioObject::PlayQuestionClip(const AudioClip* clip) {
  if (speaking()) return;
  PlayOnce(clip);
}

void AudioObject::PlayEncourageSound() {
  if (speaking() || !data || data->encourage.size() < 4) return;
  // Only the first four are ever played.
  PlayOnce(data->encourage[Random::Range(0, 4)]);
}

void AudioObject::PlayAppreciateSound() { StartRoutine(AppreciateRoutine()); }

void AudioObject::PlayAppreciateSoundOverlapped() {
  if (data) PlayRandomOf(data->appreciate);
}

void AudioObject::PlayAscendingMusic() {
  if (data) PlayOnce(data->ascendingMusic);
}
void AudioObject::PlayDescendingMusic() {
  if (data) PlayOnce(data->descendingMusic);
}

void AudioObject::PlayTimesTableRow(int number, int multiplier, int result) {
  row_ = StartRoutine(TimesTableRowRoutine(number, multiplier, result));
}

Routine AudioObject::TimesTableRowRoutine(int number, int multiplier, int result) {
  timesTablePlaying = true;
  if (speaking()) {
    audio->Stop();
    co_await EndOfFrame();
  }
  const std::vector<Words::Said> parts =
      Words::Compose("times_row", {{"a", Number(number)},
                                   {"times", data ? data->intoSound : nullptr},
                                   {"b", Number(multiplier)},
                                   {"equal_to", data ? data->equalToSound : nullptr},
                                   {"c", Number(result)}});
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      while (speaking()) co_await EndOfFrame();
    }
    if (timesTablePlaying) PlayOnce(parts[i].clip);
  }
  while (speaking()) co_await EndOfFrame();
  timesTablePlaying = false;
}

void AudioObject::StopPlayingTimesTableRow() {
  timesTablePlaying = false;
  row_.Stop();
}

void AudioObject::PlayCheers() {
  if (data) PlayOnce(data->cheers);
}
void AudioObject::PlayBalloonPopClip() {
  if (data) PlayRandomOf(data->balloonPopClips);
}
void AudioObject::PlayGigglingSound() {
  if (data) PlayRandomOf(data->gigglingClips);
}
void AudioObject::PlayFruitSplashClip() {
  if (data) PlayRandomOf(data->fruitSplashClips);
}
void AudioObject::PlayRocketLaunchClip() {
  if (data) PlayRandomOf(data->rocketLaunchClips);
}
void AudioObject::PlayInstaClip() {
  if (data) PlayRandomOf(data->instaClips);
}
void AudioObject::PlayCorrectClip() {
  if (data) PlayRandomOf(data->correctClips);
}
void AudioObject::PlayWrongClip() {
  if (data) PlayRandomOf(data->wrongClips);
}
void AudioObject::PlayDialogDisplayClip() {
  if (data) PlayRandomOf(data->dialogDisplayClips);
}

const Sprite* AudioObject::GetBgSprite() {
  if (!data || data->backgroundSprites.empty()) return nullptr;
  return data->backgroundSprites[Random::Range(0, static_cast<int>(data->backgroundSprites.size()))];
}

}  // namespace tt

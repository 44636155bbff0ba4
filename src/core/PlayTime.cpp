#include "core/PlayTime.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "core/Activity.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace tt {

namespace {

constexpr int kDaySeconds = 24 * 60 * 60;

int WallClockToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 19700101;
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

PlayTime::Clock clock_ = nullptr;
int prunedFor_ = 0;  // the day the old days were last let go for

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
long DaysFromCivil(long y, long m, long d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp + (mp < 10 ? 3 : -9);
  const long y = yoe + era * 400 + (m <= 2);
  return static_cast<int>(y * 10000 + m * 100 + d);
}

long Serial(int day) { return DaysFromCivil(day / 10000, day / 100 % 100, day % 100); }

// The day a key names, or 0 when it names none (a hand-edited key).
int DayOfKey(const std::string& key) {
  const std::string prefix = PlayTime::DAY_KEY;
  if (key.size() != prefix.size() + 8 || key.compare(0, prefix.size(), prefix) != 0) return 0;
  int day = 0;
  for (size_t i = prefix.size(); i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return 0;
    day = day * 10 + (key[i] - '0');
  }
  // A real date only: 20250231 does not come back as itself.
  return day >= 19700101 && CivilFromDays(Serial(day)) == day ? day : 0;
}

std::string KeyOf(int day) { return PlayTime::DAY_KEY + std::to_string(day); }

bool IsChoice(int minutes) {
  return std::find(std::begin(PlayTime::kChoices), std::end(PlayTime::kChoices), minutes) !=
         std::end(PlayTime::kChoices);
}

// Lets go of the days before the last kDaysKept up to today, and of days after
// it (a clock put back). Returns the first key that named no day or held no
// day's seconds, if any, for a caller that tells of it.
std::string Prune(int today) {
  prunedFor_ = today;
  const int first = PlayTime::AddDays(today, -(PlayTime::kDaysKept - 1));
  std::string bad;
  for (const std::string& key : Preferences::Keys()) {
    if (key.rfind(PlayTime::DAY_KEY, 0) != 0) continue;
    const int day = DayOfKey(key);
    const int seconds = Preferences::GetInt(key, 0);
    const bool broken = day == 0 || seconds < 0 || seconds > kDaySeconds;
    if (broken && bad.empty()) bad = key;
    if (broken || day < first || day > today) Preferences::Remove(key);
  }
  return bad;
}

bool CountsIn(const std::string& scene) { return scene == "winscene" || ActivityOfScene(scene) != nullptr; }

bool Touched() {
  if (Input::AnyKeyDown()) return true;
  if (Input::PointerHeld() || Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0)) return true;
  return Input::touchCount() > 0;
}

}  // namespace

void PlayTime::SetClock(Clock clock) {
  clock_ = clock;
  prunedFor_ = 0;
}

int PlayTime::Today() { return clock_ ? clock_() : WallClockToday(); }

int PlayTime::AddDays(int day, int n) { return CivilFromDays(Serial(day) + n); }

int PlayTime::SecondsOn(int day) { return std::clamp(Preferences::GetInt(KeyOf(day), 0), 0, kDaySeconds); }

std::vector<std::pair<int, int>> PlayTime::LastDays() {
  const int today = Today();
  std::vector<std::pair<int, int>> days;
  for (int back = kDaysKept - 1; back >= 0; --back) {
    const int day = AddDays(today, -back);
    days.emplace_back(day, SecondsOn(day));
  }
  return days;
}

void PlayTime::Add(int seconds) {
  if (seconds <= 0) return;
  const int today = Today();
  if (today != prunedFor_) Prune(today);
  const std::string key = KeyOf(today);
  Preferences::SetInt(key, std::min(kDaySeconds, SecondsOn(today) + seconds));
}

void PlayTime::ForgetPastDays() {
  const std::string today = KeyOf(Today());
  for (const std::string& key : Preferences::Keys()) {
    if (key.rfind(DAY_KEY, 0) == 0 && key != today) Preferences::Remove(key);
  }
}

int PlayTime::LimitMinutes() {
  const int minutes = Preferences::GetInt(LIMIT, 0);
  return IsChoice(minutes) ? minutes : 0;
}

void PlayTime::SetLimitMinutes(int minutes) { Preferences::SetInt(LIMIT, IsChoice(minutes) ? minutes : 0); }

bool PlayTime::LimitReached() {
  const int minutes = LimitMinutes();
  return minutes > 0 && SecondsOn(Today()) >= minutes * 60;
}

const char* PlayTime::HomeScene() { return LimitReached() ? "goodbye" : "menu"; }

void PlayTime::Load() {
  const int minutes = Preferences::GetInt(LIMIT, 0);
  if (!IsChoice(minutes)) {
    // A hand-edited file: an unknown limit must neither end play early nor never.
    LogError("preferences: " + Preferences::FilePath() + " holds " + LIMIT + " " + std::to_string(minutes) +
             ", which is not off (0), 10, 20, 30, 45 or 60 minutes; play time is not limited");
  }
  const std::string bad = Prune(Today());
  if (!bad.empty()) {
    LogError("preferences: " + Preferences::FilePath() + " holds " + bad +
             ", which is not a day's play time; it is dropped");
  }
}

void PlayTimeCounter::Update() {
  const std::string& scene = SceneManager::activeSceneName();
  if (scene != scene_) {
    scene_ = scene;
    unsaved_ = 0;
    Preferences::SaveIfDirty();
  }
  const double dt = Time::unscaledDeltaTime();
  idle_ = Touched() ? 0 : idle_ + dt;
  if (!CountsIn(scene) || idle_ > PlayTime::kIdleAfter) return;
  fraction_ += dt;
  // A hair over, so that sixty frames of 1/60 s make a second.
  const int whole = static_cast<int>(fraction_ + 1e-6);
  if (whole <= 0) return;
  fraction_ -= whole;
  PlayTime::Add(whole);
  unsaved_ += whole;
  if (unsaved_ >= PlayTime::kSaveEvery) {
    unsaved_ = 0;
    Preferences::SaveIfDirty();
  }
}

}  // namespace tt

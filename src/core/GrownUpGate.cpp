#include "core/GrownUpGate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ActivityKit.h"
#include "core/NumberWords.h"
#include "core/StaticArrays.h"
#include "narration/AudioObject.h"
#include "narration/Words.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Tween.h"

namespace tt {

namespace {

GrownUpGate::Tally& Counts() {
  static GrownUpGate::Tally t;
  return t;
}

// The last number shown, by any gate: the menu is built again at every visit.
int& LastNumber() {
  static int n = 0;
  return n;
}

}  // namespace

const GrownUpGate::Tally& GrownUpGate::tally() { return Counts(); }

bool GrownUpGate::isOpen() const { return gameObject()->activeInHierarchy(); }

int GrownUpGate::wrongTries() { return StaticArrays::gateWrong; }

double GrownUpGate::restLeft() { return std::max(0.0, StaticArrays::gateRestUntil - Time::unscaledTime()); }

void GrownUpGate::Open(std::function<void()> passed) {
  passed_ = std::move(passed);
  if (restLeft() > 0) {
    ShowRest();
  } else {
    Ask();
  }
  ++Counts().opened;
  Trace("gate: opened");
  if (AudioObject* n = activity::Narrator()) n->PlayDialogDisplayClip();
  gameObject()->SetActive(true);
  if (SceneObject* panel = gameObject()->child(0)) Tween::ScaleFrom(panel, {0, 0, 0}, 0.5f, Ease::OutExpo);
}

void GrownUpGate::Ask() {
  // A new number every time: one seen over a parent's shoulder does not open it again.
  do {
    number_ = Random::Range(100, 1000);
  } while (number_ == LastNumber());
  LastNumber() = number_;
  typed_.clear();
  showingRest_ = false;
  if (UIText* w = words.get()) w->text = NumberInWords(number_);
  ShowEntry();
  for (const Ref<SceneObject>& o : typing) {
    if (SceneObject* x = o.get()) x->SetActive(true);
  }
  if (UIText* r = resting.get()) r->gameObject()->SetActive(false);
}

void GrownUpGate::ShowRest() {
  showingRest_ = true;
  restShown_ = -1;
  for (const Ref<SceneObject>& o : typing) {
    if (SceneObject* x = o.get()) x->SetActive(false);
  }
  if (UIText* r = resting.get()) r->gameObject()->SetActive(true);
  Update();
}

void GrownUpGate::Update() {
  if (!showingRest_) return;
  const double left = restLeft();
  if (left <= 0) {
    Ask();
    return;
  }
  const long seconds = static_cast<long>(std::ceil(left));
  if (seconds == restShown_) return;
  restShown_ = seconds;
  char time[32];
  std::snprintf(time, sizeof time, "%ld:%02ld", seconds / 60, seconds % 60);
  if (UIText* r = resting.get()) r->text = Words::Format("menu.gate.rest", {{"time", time}});
}

void GrownUpGate::Close() {
  passed_ = nullptr;
  typed_.clear();
  ShowEntry();
  gameObject()->SetActive(false);
}

void GrownUpGate::Press(int digit) {
  if (!isOpen() || showingRest_ || digit < 0 || digit > 9 || static_cast<int>(typed_.size()) >= kDigits)
    return;
  ++Counts().keys;
  typed_ += static_cast<char>('0' + digit);
  ShowEntry();
  if (static_cast<int>(typed_.size()) < kDigits) return;
  if (typed_ == std::to_string(number_)) {
    ++Counts().passed;
    Trace("gate: passed");
    std::function<void()> passed = std::move(passed_);
    Close();
    if (passed) passed();
    return;
  }
  ++Counts().wrong;
  Trace("gate: wrong number");
  if (++StaticArrays::gateWrong >= kTries) {
    StaticArrays::gateWrong = 0;
    const int doublings = std::min(StaticArrays::gateRests++, 12);
    StaticArrays::gateRestUntil = Time::unscaledTime() + kRestSeconds * static_cast<double>(1 << doublings);
    Close();
    return;
  }
  typed_.clear();
  ShowEntry();
  if (SceneObject* row = entryRow.get()) Tween::ShakePosition(row, {0.3f, 0, 0}, 0.4f);
}

void GrownUpGate::Delete() {
  if (!isOpen() || showingRest_ || typed_.empty()) return;
  ++Counts().keys;
  typed_.pop_back();
  ShowEntry();
}

void GrownUpGate::ShowEntry() {
  for (size_t k = 0; k < entry.size(); ++k) {
    if (UIText* box = entry[k].get()) box->text = k < typed_.size() ? std::string(1, typed_[k]) : "";
  }
}

}  // namespace tt

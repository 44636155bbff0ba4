#include "core/ActivityKit.h"

#include "core/Activity.h"
#include "core/History.h"
#include "core/StaticArrays.h"
#include "narration/AudioObject.h"
#include "narration/Data.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"

namespace tt::activity {

AudioObject* Narrator() { return AudioObject::Instance(); }

bool NarratorSpeaking() {
  AudioObject* n = Narrator();
  return n && n->sounding();
}

const Data& Catalogue() {
  AudioObject* n = Narrator();
  return n && n->data ? *n->data : Data::Main();
}

const AudioClip* NumberClip(int n) {
  const auto& clips = Catalogue().numberSounds;
  return n >= 0 && n < static_cast<int>(clips.size()) ? clips[static_cast<size_t>(n)] : nullptr;
}

SceneObject* PressedObject(Vec3* world) {
  Vec3 screen;
  if (!Input::PointerPress(&screen)) return nullptr;
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  Vec3 w = cam->ScreenToWorldPoint(screen);
  if (world) *world = w;
  Collider2D* c = Physics2D::OverlapPoint({w.x, w.y});
  return c ? c->gameObject() : nullptr;
}

void SetLabel(SceneObject* o, const std::string& text) {
  if (!o) return;
  if (auto* label = o->GetComponentInChildren<TextMesh>(true)) label->text = text;
}

std::string LabelText(SceneObject* o) {
  auto* label = o ? o->GetComponentInChildren<TextMesh>(true) : nullptr;
  return label ? label->text : std::string();
}

bool BeginQuestion(bool transitionClip) {
  // A switch's scan starts again from the first thing for each question.
  Focus::RestartScan();
  const bool first = StaticArrays::gameNo == 0;
  ++StaticArrays::gameNo;
  if (transitionClip && !first) {
    if (AudioObject* n = Narrator()) n->PlayDialogDisplayClip();
  }
  return first;
}

Routine SayInstruction(const AudioClip* clip, std::function<bool()> stillWanted) {
  co_await WaitWhile([] { return NarratorSpeaking(); });
  if (stillWanted && !stillWanted()) co_return;
  if (AudioObject* n = Narrator()) n->PlayQuestionClip(clip);
}

void EndQuestion(bool async) { StaticArrays::ApplyQuestionSetRule(async); }

namespace {
struct Asked {
  Question question;
  bool set = false;
  int serials = 0;
  RoutineHandle said;  // the last saying of it
};
Asked& Current() {
  static Asked a;
  return a;
}
}  // namespace

void SetQuestion(std::vector<Words::Said> line, std::function<void(int stage)> hint) {
  Asked& a = Current();
  a.question = {std::move(line), std::move(hint), ++a.serials};
  a.set = true;
  a.said = {};
}

void ClearQuestion() {
  Asked& a = Current();
  a.question = {};
  a.set = false;
  a.said = {};
}

const Question* CurrentQuestion() {
  const Asked& a = Current();
  return a.set ? &a.question : nullptr;
}

RoutineHandle SayQuestion(Speech kind) {
  Asked& a = Current();
  AudioObject* n = Narrator();
  if (!a.set || a.question.line.empty() || !n) return {};
  if (a.said.IsRunning()) return a.said;
  a.said = n->Say(a.question.line, kind);
  return a.said;
}

namespace {
// The scene a question was asked in, by its camera: a try that comes once the
// scene has gone is not an answer to it.
Ref<SceneObject>& AskedIn() {
  static Ref<SceneObject> scene;
  return scene;
}
}  // namespace

void QuestionAsked(std::string text, std::vector<int> numbers) {
  const std::string& scene = SceneManager::activeSceneName();
  const Activity* a = ActivityOfScene(scene);
  if (!a) return;
  Camera* cam = Camera::main();
  AskedIn() = Ref<SceneObject>(cam ? cam->gameObject() : nullptr);
  History::Ask({a->name, scene, std::move(text), std::move(numbers), Time::unscaledTime()});
}

void Tried(std::string answer, bool right, bool done) {
  if (!AskedIn()) {
    History::Drop();
    return;
  }
  History::Try(std::move(answer), right, done, Time::unscaledTime());
}

void SetFinished() {
  if (const Activity* a = ActivityOfScene(SceneManager::activeSceneName())) History::SetFinished(a->name);
}

}  // namespace tt::activity

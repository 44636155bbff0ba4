#include "app/Autoplay.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "activities/numbersense/MaxMin_Draggable.h"
#include "activities/numbersense/PatternStatics.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace tt {

namespace robot {

double Now() { return Engine::Get().unscaledNow; }

Vec2 ScreenOf(Vec3 world) {
  Camera* cam = Camera::main();
  if (!cam) return {};
  Vec3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

Vec3 WorldOf(Vec2 screen) {
  Camera* cam = Camera::main();
  return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vec3{};
}

bool InView(Vec3 world, float margin) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  Rect r = cam->viewRect();
  return world.x >= r.x + margin && world.x <= r.x + r.w - margin && world.y >= r.y + margin &&
         world.y <= r.y + r.h - margin;
}

namespace {

// The object whose image would take a press at p, in the order the engine asks:
// the last hit in tree order, scene first, then what lives across scenes.
SceneObject* UIObjectUnder(Vec2 p) {
  SceneObject* best = nullptr;
  auto visit = [&](auto&& self, SceneObject* o, bool inCanvas) -> void {
    if (!o->activeInHierarchy() || o->isDestroyed()) return;
    if (o->GetComponent<Canvas>()) inCanvas = true;
    if (inCanvas) {
      UIImage* img = o->GetComponent<UIImage>();
      if (img && img->enabled() && img->raycastTarget && img->HitTest(p)) best = o;
    }
    for (size_t i = 0; i < o->childCount(); ++i) self(self, o->child(i), inCanvas);
  };
  Engine& e = Engine::Get();
  if (Scene* s = e.activeScene()) {
    for (auto& r : s->roots) visit(visit, r.get(), false);
  }
  for (auto& r : e.persistentRoots()) visit(visit, r.get(), false);
  return best;
}

bool Within(const SceneObject* o, const SceneObject* root) {
  for (; o; o = o->parent()) {
    if (o == root) return true;
  }
  return false;
}

}  // namespace

bool UnderUI(Vec2 world) { return UIObjectUnder(world) != nullptr; }

bool Reaches(const SceneObject* target, Vec3 p) {
  if (!target || UnderUI({p.x, p.y})) return false;
  if (Collider2D* c = Physics2D::OverlapPoint({p.x, p.y})) return Within(c->gameObject(), target);
  // As a press does: a 3D box where no 2D collider is.
  BoxCollider* b = Physics::RaycastZ({p.x, p.y});
  return b && Within(b->gameObject(), target);
}

SceneObject* Control(std::string_view path) {
  SceneObject* o = FindObject(path);
  if (!o) return nullptr;
  if (auto* b = o->GetComponent<Button>()) {
    if (!b->interactable || !b->isActiveAndEnabled()) return nullptr;
  } else if (auto* t = o->GetComponent<Toggle>()) {
    if (!t->isActiveAndEnabled()) return nullptr;
  } else {
    return nullptr;
  }
  Vec3 p = o->position();
  // Nothing in front of it (a dialog's dimmed screen, a panel growing in).
  return UIObjectUnder({p.x, p.y}) == o ? o : nullptr;
}

Census TakeCensus() {
  Census c;
  long pages = 0, resident = 0;
  if (std::ifstream statm("/proc/self/statm"); statm >> pages >> resident) {
    c.residentKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
  }
  c.handles = SlotTable::Get().liveCount();
  auto count = [&](auto&& self, const SceneObject* o) -> void {
    ++c.objects;
    for (size_t i = 0; i < o->childCount(); ++i) self(self, o->child(i));
  };
  Engine& e = Engine::Get();
  if (Scene* s = e.activeScene()) {
    for (auto& r : s->roots) count(count, r.get());
    for (auto& r : s->templates) count(count, r.get());
  }
  for (auto& r : e.persistentRoots()) count(count, r.get());
  c.routines = Scheduler::Get().RunningCount();
  return c;
}

std::string Describe(const Census& c) {
  char line[160];
  std::snprintf(line, sizeof line, "resident %ld KiB, %zu handles, %zu objects, %zu routines", c.residentKiB,
                c.handles, c.objects, c.routines);
  return line;
}

// ---- the hand ----------------------------------------------------------------

void Hand::Press(int finger, Vec2 px, double at) {
  queue_.push_back({PointerEvent::Type::TouchDown, finger, px, at, seq_++});
}
void Hand::Move(int finger, Vec2 px, double at) {
  queue_.push_back({PointerEvent::Type::TouchMove, finger, px, at, seq_++});
}
void Hand::Release(int finger, Vec2 px, double at) {
  queue_.push_back({PointerEvent::Type::TouchUp, finger, px, at, seq_++});
}

void Hand::Tap(Vec3 world, double hold) {
  int finger = touch_ ? 1 : 0;
  Vec2 px = ScreenOf(world);
  double now = Now();
  Press(finger, px, now);
  Release(finger, px, now + hold);
}

void Hand::Drag(Vec3 from, Vec3 to, double seconds) {
  int finger = touch_ ? 1 : 0;
  double now = Now();
  Press(finger, ScreenOf(from), now);
  const int steps = 12;
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    Move(finger, ScreenOf(Vec3::Lerp(from, to, t)), now + seconds * t);
  }
  Release(finger, ScreenOf(to), now + seconds + 0.05);
}

bool Hand::isDown(int finger) const {
  return std::any_of(down_.begin(), down_.end(), [&](const auto& d) { return d.first == finger; });
}

std::vector<std::pair<int, Vec2>> Hand::fingersDown() const { return down_; }

void Hand::LetGo(int finger) {
  std::erase_if(queue_, [&](const Planned& p) { return p.finger == finger; });
  for (const auto& [f, px] : down_) {
    if (f == finger) {
      Release(finger, px, Now());
      return;
    }
  }
}

void Hand::Send(const Planned& p) {
  using T = PointerEvent::Type;
  T kind = p.kind;
  if (!touch_) kind = kind == T::TouchDown ? T::MouseDown : kind == T::TouchUp ? T::MouseUp : T::MouseMove;
  inject_({kind, touch_ ? p.finger : 0, p.px});
  auto it = std::find_if(down_.begin(), down_.end(), [&](const auto& d) { return d.first == p.finger; });
  if (p.kind == T::TouchDown) {
    if (it == down_.end()) down_.push_back({p.finger, p.px});
  } else if (p.kind == T::TouchMove) {
    if (it != down_.end()) it->second = p.px;
  } else if (it != down_.end()) {
    down_.erase(it);
  }
}

void Hand::Tick() {
  const double now = Now() + 1e-9;
  auto order = [](const Planned& a, const Planned& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; };
  std::vector<int> pressedNow;
  for (;;) {
    std::stable_sort(queue_.begin(), queue_.end(), order);
    if (queue_.empty() || queue_.front().at > now) break;
    Planned p = queue_.front();
    // A finger stays down at least one frame, and the rest waits its turn.
    bool justPressed = std::find(pressedNow.begin(), pressedNow.end(), p.finger) != pressedNow.end();
    if (justPressed && p.kind != PointerEvent::Type::TouchMove) break;
    queue_.erase(queue_.begin());
    if (p.kind != PointerEvent::Type::TouchUp && allow && !allow(p.px)) {
      ++refused_;
      if (p.kind == PointerEvent::Type::TouchDown) {
        std::erase_if(queue_, [&](const Planned& q) { return q.finger == p.finger; });
      } else {
        LetGo(p.finger);  // its release goes out with this frame
      }
      continue;
    }
    Send(p);
    if (p.kind == PointerEvent::Type::TouchDown) pressedNow.push_back(p.finger);
  }
}

// ---- the menu ----------------------------------------------------------------

std::vector<Trip> Trips(bool playable) {
  struct Card {
    const char* label;
    std::vector<std::string> route;
    const char* scene20;
    const char* scene100;  // nullptr: the same scene at any range
  };
  const std::string mode = "Canvas/MultiplicationModeScreen/Panel/";
  const std::vector<Card> cards = {
      {"Count", {"Canvas/CountingCard"}, "counting_scene", nullptr},
      {"Compare", {"Canvas/CompareCard"}, "compare_basic", nullptr},
      // The numbers-only corner of the compare card, there with the range 100 alone.
      {"Compare numbers", {"Canvas/CompareCard/CompareNumbersCard"}, nullptr, "compare_scene"},
      {"Add", {"Canvas/AdditionCard"}, "addition_basic", "addition_scene"},
      {"Take away", {"Canvas/SubtractionCard"}, "subtraction_basic", "subtraction_scene"},
      {"Order", {"Canvas/OrderingCard"}, "sorting_scene", nullptr},
      {"Patterns", {"Canvas/PatternsCard"}, "pattern_scene", nullptr},
      {"Times tables: learn",
       {"Canvas/MultiplicationCard", mode + "LearnCard"},
       "multiplication_learn_scene",
       nullptr},
      {"Times tables: quiz",
       {"Canvas/MultiplicationCard", mode + "QuizCard", "Canvas/MultiplicationQuizNoScreen/Panel/Table0"},
       "multiplication_quiz_scene",
       nullptr},
  };
  std::vector<Trip> trips;
  for (int range : {20, 100}) {
    for (const Card& c : cards) {
      if (range == 100 && !c.scene100) continue;
      if (range == 20 && !c.scene20) continue;
      std::string scene = range == 100 ? c.scene100 : c.scene20;
      // A card whose activity is not in this build yet leads nowhere.
      if (SceneManager::BuildIndexOf(scene) < 0) continue;
      if (playable && !Autoplay::HasMove(scene)) continue;
      trips.push_back({c.label, c.route, c.scene100 ? range : 0, scene});
    }
  }
  return trips;
}

SceneObject* Navigator::Home() { return Control("Canvas/HomeButton"); }

bool Navigator::CloseDialogs(bool keepSettings) {
  // What a child may have opened, or what opens by itself (the privacy notice).
  static const char* const kAlways[] = {"Canvas/PrivacyDialog/Panel/CloseButton",
                                        "Canvas/QuitDialog/Panel/NoButton",
                                        "Canvas/GrownUpGate/Panel/CloseButton"};
  static const char* const kBetweenTrips[] = {"Canvas/SettingsDialog/Panel/CloseButton",
                                              "Canvas/MultiplicationQuizNoScreen/Panel/BackButton",
                                              "Canvas/MultiplicationModeScreen/Panel/BackButton"};
  for (const char* path : kAlways) {
    if (SceneObject* c = Control(path)) {
      hand_.Tap(c->position());
      return true;
    }
  }
  if (routeStep_ > 0) return false;
  for (const char* path : kBetweenTrips) {
    if (keepSettings && std::string_view(path).find("Settings") != std::string_view::npos) continue;
    if (SceneObject* c = Control(path)) {
      hand_.Tap(c->position());
      return true;
    }
  }
  return false;
}

bool Navigator::SetRange(int range) {
  const std::string panel = "Canvas/SettingsDialog/Panel/";
  if (!FindObject("Canvas/SettingsDialog")) {
    if (SceneObject* b = Control("Canvas/SettingsButton")) hand_.Tap(b->position());
    return false;
  }
  SceneObject* want = FindObject(panel + "Toggle" + std::to_string(range));
  Toggle* t = want ? want->GetComponent<Toggle>() : nullptr;
  if (t && !t->isOn()) {
    if (SceneObject* c = Control(panel + "Toggle" + std::to_string(range))) hand_.Tap(c->position());
    return false;
  }
  if (t && t->isOn()) {
    if (SceneObject* c = Control(panel + "CloseButton")) {
      hand_.Tap(c->position());
      knownRange_ = range;
      return true;
    }
  }
  return false;
}

bool Navigator::Step() {
  const double now = Now();
  if (trips_.empty() || hand_.busy() || now < nextTouch_) return false;
  nextTouch_ = now + 0.4;
  const Trip& t = trip();
  const bool setting = routeStep_ == 0 && t.range != 0 && knownRange_ != t.range;
  if (CloseDialogs(setting)) return false;
  if (setting) {
    SetRange(t.range);
    return false;
  }
  SceneObject* c = Control(t.route[routeStep_]);
  if (!c) {
    // The screen the last tap should have opened did not come: from the card again.
    if (routeStep_ > 0 && now - routeSince_ > 3) routeStep_ = 0;
    return false;
  }
  hand_.Tap(c->position());
  routeSince_ = now;
  if (++routeStep_ < t.route.size()) return false;
  routeStep_ = 0;
  return true;
}

}  // namespace robot

// ---- the robots --------------------------------------------------------------

void Robot::NoteErrorLine(std::string_view line) {
  Fail(std::string(name()) + ": error line in '" + SceneManager::activeSceneName() +
       "': " + std::string(line));
}

void Robot::NoteQuit() {
  Fail(std::string(name()) + ": the game quit in '" + SceneManager::activeSceneName() + "'");
}

namespace {

using robot::InView;
using robot::Reaches;

bool IsBubble(const SceneObject* o) {
  // The floating activity renames its answer's bubble.
  return o->name.rfind("option", 0) == 0 || o->name == "answer";
}

// The four arithmetic scenes: read "a + b =  ?" off the board, touch the bubble
// that shows the result (or another number, for a wrong try).
Autoplay::Look ArithmeticLook() {
  Autoplay::Look l;
  SceneObject* board = FindObject("question_board");
  TextMesh* text = board ? board->GetComponent<TextMesh>() : nullptr;
  if (!text) return l;
  int a = 0, b = 0;
  char op[4] = {};
  const std::string& s = text->text;
  if (s.empty() || s.back() != '?' || std::sscanf(s.c_str(), "%d %3s %d", &a, op, &b) != 3) return l;
  l.open = true;
  l.question = s;
  const std::string answer = std::to_string(std::string(op) == "+" ? a + b : a - b);
  Scene* scene = Engine::Get().activeScene();
  for (auto& r : scene->roots) {
    SceneObject* o = r.get();
    if (o->isDestroyed() || !o->activeInHierarchy() || !IsBubble(o)) continue;
    TextMesh* label = o->GetComponentInChildren<TextMesh>();
    // A bubble the activity has not numbered yet takes no tap.
    if (!label || label->text == "?") continue;
    auto* sprite = o->GetComponent<SpriteRenderer>();
    const bool darting = sprite && sprite->sortingOrder >= 98;  // a wrong answer given
    if (darting) ++l.triedWrong;
    // Bubbles move: aim at where it is now.
    Vec3 p = o->position();
    if (!InView(p, 0.75f) || !Reaches(o, p)) continue;
    if (label->text == answer) {
      l.right = p;
    } else if (!darting && !l.wrong) {
      l.wrong = p;
    }
  }
  return l;
}

// The pattern scene: work out from the row which picture the gap needs (the
// first pattern of the table the row fits) and touch the option that shows it.
Autoplay::Look PatternLook() {
  Autoplay::Look l;
  auto spriteOf = [](SceneObject* o) -> std::string {
    auto* r = o ? o->GetComponent<SpriteRenderer>() : nullptr;
    return r && r->enabled() && r->sprite ? r->sprite->name : "";
  };
  std::string row[6];
  int gap = -1;
  for (int i = 0; i < 6; ++i) {
    row[i] = spriteOf(FindObject("pattern" + std::to_string(i)));
    if (row[i] == "question_mark") gap = i;
  }
  if (gap < 0) return l;
  std::string fits;
  for (const std::string& p : PatternStatics::patterns) {
    std::string pic[2];
    bool ok = true;
    for (int i = 0; i < 6 && ok; ++i) {
      if (i == gap) continue;
      std::string& want = pic[p[static_cast<size_t>(i)] == '2'];
      if (want.empty()) want = row[i];
      ok = want == row[i] && pic[0] != pic[1];
    }
    if (ok && !pic[p[static_cast<size_t>(gap)] == '2'].empty()) {
      fits = pic[p[static_cast<size_t>(gap)] == '2'];
      break;
    }
  }
  l.question = "";
  for (const std::string& r : row) l.question += r + " ";
  for (int i = 0; i < 4; ++i) {
    SceneObject* o = FindObject("option" + std::to_string(i));
    if (!o) continue;
    l.question += spriteOf(o) + " ";
    auto* box = o->GetComponent<BoxCollider2D>();
    if (box && !box->enabled()) ++l.triedWrong;  // flying to the gap and back
    Vec3 p = o->position();
    if (!box || !box->enabled() || !Reaches(o, p)) continue;
    if (spriteOf(o) == fits) {
      l.right = p;
    } else if (!l.wrong) {
      l.wrong = p;
    }
  }
  l.open = true;
  return l;
}

// The counting scene: count what is shown (a basket holds ten) and touch the
// option that names it; an option shaking shows a wrong try.
Autoplay::Look CountingLook() {
  Autoplay::Look l;
  int count = 0;
  for (int i = 0; i < 18; ++i) count += FindObject("object" + std::to_string(i)) != nullptr;
  for (int i = 0; i < 10; ++i) count += 10 * (FindObject("basket" + std::to_string(i)) != nullptr);
  for (int i = 0; i < 9; ++i) count += FindObject("loose" + std::to_string(i)) != nullptr;
  if (count == 0) return l;
  l.question = std::to_string(count) + ":";
  for (int i = 0; i < 4; ++i) {
    SceneObject* o = FindObject("option" + std::to_string(i));
    TextMesh* label = o ? o->GetComponentInChildren<TextMesh>() : nullptr;
    // Growing in, or going once answered.
    if (!label || o->localScale.x < 0.9f) return {};
    l.question += " " + label->text;
    if (std::abs(o->localRotation) > 0.01f) ++l.triedWrong;
    Vec3 p = o->position();
    if (!Reaches(o, p)) continue;
    if (label->text == std::to_string(count)) {
      l.right = p;
    } else if (!l.wrong) {
      l.wrong = p;
    }
  }
  l.open = true;
  return l;
}

// The times-table learning screen: no questions; touch row 7 (a table button is the
// idle touch), and once the row swells as it is read, go home.
Autoplay::Look LearnLook() {
  Autoplay::Look l;
  SceneObject* row = robot::Control("Canvas/Row7");
  SceneObject* text = FindObject("Canvas/Row7/Text");
  if (!row || !text) return l;
  if (text->localScale.x > 1.01f) {
    l.done = true;
    return l;
  }
  l.open = true;
  l.question = "a row read aloud";
  l.right = row->position();
  if (SceneObject* other = robot::Control("Canvas/Table3")) l.wrong = other->position();
  return l;
}

constexpr double kQuestionLimit = 60;  // a question the robot cannot answer by then is a stall
constexpr double kLoadLimit = 10;      // a tap that should load a scene
constexpr double kSceneLimit = 120;    // menu, reward and start-up scenes

}  // namespace

// A number shown by a text on the object or its children; nullopt while it shows
// none ("?" or nothing yet).
std::optional<int> ShownNumber(const SceneObject* o) {
  const TextMesh* t = o ? o->GetComponentInChildren<TextMesh>() : nullptr;
  if (!t || t->text.empty()) return std::nullopt;
  int v = 0;
  char extra = 0;
  if (std::sscanf(t->text.c_str(), "%d%c", &v, &extra) != 1) return std::nullopt;
  return v;
}

// Both comparing scenes: read the two numbers, drag the symbol that fits onto the slot.
Autoplay::Look CompareLook() {
  Autoplay::Look l;
  l.wrongCountsWhenMade = true;
  SceneObject* slot = FindObject("slot");
  std::optional<int> a = ShownNumber(FindObject("leftNumber")), b = ShownNumber(FindObject("rightNumber"));
  if (!slot || !a || !b) return l;
  const std::string answer = *a < *b ? "<" : *a > *b ? ">" : "=";
  for (const char* name : {"lesserThan", "equalTo", "greaterThan"}) {
    SceneObject* s = FindObject(name);
    if (!s) continue;
    const TextMesh* t = s->GetComponentInChildren<TextMesh>(true);
    const auto* drag = s->GetComponent<MaxMin_Draggable>();
    if (!t || !drag) continue;
    if (drag->snapped) return l;  // answered: the statement is being read
    Vec3 p = s->position();
    if (!InView(p, 0.7f) || !Reaches(s, p)) continue;
    if (t->text == answer) {
      l.right = p;
      l.rightTo = slot->position();
    } else if (!l.wrong) {
      l.wrong = p;
      l.wrongTo = slot->position();
    }
  }
  l.open = l.right.has_value();
  l.question = std::to_string(*a) + " ? " + std::to_string(*b);
  return l;
}

// The ordering scene: each tile on its own place under the row, the first one not
// there yet next; a wrong try is a tile on another tile's place.
Autoplay::Look SortingLook() {
  Autoplay::Look l;
  l.wrongCountsWhenMade = true;
  std::string numbers;
  std::vector<std::pair<SceneObject*, SceneObject*>> open;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Tile" + std::to_string(i);
    SceneObject* tile = FindObject("Options/" + name);
    std::optional<int> n = ShownNumber(tile);
    if (!tile || !n) return l;
    numbers += std::to_string(*n) + " ";
    // A place goes once its tile is on it.
    SceneObject* place = FindObject(name + "_slot");
    if (!place) continue;
    Vec3 d = tile->position() - place->position();
    if (std::abs(d.x) > 0.1f || std::abs(d.y) > 0.1f) open.emplace_back(tile, place);
  }
  l.question = numbers;
  for (auto [tile, place] : open) {
    Vec3 p = tile->position();
    // Still on its way somewhere: wait for it to settle.
    if (Tween::Count(tile) > 0 || !InView(p, 0.7f) || !Reaches(tile, p)) return l;
  }
  if (open.empty()) return l;
  l.open = true;
  l.right = open.front().first->position();
  l.rightTo = open.front().second->position();
  if (open.size() >= 2) {
    l.wrong = open.front().first->position();
    l.wrongTo = open[1].second->position();
  }
  return l;
}

// The quiz: work the "?" out of the sentence, drag the option that shows it there.
Autoplay::Look QuizLook() {
  Autoplay::Look l;
  l.wrongCountsWhenMade = true;
  SceneObject* number = FindObject("number");
  SceneObject* multiplier = FindObject("multiplier");
  SceneObject* result = FindObject("result");
  if (!number || !multiplier || !result) return l;
  auto text = [](SceneObject* o) {
    const TextMesh* t = o->GetComponent<TextMesh>();
    return t ? t->text : std::string();
  };
  std::optional<int> n = ShownNumber(number), m = ShownNumber(multiplier), r = ShownNumber(result);
  SceneObject* gap = nullptr;
  int answer = 0;
  if (n && text(multiplier) == "?" && r && *n != 0) {
    gap = multiplier;
    answer = *r / *n;
  } else if (n && m && text(result) == "?") {
    gap = result;
    answer = *n * *m;
  }
  if (!gap) return l;
  l.question = text(number) + " X " + text(multiplier) + " = " + text(result);
  for (int k = 0; k < 4; ++k) {
    SceneObject* o = FindObject("option" + std::to_string(k));
    std::optional<int> v = ShownNumber(o);
    if (!o || !v) continue;
    Vec3 p = o->position();
    if (Tween::Count(o) > 0 || !InView(p, 0.7f) || !Reaches(o, p)) continue;
    if (*v == answer) {
      l.right = p;
      l.rightTo = gap->position();
    } else if (!l.wrong) {
      l.wrong = p;
      l.wrongTo = gap->position();
    }
  }
  l.open = l.right.has_value();
  return l;
}

const std::map<std::string, Autoplay::ActivityMove>& Autoplay::ActivityMoves() {
  static const std::map<std::string, ActivityMove> moves = {
      {"addition_basic", {ArithmeticLook}},
      {"subtraction_basic", {ArithmeticLook}},
      {"addition_scene", {ArithmeticLook}},
      {"subtraction_scene", {ArithmeticLook}},
      {"pattern_scene", {PatternLook}},
      {"counting_scene", {CountingLook}},
      {"multiplication_learn_scene", {LearnLook, 0}},
      {"compare_basic", {CompareLook}},
      {"compare_scene", {CompareLook}},
      {"sorting_scene", {SortingLook}},
      {"multiplication_quiz_scene", {QuizLook}},
  };
  return moves;
}

bool Autoplay::HasMove(const std::string& scene) {
  return scene == "startup" || scene == "loader" || scene == "menu" || scene == "winscene" ||
         ActivityMoves().count(scene) > 0;
}

Autoplay::Autoplay(AutoplayOptions options, Inject inject)
    : o_(options), hand_(std::move(inject), options.touch), nav_(hand_, true), rng_(options.seed) {}

void Autoplay::ExpectLoad(const std::string& what) {
  loadAwaited_ = what;
  loadAskedAt_ = robot::Now();
}

void Autoplay::CensusLine(const char* when) {
  std::printf("autoplay: %s: %s\n", when, robot::Describe(robot::TakeCensus()).c_str());
  std::fflush(stdout);
}

void Autoplay::EnterScene(const std::string& scene) {
  const double now = robot::Now();
  auto move = ActivityMoves().find(scene);
  const bool activity = move != ActivityMoves().end();
  const bool sets = activity && move->second.setLength > 0;
  if (scene == "winscene") {
    if (!setScene_.empty()) {
      ++setsPerScene_[setScene_];
      ++setsFinished_;
      Trace("autoplay: set " + std::to_string(setsFinished_) + " finished in '" + setScene_ + "' at " +
            std::to_string(static_cast<long>(now)) + " s");
      if (o_.sets > 0 && setsFinished_ >= o_.sets) wantsFinish_ = true;
    }
    setScene_.clear();
  } else if (sets && setScene_ != scene) {
    if (!setScene_.empty()) Fail("autoplay: stall: the set in '" + setScene_ + "' did not reach winscene");
    setScene_ = scene;
    setAnswers_ = 0;
    setSince_ = now;
  } else if (!sets && !setScene_.empty()) {
    Fail("autoplay: stall: the set in '" + setScene_ + "' did not reach winscene ('" + scene + "' came)");
  }
  if (!tripScene_.empty() && activity && scene != tripScene_) {
    Fail("autoplay: the card opened '" + scene + "', not '" + tripScene_ + "'");
  }
  tripScene_.clear();
  scene_ = scene;
  sceneSince_ = idleSince_ = now;
  nextTouch_ = now + 0.6;  // a child looks before touching
  loadAwaited_.clear();
  questionOpen_ = false;
  q_ = {};
}

void Autoplay::Tick() {
  if (!failure_.empty() || finished_) {
    hand_.Tick();
    return;
  }
  const double now = robot::Now();
  const std::string& scene = SceneManager::activeSceneName();
  Scene* s = Engine::Get().activeScene();
  SceneObject* mark = s && !s->roots.empty() ? s->roots.front().get() : nullptr;
  if (scene != scene_ || !sceneMark_ || sceneMark_.get() != mark) {
    EnterScene(scene);
    sceneMark_ = mark;
  }
  if (!loadAwaited_.empty() && now - loadAskedAt_ > kLoadLimit) {
    Fail("autoplay: stall: " + loadAwaited_ + " in '" + scene_ + "' loaded no scene within 10 s");
  }
  auto move = ActivityMoves().find(scene_);
  if (move != ActivityMoves().end()) {
    PlayActivity(move->second);
  } else if (!HasMove(scene_)) {
    // A scene that only passes by (the shell that --scene opens first) needs none.
    if (now - sceneSince_ > 1) Fail("autoplay: no move for scene '" + scene_ + "'");
  } else {
    if (loadAwaited_.empty() && now - sceneSince_ > kSceneLimit) {
      Fail("autoplay: stall: '" + scene_ + "' went on for " + std::to_string(static_cast<int>(kSceneLimit)) +
           " s");
    }
    if (scene_ == "menu") PlayMenu();
    if (scene_ == "winscene") PlayReward();
  }
  if (failure_.empty()) hand_.Tick();
}

void Autoplay::PlayMenu() {
  const double now = robot::Now();
  if (!loadAwaited_.empty() || now < nextTouch_) return;
  if (nav_.empty()) {
    Fail("autoplay: no card in 'menu' leads to an activity of this build");
    return;
  }
  if (!hand_.busy()) {
    // Counted where every visit is alike: the menu, settled, before the next card.
    if (o_.census && !censusAt10_ && setsFinished_ >= 10) {
      censusAt10_ = true;
      CensusLine("after 10 sets");
    }
    if (wantsFinish_) {
      if (o_.census) CensusLine(("after " + std::to_string(setsFinished_) + " sets").c_str());
      finished_ = true;
      return;
    }
  }
  if (nav_.Step()) {
    ExpectLoad("the " + nav_.trip().label + " card");
    tripScene_ = nav_.trip().scene;
    nav_.NextTrip();
    playedAgain_ = false;
  }
}

void Autoplay::PlayReward() {
  const double now = robot::Now();
  if (!loadAwaited_.empty() || hand_.busy() || now < nextTouch_) return;
  if (SceneObject* again = robot::Control("Canvas/PlayAgainButton")) {
    // Play again once, home after that.
    if (!playedAgain_ && !wantsFinish_) {
      hand_.Tap(again->position());
      playedAgain_ = true;
      ExpectLoad("play again");
      return;
    }
    if (SceneObject* home = robot::Navigator::Home()) {
      hand_.Tap(home->position());
      ExpectLoad("home");
      return;
    }
  }
  // Pop what flies by.
  SceneObject* trigger = FindObject("Trigger");
  for (size_t i = 0; trigger && i < trigger->childCount(); ++i) {
    SceneObject* o = trigger->child(i);
    if (o->isDestroyed() || !o->activeInHierarchy()) continue;
    if (o->name != "Balloon" && o->name != "Fall" && o->name != "Rocket") continue;
    Vec3 p = o->position();
    if (!InView(p, 0.8f) || !Reaches(o, p)) continue;
    hand_.Tap(p);
    nextTouch_ = now + 0.35;
    return;
  }
}

void Autoplay::PlayActivity(const ActivityMove& move) {
  const double now = robot::Now();
  Look l = move.look();
  if (l.done) {
    if (!hand_.busy() && now >= nextTouch_ && loadAwaited_.empty()) {
      if (SceneObject* home = robot::Navigator::Home()) {
        hand_.Tap(home->position());
        ExpectLoad("home");
      }
    }
    return;
  }
  auto closeQuestion = [&] {
    if (questionOpen_ && q_.rightTapped) {
      ++answered_;
      ++setAnswers_;
    }
    questionOpen_ = false;
  };
  if (!l.open) {
    closeQuestion();
    if (now - idleSince_ > kQuestionLimit) {
      Fail("autoplay: stall: no question to answer in '" + scene_ + "' for 60 s");
    }
    return;
  }
  idleSince_ = now;
  if (!questionOpen_ || l.question != q_.text) {
    closeQuestion();
    if (move.setLength > 0 && setAnswers_ >= move.setLength) {
      Fail("autoplay: stall: the set in '" + scene_ + "' went past " + std::to_string(move.setLength) +
           " answers without reaching winscene");
      return;
    }
    q_ = {};
    q_.text = l.question;
    q_.since = now;
    q_.wantWrong = std::uniform_real_distribution<double>(0, 1)(rng_) < o_.wrong;
    questionOpen_ = true;
  }
  if (!q_.answerSeen && l.right) {
    q_.answerSeen = true;
    if (now - q_.since > longestWait_) {
      longestWait_ = now - q_.since;
      longestWaitScene_ = scene_;
    }
  }
  if (now - q_.since > kQuestionLimit) {
    Fail("autoplay: stall: '" + q_.text + "' in '" + scene_ + "' was not answered within 60 s");
    return;
  }
  if (hand_.busy() || now < nextTouch_) return;
  if (q_.wrongCheckUntil > 0) {
    // A wrong try counts once the scene shows it was taken.
    if (l.triedWrong > q_.triedBefore) {
      q_.wrongGiven = true;
      ++wrongAnswers_;
      q_.wrongCheckUntil = 0;
    } else if (now < q_.wrongCheckUntil) {
      return;
    } else {
      q_.wrongCheckUntil = 0;
    }
  }
  // A wrong first try, if a wrong answer can be touched soon enough.
  if (q_.wantWrong && !q_.wrongGiven && !q_.rightTapped && q_.wrongTries < 3 && now - q_.since < 20) {
    if (l.wrong) {
      q_.triedBefore = l.triedWrong;
      if (l.wrongTo) {
        hand_.Drag(*l.wrong, *l.wrongTo);
      } else {
        hand_.Tap(*l.wrong);
      }
      ++q_.wrongTries;
      if (l.wrongCountsWhenMade) {
        q_.wrongGiven = true;
        ++wrongAnswers_;
        nextTouch_ = now + 2.0;  // the piece goes home first
      } else {
        q_.wrongCheckUntil = now + 1.0;
      }
    }
    return;
  }
  if (l.right) {
    if (l.rightTo) {
      hand_.Drag(*l.right, *l.rightTo);
    } else {
      hand_.Tap(*l.right);
    }
    q_.rightTapped = true;
    nextTouch_ = now + (l.rightTo ? 1.0 : 0.5);  // then again if it did not take
  }
}

std::string Autoplay::Summary() const {
  std::string per;
  for (const auto& [scene, n] : setsPerScene_)
    per += (per.empty() ? "" : ", ") + scene + " " + std::to_string(n);
  char tail[200];
  std::snprintf(tail, sizeof tail, "), %d wrong answers of %d questions, longest unanswerable %.1f s%s%s%s",
                wrongAnswers_, answered_, longestWait_, longestWaitScene_.empty() ? "" : " (",
                longestWaitScene_.c_str(), longestWaitScene_.empty() ? "" : ")");
  return "autoplay: " + std::to_string(setsFinished_) + " sets in " +
         std::to_string(static_cast<long>(robot::Now())) + " s of game time (" + per + tail;
}

}  // namespace tt

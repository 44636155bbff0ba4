// "progress": for grown-ups, past the gate. What the child played in the last 14
// days, read in seconds: a bar for each activity's sets beside its card's picture
// and a meter of the answers right at the first try; the questions still hard,
// drawn as the child saw them; the play time of each day. Below, a copy of it all
// as a table, and "forget all" behind a second question.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/Activity.h"
#include "core/PlayTime.h"
#include "core/Progress.h"
#include "narration/Words.h"
#include "platform/Engine.h"
#include "scenes/MenuKit.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace tt {

namespace {

using kit::Pic;

constexpr Color kSetsBar{0.24f, 0.5f, 0.85f, 1};
constexpr Color kTrack{0.87f, 0.88f, 0.91f, 1};
constexpr Color kRightBar{0.2f, 0.6f, 0.22f, 1};
constexpr Color kPlayBar{0.56f, 0.44f, 0.85f, 1};
constexpr Color kTodayBar{0.36f, 0.24f, 0.7f, 1};
constexpr Color kDots{0.93f, 0.5f, 0.05f, 1};
constexpr Color kBeadA{0.87f, 0.18f, 0.27f, 1};
constexpr Color kBeadB{0.2f, 0.45f, 0.85f, 1};
constexpr Color kCard{1, 1, 1, 1};
constexpr Color kSoftInk{0.35f, 0.33f, 0.45f, 1};

// A flat rectangle: a bar, a track, a card. Presses go through it.
UIImage* Box(SceneObject* parent, const std::string& name, Vec3 centre, Vec2 size, Color color) {
  UIImage* b = kit::Image(parent, name, Pic("overlay"), centre, size);
  b->color = color;
  b->raycastTarget = false;
  return b;
}

UIImage* Picture(SceneObject* parent, const std::string& name, const std::string& picture, Vec3 centre,
                 Vec2 size) {
  UIImage* p = kit::Image(parent, name, Pic(picture), centre, size);
  p->raycastTarget = false;
  return p;
}

// A bar growing rightwards from x = left.
UIImage* BarFrom(SceneObject* parent, const std::string& name, float left, float y, float length,
                 float height, Color color) {
  return Box(parent, name, {left + length / 2, y, 0}, {length, height}, color);
}

UIText* LeftLabel(SceneObject* parent, const std::string& name, const std::string& text, Vec3 at, float size,
                  Color color = kit::kInk, bool bold = false) {
  UIText* t = kit::Label(parent, name, text, at, size, color, bold);
  t->alignment = TextAlign::Left;
  return t;
}

// ---- where the three panels go ----

struct Area {
  Vec3 centre;
  Vec2 size;
};
// In a 4:3 view the chart on the left, the hard questions over the play time on the
// right; in a view as wide as a phone's, three panels side by side, each as tall as
// the chart, so that a phone's few pixels of height go to larger words.
struct Layout {
  Area activities, hard, play;
  float left = -kit::kHalfWidth43, right = kit::kHalfWidth43;  // the action row's ends
  float k = 1;  // the words and pictures of the hard questions and the play time, scaled
};
constexpr float kWideFrom = 10.2f;  // half the view's width in units: about 2.04:1

Layout LayOut(float viewHalfWidth) {
  if (viewHalfWidth < kWideFrom) {
    return {{{-3.3f, -0.05f, 0}, {6.5f, 6.9f}},
            {{3.3f, 1.78f, 0}, {6.5f, 3.35f}},
            {{3.3f, -1.9f, 0}, {6.5f, 3.4f}}};
  }
  const Vec2 size{6.5f, 6.9f};
  return {
      {{-6.75f, -0.05f, 0}, size}, {{0, -0.05f, 0}, size}, {{6.75f, -0.05f, 0}, size}, -10.0f, 10.0f, 1.25f};
}

// The screen is built again when the window crosses between the narrow and the
// wide layout: the wide one's side panels lie off a narrower view.
struct LayoutFit : Component {
  bool wide = false;
  uint64_t fittedAt = 0;  // Screen::changes()
  void Update() override {
    if (fittedAt == Screen::changes()) return;
    fittedAt = Screen::changes();
    const Camera* cam = Camera::main();
    if (cam && (cam->halfHeight() * cam->aspect() >= kWideFrom) != wide)
      SceneManager::LoadScene(SceneManager::activeSceneName());
  }
};

SceneObject* PanelAt(SceneObject* canvas, const std::string& name, const Area& a) {
  return Picture(canvas, name, "panel", a.centre, a.size)->gameObject();
}

// ---- the activities' chart ----

void ActivitiesChart(SceneObject* canvas, const ProgressReport& report, const Area& area) {
  SceneObject* panel = PanelAt(canvas, "ActivitiesPanel", area);
  // Columns, from the panel's centre: the card, the sets' bar and count, the meter and its share.
  constexpr float kCardX = -2.45f, kSetsLeft = -1.8f, kSetsLength = 1.55f, kMeterLeft = 0.75f,
                  kMeterLength = 1.25f, kShareX = 2.15f;
  kit::Label(panel, "SetsHeading", Words::Text("progress.sets"), {kSetsLeft + 1.0f, 2.95f, 0}, 0.3f);
  kit::Label(panel, "FirstHeading", Words::Text("progress.first"), {kMeterLeft + 0.95f, 2.95f, 0}, 0.3f);
  const int most = std::max(report.MostSets(), 1);
  const size_t rows = report.activities.size();
  // Rows as tall as fit the panel, up to a card's 0.85.
  const float step = std::min(0.85f, 5.6f / static_cast<float>(std::max<size_t>(rows, 1)));
  for (size_t i = 0; i < rows; ++i) {
    const ActivityProgress& a = report.activities[i];
    const float y = 2.25f - step * static_cast<float>(i);
    SceneObject* row = NewObject("Row_" + a.activity->name, panel);
    row->localPosition = {0, y, 0};
    const float cardH = step * 0.86f;
    UIImage* card = Picture(row, "Card", a.activity->card.picture, {kCardX, 0, 0}, {cardH * 1.25f, cardH});
    if (a.activity->card.color) card->color = *a.activity->card.color;
    const float length = kSetsLength * static_cast<float>(a.sets) / static_cast<float>(most);
    if (a.sets > 0) BarFrom(row, "SetsBar", kSetsLeft, 0, length, step * 0.5f, kSetsBar);
    LeftLabel(row, "Sets", std::to_string(a.sets), {kSetsLeft + length + 0.12f, 0, 0}, 0.32f, kit::kInk,
              true);
    BarFrom(row, "Track", kMeterLeft, 0, kMeterLength, step * 0.36f, kTrack);
    const int share = a.FirstTryPercent();
    if (share > 0) {
      BarFrom(row, "RightBar", kMeterLeft, 0, kMeterLength * static_cast<float>(share) / 100, step * 0.36f,
              kRightBar);
    }
    kit::Label(row, "Share", share < 0 ? "\u2013" : std::to_string(share) + "%", {kShareX + 0.45f, 0, 0},
               0.3f, kit::kInk, share >= 0);
  }
}

// ---- the questions still hard ----

// Number tiles in a row, centred on x = 0, a number on each.
void Tiles(SceneObject* parent, const std::vector<int>& numbers, float size, float gap, float x0 = 0) {
  const float step = size + gap;
  const float first = x0 - step * static_cast<float>(numbers.size() - 1) / 2;
  for (size_t i = 0; i < numbers.size(); ++i) {
    UIImage* tile = Picture(parent, "Tile" + std::to_string(i), "number_tile",
                            {first + step * static_cast<float>(i), 0, 0}, {size, size});
    const std::string n = std::to_string(numbers[i]);
    kit::Label(tile->gameObject(), "Number", n, {0, 0.02f, 0}, size * (n.size() > 2 ? 0.38f : 0.5f));
  }
}

// The question as the child saw it, in an area of about 2.6 by 0.9 around the parent's centre.
void QuestionPicture(SceneObject* at, const Activity* activity, const HistoryMissed& m) {
  const std::vector<int>& n = m.numbers;
  const QuestionLook look = activity ? activity->questionLook : QuestionLook::Text;
  if (look == QuestionLook::Dots && n.size() == 1 && n[0] > 0 && n[0] <= 30) {
    // Rows of ten, a little gap after five, as a child counts them; the number beside.
    constexpr float kDot = 0.17f, kStep = 0.2f, kGroupGap = 0.08f, kRow = 0.22f;
    const int count = n[0], rows = (count + 9) / 10;
    for (int i = 0; i < count; ++i) {
      const int column = i % 10, row = i / 10;
      const float x = -1.27f + kStep * static_cast<float>(column) + (column >= 5 ? kGroupGap : 0);
      const float y = kRow * (static_cast<float>(rows - 1) / 2 - static_cast<float>(row));
      Picture(at, "Dot" + std::to_string(i), "dot", {x, y, 0}, {kDot, kDot})->color = kDots;
    }
    kit::Label(at, "Count", std::to_string(count), {1.05f, 0, 0}, 0.42f);
    return;
  }
  if (look == QuestionLook::Compare && n.size() == 2) {
    Tiles(at, {n[0]}, 0.78f, 0, -0.95f);
    Picture(at, "Box", "symbol_slot", {0, 0, 0}, {0.74f, 0.74f});
    Tiles(at, {n[1]}, 0.78f, 0, 0.95f);
    return;
  }
  if (look == QuestionLook::Order && n.size() == 4) {
    const bool ascending = m.question.find("smallest first") != std::string::npos;
    Picture(at, "Cue", ascending ? "order_cue_ascending" : "order_cue_descending", {-0.95f, 0, 0},
            {0.7f, 0.45f});
    SceneObject* tiles = NewObject("Tiles", at);
    tiles->localPosition = {0.42f, 0, 0};
    Tiles(tiles, n, 0.5f, 0.08f);
    return;
  }
  if (look == QuestionLook::Pattern && n.size() == 6) {
    for (size_t i = 0; i < n.size(); ++i) {
      const Vec3 place{-1.0f + 0.4f * static_cast<float>(i), 0, 0};
      if (n[i] == 0) {
        Picture(at, "Gap", "question_mark", place, {0.4f, 0.4f});
      } else {
        Picture(at, "Bead" + std::to_string(i), "dot", place, {0.32f, 0.32f})->color =
            n[i] == 1 ? kBeadA : kBeadB;
      }
    }
    return;
  }
  // A sum or a times question, as written on its board.
  const bool asks = m.question.find('?') != std::string::npos || m.question.find('=') != std::string::npos;
  UIText* t = kit::Label(at, "Question", m.question + (asks ? "" : " = ?"), {0, 0, 0}, 0.45f);
  t->size = {2.6f, 0};
}

void HardestQuestions(SceneObject* canvas, const ProgressReport& report, const Area& area, float k) {
  SceneObject* panel = PanelAt(canvas, "HardPanel", area);
  const float top = area.size.y / 2;
  kit::Label(panel, "Heading", Words::Text("progress.hard"), {0, top - 0.45f, 0}, 0.3f);
  if (report.hardest.empty()) {
    bool played = false;
    for (const ActivityProgress& a : report.activities) played = played || a.questions > 0;
    UIText* none =
        kit::Label(panel, "Nothing", Words::Text(played ? "progress.nothing_hard" : "progress.nothing"),
                   {0, -0.15f, 0}, 0.34f * k, kSoftInk, false);
    none->size = {area.size.x - 0.9f, 0};
    return;
  }
  // Two by two where the panel is wide, one above the other where it is tall.
  const int columns = area.size.y > area.size.x * 0.8f ? 1 : 2;
  const int rows = static_cast<int>(ProgressReport::kHardest) / columns;
  constexpr float kGap = 0.14f, kDesignW = 2.9f, kDesignH = 1.08f;
  const float w = (area.size.x - 0.6f - kGap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  const float h = std::min(1.5f * kDesignH, (area.size.y - 1.15f - kGap * static_cast<float>(rows - 1)) /
                                                static_cast<float>(rows));
  const float fill = std::min(w / kDesignW, h / kDesignH);
  const float firstY = top - 0.85f - h / 2;
  for (size_t i = 0; i < report.hardest.size() && i < ProgressReport::kHardest; ++i) {
    const HistoryMissed& m = report.hardest[i];
    const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const Vec3 centre{(static_cast<float>(column) - static_cast<float>(columns - 1) / 2) * (w + kGap),
                      firstY - static_cast<float>(row) * (h + kGap), 0};
    SceneObject* card = Box(panel, "Hard" + std::to_string(i), centre, {w, h}, kCard)->gameObject();
    // Drawn at its design size, scaled to the card.
    SceneObject* inside = NewObject("Inside", card);
    inside->localScale = {fill, fill, 1};
    const Activity* activity = nullptr;
    for (const Activity& a : Activities()) {
      if (a.name == m.activity) activity = &a;
    }
    // The activity's card at the side, the question beside it.
    if (activity) Picture(inside, "Card", activity->card.picture, {-1.1f, 0.12f, 0}, {0.5f, 0.4f});
    SceneObject* picture = NewObject("Picture", inside);
    picture->localPosition = {0.3f, 0.12f, 0};
    picture->localScale = {0.78f, 0.78f, 1};
    QuestionPicture(picture, activity, m);
    kit::Label(
        inside, "Missed",
        Words::Format("progress.missed", {{"m", std::to_string(m.missed)}, {"n", std::to_string(m.asked)}}),
        {0.3f, -0.36f, 0}, 0.25f, kSoftInk, false);
  }
}

// ---- play time ----

void PlayTimeChart(SceneObject* canvas, const ProgressReport& report, const Area& area, float k) {
  SceneObject* panel = PanelAt(canvas, "PlayPanel", area);
  const float top = area.size.y / 2, bottom = -area.size.y / 2;
  kit::Label(panel, "Heading", Words::Text("progress.playtime"), {0, top - 0.45f, 0}, 0.3f);
  const size_t days = report.playSeconds.size();
  if (report.MostPlaySeconds() == 0) {
    kit::Label(panel, "Nothing", Words::Text("progress.nothing"), {0, 0.25f, 0}, 0.34f * k, kSoftInk, false);
  }
  if (days == 0) return;
  const int most = std::max(report.MostPlaySeconds(), 60);
  // No larger than fits two digits to a day.
  const float text = std::min(0.22f * k, 0.25f);
  // The baseline high enough for the dates and "today" under it; the tallest bar's
  // minutes clear of the heading.
  const float kBase = bottom + 0.3f + text * 2.6f, kHeight = top - 0.85f - text * 1.4f - kBase, kWidth = 5.6f;
  const float step = kWidth / static_cast<float>(days);
  Box(panel, "Baseline", {0, kBase - 0.02f, 0}, {kWidth, 0.04f}, kSoftInk);
  const int today = PlayTime::Today();
  for (size_t i = 0; i < days; ++i) {
    const auto& [day, seconds] = report.playSeconds[i];
    const float x = -kWidth / 2 + step * (static_cast<float>(i) + 0.5f);
    // A few seconds' play is a minute's bar, never a "0" over a bar.
    const int minutes = std::max(1, (seconds + 30) / 60);
    SceneObject* column = NewObject("Day" + std::to_string(day), panel);
    column->localPosition = {x, 0, 0};
    if (seconds > 0) {
      const float h = std::max(0.04f, kHeight * static_cast<float>(seconds) / static_cast<float>(most));
      Box(column, "Bar", {0, kBase + h / 2, 0}, {step * 0.66f, h}, day == today ? kTodayBar : kPlayBar);
      kit::Label(column, "Minutes", std::to_string(minutes), {0, kBase + h + text * 0.8f, 0}, text, kit::kInk,
                 false);
    }
    // The day of the month under each; today says so under its own.
    kit::Label(column, "Date", std::to_string(day % 100), {0, kBase - text, 0}, text, kSoftInk, day == today);
    if (day == today)
      kit::Label(column, "Today", Words::Text("progress.today"), {0, kBase - text * 2.15f, 0}, text);
  }
}

// ---- what the grown-up can do ----

void Dialogs(SceneObject* canvas, ProgressScreen* screen) {
  Ref<ProgressScreen> s(screen);
  SceneObject* forget = kit::Dialog(canvas, "ForgetDialog");
  SceneObject* fp = kit::Panel(forget, {9.6f, 5.4f});
  UIText* title = kit::Label(fp, "Heading", Words::Text("progress.forget_title"), {0, 1.85f, 0}, 0.46f);
  title->size = {8.6f, 0};
  UIText* text =
      kit::Label(fp, "Text", Words::Text("progress.forget_text"), {0, 0.8f, 0}, 0.34f, kit::kInk, false);
  text->size = {8.2f, 0};
  // Keeping is the green "go on"; forgetting the red bin, apart from it.
  Button* keep = kit::ImageButton(fp, "KeepButton", Pic("btn_play"), {-2.2f, -0.75f, 0}, {1.4f, 1.4f}, [s] {
    if (ProgressScreen* p = s.get()) p->KeepEverything();
  });
  kit::Label(keep->gameObject(), "Label", Words::Text("progress.forget_no"), {0, -0.98f, 0}, 0.34f);
  Button* yes = kit::ImageButton(fp, "ForgetButton", Pic("btn_forget"), {2.2f, -0.75f, 0}, {1.4f, 1.4f}, [s] {
    if (ProgressScreen* p = s.get()) p->Forget();
  });
  kit::Label(yes->gameObject(), "Label", Words::Text("progress.forget_yes"), {0, -0.98f, 0}, 0.34f);
  screen->forgetDialog = forget;

  SceneObject* saved = kit::Dialog(canvas, "SavedDialog");
  SceneObject* sp = kit::Panel(saved, {10, 4.2f});
  UIText* said = kit::Label(sp, "Text", "", {0, 0.55f, 0}, 0.36f, kit::kInk, false);
  said->size = {9, 0};
  screen->savedText = said;
  kit::ImageButton(sp, "CloseButton", Pic("btn_close"), {0, -1.1f, 0}, {1.25f, 1.25f}, [s] {
    if (ProgressScreen* p = s.get()) p->CloseSaved();
  });
  screen->savedDialog = saved;
}

void Actions(SceneObject* canvas, ProgressScreen* screen, const Layout& at) {
  Ref<ProgressScreen> s(screen);
  constexpr float kLow = -4.25f;
  // Each button and its words on a card of their own, clear of the meadow's flowers.
  Picture(canvas, "ExportCard", "panel", {at.left + 2.15f, kLow, 0}, {4.2f, 1.3f});
  Picture(canvas, "ForgetCard", "panel", {at.right - 1.85f, kLow, 0}, {3.6f, 1.3f});
  kit::ImageButton(canvas, "ExportButton", Pic("btn_export"), {at.left + 0.65f, kLow, 0}, {1.1f, 1.1f}, [s] {
    if (ProgressScreen* p = s.get()) p->Export();
  });
  LeftLabel(canvas, "ExportLabel", Words::Text("progress.export"), {at.left + 1.3f, kLow, 0}, 0.34f,
            kit::kInk, true);
  // At the other end: never pressed for the export by a slip.
  kit::ImageButton(canvas, "ForgetAllButton", Pic("btn_forget"), {at.right - 3.0f, kLow, 0}, {1.1f, 1.1f},
                   [s] {
                     if (ProgressScreen* p = s.get()) p->AskToForget();
                   });
  LeftLabel(canvas, "ForgetLabel", Words::Text("progress.forget"), {at.right - 2.35f, kLow, 0}, 0.34f,
            kit::kInk, true);
}

}  // namespace

void BuildProgressScene() {
  const Camera* camera = kit::MainCamera()->GetComponent<Camera>();
  kit::Background("bg_meadow");
  const float halfWidth = camera->halfHeight() * camera->aspect();
  const Layout layout = LayOut(halfWidth);
  auto* fit = NewObject("LayoutFit")->AddComponent<LayoutFit>();
  fit->wide = halfWidth >= kWideFrom;
  fit->fittedAt = Screen::changes();
  MenuController* menu = kit::Navigation();
  SceneObject* canvas = kit::UICanvas("Canvas", 0);
  kit::HomeButton(canvas, menu);
  const ProgressReport report = ReadProgress(Activities());
  kit::Label(canvas, "Title", Words::Format("progress.title", {{"n", std::to_string(ProgressReport::kDays)}}),
             {0.55f, 4.2f, 0}, 0.46f, {0.55f, 0.16f, 0.04f, 1});
  ActivitiesChart(canvas, report, layout.activities);
  HardestQuestions(canvas, report, layout.hard, layout.k);
  PlayTimeChart(canvas, report, layout.play, layout.k);
  auto* screen = NewObject("ProgressScreen")->AddComponent<ProgressScreen>();
  Actions(canvas, screen, layout);
  // Said once, on the screen built again after everything went.
  if (std::exchange(ProgressScreen::justForgotten, false)) {
    kit::Label(canvas, "Forgotten", Words::Text("progress.forgotten"), {0.2f, -4.25f, 0}, 0.3f, kit::kInk,
               false);
  }
  Dialogs(canvas, screen);
}

}  // namespace tt

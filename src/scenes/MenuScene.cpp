// "menu": a card for every activity of the game's list (core/Activity.h) in a grid,
// the settings, privacy, rate and quit controls, and the dialogs they open. One
// builder for each part, in the order they are drawn.
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/Activity.h"
#include "core/Goodbye.h"
#include "core/GrownUpGate.h"
#include "core/MenuController.h"
#include "core/PlayTime.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "core/StaticArrays.h"
#include "effects/FadeinText.h"
#include "effects/Fading.h"
#include "effects/ObjectEffects.h"
#include "narration/Data.h"
#include "narration/Words.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "scenes/MenuKit.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace tt {

namespace {

using kit::Pic;

const Vec2 kSmall{1.25f, 1.25f};

// A handler of the menu's MenuController, for as long as it lives.
std::function<void()> Call(MenuController* menu, void (MenuController::*handler)()) {
  return [m = Ref<MenuController>(menu), handler] {
    if (MenuController* mc = m.get()) (mc->*handler)();
  };
}

// The same behind the grown-ups' gate.
std::function<void()> ForGrownUps(MenuController* menu, std::function<void()> then) {
  return [m = Ref<MenuController>(menu), then = std::move(then)] {
    if (MenuController* mc = m.get()) mc->ForGrownUps(then);
  };
}

// The title, the kite and the bear, and the fade the menu comes in with.
void Dressing(SceneObject* canvas) {
  // The title fades in, then greets the child with its own springy pulse.
  UIText* title =
      kit::Label(canvas, "Title", Words::Text("game.title"), {0, 4.05f, 0}, 0.9f, {0.55f, 0.16f, 0.04f, 1});
  title->gameObject()->AddComponent<FadeinText>();
  title->gameObject()->AddComponent<ObjectEffects>();
  // A kite and a bear beside the cards answer a poke with a shake, zoom or jump.
  kit::Decoration("KiteDecoration", "kite", {-4.9f, 4.0f, 1}, 1.0f, {2.2f, 2.0f}, -50, kit::kShellMm);
  kit::Decoration("BearDecoration", "teddy_bear", {5.75f, -3.55f, 1}, 0.9f, {1.6f, 1.6f}, -50, kit::kShellMm);
  // The menu comes in from a soft white, half a second.
  auto* fade = NewObject("Fade")->AddComponent<Fading>();
  fade->fadeOutTexture = Pic("overlay");
  fade->fadeSpeed = 2;
}

// Shows its target only while the number range is the one given.
struct ShownAtRange : Component {
  Ref<SceneObject> target;
  int range = 0;
  void Update() override {
    if (SceneObject* t = target.get()) t->SetActive(StaticArrays::upperRange == range);
  }
};

// Lays the cards out again when the window changes shape: the grid of a wide
// window is too wide for a 4:3 one.
struct CardsFit : Component {
  std::vector<Ref<SceneObject>> cards;
  std::vector<Ref<SceneObject>> corners;  // the small cards on the cards' corners
  uint64_t fittedAt = 0;                  // Screen::changes()
  void Update() override {
    if (fittedAt == Screen::changes()) return;
    fittedAt = Screen::changes();
    const Camera* cam = Camera::main();
    if (!cam) return;
    const kit::CardGrid grid =
        kit::LayOutCards(static_cast<int>(cards.size()), cam->halfHeight() * cam->aspect(),
                         Screen::small() ? kit::kPhoneCardGapX : kit::kCardGapX);
    for (size_t i = 0; i < cards.size() && i < grid.places.size(); ++i) {
      if (SceneObject* c = cards[i].get()) {
        c->localPosition = grid.places[i];
        c->localScale = {grid.scale, grid.scale, 1};
      }
    }
    const float k = std::max(1.f, 1 / grid.scale);
    for (const Ref<SceneObject>& c : corners) {
      if (SceneObject* o = c.get()) o->localScale = {k, k, 1};
    }
  }
};

// The card of each activity, in the list's order, in a grid that fits their number
// at the view's width. A card opens its activity at the range (MenuController::
// OpenActivity); a card that opens a screen first gets its handler once the
// screens are built (ActivityScreens). Returns the cards in the list's order.
std::vector<Button*> ActivityCards(SceneObject* canvas, MenuController* menu, const Camera& camera) {
  const ActivityList& activities = Activities();
  const float halfWidth = camera.halfHeight() * camera.aspect();
  const kit::CardGrid grid = kit::LayOutCards(static_cast<int>(activities.size()), halfWidth,
                                              Screen::small() ? kit::kPhoneCardGapX : kit::kCardGapX);
  Ref<MenuController> m(menu);
  std::vector<Button*> cards;
  auto* fit = NewObject("CardsFit")->AddComponent<CardsFit>();
  fit->fittedAt = Screen::changes();
  for (size_t i = 0; i < activities.size(); ++i) {
    const Activity& a = activities[i];
    std::function<void()> open;
    if (!a.card.screen) {
      open = [m, name = a.name] {
        if (MenuController* mc = m.get()) mc->OpenActivity(name);
      };
    }
    Button* card = kit::Card(canvas, a.card.object, a.card.picture, Words::Text(a.card.label), grid.places[i],
                             std::move(open));
    card->gameObject()->localScale = {grid.scale, grid.scale, 1};
    if (a.card.color) card->GetComponent<UIImage>()->color = *a.card.color;
    // Faded while none of its scenes is in this build.
    bool built = false;
    for (const ActivityScene& s : a.scenes) built = built || SceneManager::BuildIndexOf(s.name) >= 0;
    if (!built && !a.scenes.empty()) kit::OnlyWithScene(card, a.scenes.front().name);
    // A small card on the corner for a scene of its own at one range (the compare
    // card's numbers alone at 100); never smaller than its 1.4 x 1.12 on a smaller card.
    for (const ActivityScene& s : a.scenes) {
      if (s.cornerCard.empty()) continue;
      Button* corner = kit::ImageButton(card->gameObject(), s.cornerCard, Pic(s.cornerPicture),
                                        {0.95f, 0.85f, 0}, {1.4f, 1.12f}, [m, scene = s.name] {
                                          if (MenuController* mc = m.get()) mc->OpenScene(scene);
                                        });
      const float k = std::max(1.f, 1 / grid.scale);
      corner->gameObject()->localScale = {k, k, 1};
      fit->corners.emplace_back(corner->gameObject());
      kit::OnlyWithScene(corner, s.name);
      if (s.range != 0) {
        corner->gameObject()->SetActive(StaticArrays::upperRange == s.range);
        auto* shown = card->gameObject()->AddComponent<ShownAtRange>();
        shown->target = corner->gameObject();
        shown->range = s.range;
      }
    }
    cards.push_back(card);
    fit->cards.emplace_back(card->gameObject());
  }
  return cards;
}

// The grown-ups' row: settings, what was played, privacy, rate, quit, and the
// pictures' credit. All but the privacy notice (nothing there to change) are behind
// the grown-ups' gate; the settings button gets its handler with the dialog
// (SettingsDialog).
void GrownUpsRow(SceneObject* canvas, MenuController* menu) {
  const float low = -3.55f;
  Button* settings =
      kit::ImageButton(canvas, "SettingsButton", Pic("btn_settings"), {0, low, 0}, kSmall, nullptr);
  Button* privacy = kit::ImageButton(canvas, "PrivacyButton", Pic("btn_privacy"), {0, low, 0}, kSmall,
                                     Call(menu, &MenuController::ShowPrivacypolicyDialogue));
  Button* progress = kit::ImageButton(canvas, "ProgressButton", Pic("btn_progress"), {0, low, 0}, kSmall,
                                      ForGrownUps(menu, [] { SceneManager::LoadScene("progress"); }));
  Button* rate = kit::ImageButton(canvas, "RateButton", Pic("btn_rate"), {0, low, 0}, kSmall,
                                  ForGrownUps(menu, Call(menu, &MenuController::RateTheApp)));
  Button* quit = kit::ImageButton(canvas, "QuitButton", Pic("btn_quit"), {0, low, 0}, kSmall,
                                  ForGrownUps(menu, Call(menu, &MenuController::ShowQuitDialogue)));
  // A link that leads nowhere here is not offered, and a page cannot quit itself.
  rate->gameObject()->SetActive(!MenuController::RateUrl().empty());
  quit->gameObject()->SetActive(Application::canQuit());
  // The buttons shown, side by side in the middle.
  std::vector<Button*> shown;
  for (Button* b : {settings, progress, privacy, rate, quit}) {
    if (b->gameObject()->activeSelf()) shown.push_back(b);
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    // Five stay clear of the bear at the row's end (his poke area starts at x 4.95).
    const float step = shown.size() > 4 ? 2.0f : 2.2f;
    const float x = step * (static_cast<float>(i) - static_cast<float>(shown.size() - 1) / 2);
    shown[i]->gameObject()->localPosition = {x, low, 0};
  }
  kit::Label(canvas, "Credits", Words::Text("menu.credits"), {0, -4.68f, 0}, 0.27f, kit::kInk, false);
}

// Settings, past the grown-ups' gate, in three pages with a tab each: numbers up to
// 20 or up to 100 and the day's play time; each kind of sound's level and mute, and
// calm motion; play with switches. Every control is at least kTarget across with
// kGap between neighbours: on a phone (844x390) 9 mm and 2 mm.
constexpr float kTarget = 1.45f, kGap = 0.35f;

// A choice takes a tap anywhere on its box or its label: the picture and the label
// lie on one touch area that carries the toggle.
Toggle* ChoiceToggle(SceneObject* parent, const std::string& name, const std::string& label, Vec3 at,
                     Vec2 area, float box, float text) {
  UIImage* touch = kit::Image(parent, name, Pic("overlay"), at, area);
  touch->color = {1, 1, 1, 0};
  const float boxY = area.y / 2 - box / 2 - 0.05f;
  UIImage* b = kit::Image(touch->gameObject(), "Box", Pic("toggle_off"), {0, boxY, 0}, {box, box});
  b->raycastTarget = false;
  UIImage* tick = kit::Image(touch->gameObject(), "Checkmark", Pic("toggle_on"), {0, boxY, 0}, {box, box});
  tick->raycastTarget = false;
  auto* t = touch->gameObject()->AddComponent<Toggle>();
  t->checkmark = tick->gameObject();
  kit::Label(touch->gameObject(), "Label", label, {0, boxY - box / 2 - text * 0.85f, 0}, text);
  return t;
}

// A row of n places kStep apart, centred on x0.
float RowX(int i, int n, float step, float x0 = 0) {
  return x0 + (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * step;
}

// Numbers up to 20 or 100, and the day's play time: on the panel itself, where the
// robot and the tests have always found them.
std::vector<Ref<SceneObject>> NumbersPage(SceneObject* sp, Settings* settings) {
  Ref<Settings> st(settings);
  std::vector<Ref<SceneObject>> shows;
  shows.emplace_back(
      kit::Label(sp, "Heading", Words::Text("menu.settings.title"), {0, 2.2f, 0}, 0.5f)->gameObject());
  Toggle* t20 = ChoiceToggle(sp, "Toggle20", "20", {-1.8f, 0.85f, 0}, {2.4f, 2.0f}, 1.1f, 0.5f);
  Toggle* t100 = ChoiceToggle(sp, "Toggle100", "100", {1.8f, 0.85f, 0}, {2.4f, 2.0f}, 1.1f, 0.5f);
  settings->toggle20 = t20;
  settings->toggle100 = t100;
  // The two behave as one choice: touching the one that is on keeps it on.
  Ref<Toggle> r20(t20), r100(t100);
  auto choose = [st, r20, r100](int range) {
    return [st, r20, r100, range](bool) {
      if (r20) r20->SetIsOn(range == 20, false);
      if (r100) r100->SetIsOn(range == 100, false);
      if (Settings* s = st.get()) s->SetRange(range);
    };
  };
  t20->onValueChanged = choose(20);
  t100->onValueChanged = choose(100);
  shows.emplace_back(t20->gameObject());
  shows.emplace_back(t100->gameObject());

  // The day's play time, one choice of six in a row; the settings show which is set.
  shows.emplace_back(
      kit::Label(sp, "PlayTimeHeading", Words::Text("menu.settings.playtime"), {0, -0.55f, 0}, 0.5f)
          ->gameObject());
  const int choices = static_cast<int>(std::size(PlayTime::kChoices));
  for (int i = 0; i < choices; ++i) {
    const int minutes = PlayTime::kChoices[i];
    const std::string label = minutes == 0
                                  ? Words::Text("menu.settings.off")
                                  : Words::Format("menu.settings.minutes", {{"n", std::to_string(minutes)}});
    Toggle* t = ChoiceToggle(sp, "Limit" + std::to_string(minutes), label,
                             {RowX(i, choices, 1.6f + kGap), -2.05f, 0}, {1.6f, 1.9f}, 1.0f, 0.4f);
    t->onValueChanged = [st, minutes](bool) {
      if (Settings* s = st.get()) s->SetPlayLimit(minutes);
    };
    settings->limitToggles.emplace_back(minutes, t);
    shows.emplace_back(t->gameObject());
  }
  settings->playedToday = kit::Label(sp, "PlayedToday", "", {0, -3.55f, 0}, 0.38f, kit::kInk, false);
  shows.emplace_back(settings->playedToday->gameObject());
  return shows;
}

// Voice, sounds and music: a row each, with a speaker that crosses out to mute it
// and five steps of its level, the lit bars growing; then calm motion.
SceneObject* SoundPage(SceneObject* sp, Settings* settings) {
  Ref<Settings> st(settings);
  SceneObject* page = NewObject("SoundPage", sp);
  settings->speakerOn = Pic("btn_speaker");
  settings->speakerMuted = Pic("btn_muted");
  struct Row {
    ClipKind kind;
    const char* name;
    const char* words;
    const AudioClip* sample;
  };
  const Data& d = Data::Main();
  const Row rows[] = {{ClipKind::Voice, "Voice", "menu.settings.voice",
                       d.appreciate.empty() ? nullptr : d.appreciate.front()},
                      {ClipKind::Sound, "Sounds", "menu.settings.sounds",
                       d.correctClips.empty() ? nullptr : d.correctClips.front()},
                      {ClipKind::Music, "Music", "menu.settings.music", d.ascendingMusic}};
  const int steps = SettingsStore::kVolumeSteps;
  constexpr float kPitch = kTarget + kGap;
  for (int r = 0; r < 3; ++r) {
    const Row& row = rows[r];
    SceneObject* line = NewObject(row.name, page);
    line->localPosition = {0, 1.75f - kPitch * static_cast<float>(r), 0};
    kit::Label(line, "Label", Words::Text(row.words), {-5.0f, 0, 0}, 0.45f);
    Settings::Level level;
    level.kind = row.kind;
    level.sample = row.sample;
    const ClipKind kind = row.kind;
    Button* mute =
        kit::ImageButton(line, "Mute", Pic("btn_speaker"), {-3.35f, 0, 0}, {kTarget, kTarget}, [st, kind] {
          if (Settings* s = st.get()) s->ToggleMute(kind);
        });
    level.mute = mute->GetComponent<UIImage>();
    for (int i = 0; i < steps; ++i) {
      // The whole square takes the tap; the bar in it shows the level.
      const int step = i + 1;
      UIImage* touch = kit::Image(line, "Step" + std::to_string(step), Pic("overlay"),
                                  {RowX(i, steps, kPitch, 1.5f), 0, 0}, {kTarget, kTarget});
      touch->color = {1, 1, 1, 0};
      auto* b = touch->gameObject()->AddComponent<Button>();
      b->onClick = [st, kind, step] {
        if (Settings* s = st.get()) s->SetLevel(kind, step);
      };
      const float h = 0.35f + 0.25f * static_cast<float>(i);
      UIImage* bar = kit::Image(touch->gameObject(), "Bar", Pic("overlay"), {0, h / 2 - 0.6f, 0}, {0.8f, h});
      bar->raycastTarget = false;
      level.bars.emplace_back(bar);
    }
    settings->levels.push_back(std::move(level));
  }
  // Calm: its box with the words beside it, one wide touch area.
  UIImage* touch = kit::Image(page, "Calm", Pic("overlay"), {0, 1.85f - 3 * kPitch, 0}, {9.0f, kTarget});
  touch->color = {1, 1, 1, 0};
  UIImage* box = kit::Image(touch->gameObject(), "Box", Pic("toggle_off"), {-3.9f, 0, 0}, {1.0f, 1.0f});
  box->raycastTarget = false;
  UIImage* tick = kit::Image(touch->gameObject(), "Checkmark", Pic("toggle_on"), {-3.9f, 0, 0}, {1.0f, 1.0f});
  tick->raycastTarget = false;
  auto* calm = touch->gameObject()->AddComponent<Toggle>();
  calm->checkmark = tick->gameObject();
  kit::Label(touch->gameObject(), "Label", Words::Text("menu.settings.calm"), {0.65f, 0, 0}, 0.42f);
  calm->onValueChanged = [st](bool on) {
    if (Settings* s = st.get()) s->SetCalm(on);
  };
  settings->calmToggle = calm;
  return page;
}

// Off, one switch that steps by itself, two switches; with one switch, how long
// each step waits. Only stored here: the scanning reads them.
SceneObject* SwitchesPage(SceneObject* sp, Settings* settings) {
  Ref<Settings> st(settings);
  SceneObject* page = NewObject("SwitchesPage", sp);
  kit::Label(page, "Heading", Words::Text("menu.settings.scanning"), {0, 2.2f, 0}, 0.5f);
  const std::pair<int, const char*> modes[] = {{SettingsStore::kScanOff, "menu.settings.scan.off"},
                                               {SettingsStore::kScanOneSwitch, "menu.settings.scan.one"},
                                               {SettingsStore::kScanTwoSwitches, "menu.settings.scan.two"}};
  for (int i = 0; i < 3; ++i) {
    const int mode = modes[i].first;
    Toggle* t = ChoiceToggle(page, "Scan" + std::to_string(mode), Words::Text(modes[i].second),
                             {RowX(i, 3, 3.4f), 0.85f, 0}, {3.0f, 2.0f}, 1.1f, 0.45f);
    t->onValueChanged = [st, mode](bool) {
      if (Settings* s = st.get()) s->SetScanning(mode);
    };
    settings->scanToggles.emplace_back(mode, t);
  }
  SceneObject* stepRow = NewObject("StepTime", page);
  settings->stepRow = stepRow;
  kit::Label(stepRow, "Heading", Words::Text("menu.settings.scan.step"), {0, -0.55f, 0}, 0.5f);
  const int tenths[] = {10, 15, 20, 30, 40};
  for (int i = 0; i < 5; ++i) {
    const int n = tenths[i];
    std::string seconds = std::to_string(n / 10) + (n % 10 ? "." + std::to_string(n % 10) : "");
    Toggle* t = ChoiceToggle(stepRow, "Step" + std::to_string(n),
                             Words::Format("menu.settings.seconds", {{"n", seconds}}),
                             {RowX(i, 5, 1.6f + kGap), -2.05f, 0}, {1.6f, 1.9f}, 1.0f, 0.4f);
    t->onValueChanged = [st, n](bool) {
      if (Settings* s = st.get()) s->SetScanTenths(n);
    };
    settings->stepToggles.emplace_back(n, t);
  }
  return page;
}

void SettingsDialog(SceneObject* canvas, MenuController* menu) {
  SceneObject* settingsObj = kit::Dialog(canvas, "SettingsDialog");
  auto* settings = settingsObj->AddComponent<Settings>();
  settingsObj->AddComponent<AudioSource>();  // the levels' samples
  Ref<Settings> st(settings);
  // Taller than the other dialogs and in the middle: three pages of big controls.
  SceneObject* sp = kit::Panel(settingsObj, {13, 9.4f});
  sp->localPosition = {0, 0, 0};
  const char* tabWords[] = {"menu.settings.tab.numbers", "menu.settings.tab.sound",
                            "menu.settings.tab.switches"};
  const char* tabNames[] = {"NumbersTab", "SoundTab", "SwitchesTab"};
  constexpr float kTabWidth = 3.1f;
  for (int i = 0; i < Settings::kPages; ++i) {
    Button* tab = kit::ImageButton(sp, tabNames[i], Pic("overlay"),
                                   {-4.3f + (kTabWidth + kGap) * static_cast<float>(i), 3.45f, 0},
                                   {kTabWidth, kTarget}, [st, i] {
                                     if (Settings* s = st.get()) s->ShowPage(i);
                                   });
    UIText* label = kit::Label(tab->gameObject(), "Label", Words::Text(tabWords[i]), {0, 0, 0}, 0.4f);
    label->size = {kTabWidth - 0.2f, 0};
    settings->tabs[i].image = tab->GetComponent<UIImage>();
    settings->tabs[i].label = label;
  }
  settings->tabs[Settings::kNumbers].shows = NumbersPage(sp, settings);
  settings->tabs[Settings::kSound].shows = {Ref<SceneObject>(SoundPage(sp, settings))};
  settings->tabs[Settings::kSwitches].shows = {Ref<SceneObject>(SwitchesPage(sp, settings))};
  settings->ShowPage(Settings::kNumbers);

  kit::ImageButton(sp, "CloseButton", Pic("btn_close"), {5.45f, 3.45f, 0}, {kTarget, kTarget}, [st] {
    if (Settings* s = st.get()) s->CloseSettingsDialog();
  });
  // On a phone a finger's gap (2 mm) also between the tabs and the first row of
  // levels, and between the last row and calm: the top and the bottom a little out.
  std::vector<Ref<SceneObject>> top;
  for (const char* name : {"NumbersTab", "SoundTab", "SwitchesTab", "CloseButton"})
    top.emplace_back(sp->Find(name));
  kit::FitToScreen([top, calm = Ref<SceneObject>(sp->Find("SoundPage/Calm"))] {
    const float out = Screen::small() ? 0.1f : 0;
    for (const Ref<SceneObject>& r : top) {
      if (SceneObject* o = r.get()) o->localPosition.y = 3.45f + out;
    }
    if (SceneObject* o = calm.get()) o->localPosition.y = 1.85f - 3 * (kTarget + kGap) - out;
  });
  canvas->Find("SettingsButton")->GetComponent<Button>()->onClick = ForGrownUps(menu, [st] {
    if (Settings* s = st.get()) s->OpenSettingsDialog();
  });
  // Once the day's play is over the menu only leads to these settings.
  NewObject("DayOverGuard")->AddComponent<DayOverGuard>()->canvas = canvas;
}

// Privacy notice: shown by itself until it has been closed once.
void PrivacyDialog(SceneObject* canvas, MenuController* menu) {
  SceneObject* privacy = kit::Dialog(canvas, "PrivacyDialog");
  SceneObject* pp = kit::Panel(privacy, {10, 6});
  kit::Label(pp, "Heading", Words::Text("menu.privacy.title"), {0, 2.0f, 0}, 0.6f);
  UIText* text =
      kit::Label(pp, "Text", Words::Text("menu.privacy.text"), {0, 0.3f, 0}, 0.42f, kit::kInk, false);
  text->size = {8.4f, 0};
  kit::ImageButton(pp, "CloseButton", Pic("btn_close"), {0, -1.9f, 0}, {1.4f, 1.4f},
                   Call(menu, &MenuController::HidePrivacypolicyDialogue));
  menu->privacyPolicyObj = privacy;
}

// The screens the activities' cards open first, over the menu's other dialogs, and
// the cards' handlers that open them.
void ActivityScreens(SceneObject* canvas, MenuController* menu, const std::vector<Button*>& cards) {
  const ActivityList& activities = Activities();
  Ref<MenuController> m(menu);
  for (size_t i = 0; i < activities.size(); ++i) {
    if (!activities[i].card.screen) continue;
    Ref<SceneObject> screen(activities[i].card.screen(canvas, menu));
    cards[i]->onClick = [m, screen] {
      if (MenuController* mc = m.get()) mc->ShowScreen(screen.get());
    };
  }
}

// The grown-ups' gate: the number in words, the digits typed so far and a key to
// take one back, and a keypad of big keys, 1 to 5 over 6 to 9 and 0. The keys are
// 1.3 units across and 0.2 apart: on a 10-inch 4:3 tablet 20 mm and 3 mm.
constexpr Vec2 kGatePanel{10.6f, 7.2f};

void GrownUpGateDialog(SceneObject* canvas, MenuController* menu) {
  SceneObject* gateObj = kit::Dialog(canvas, "GrownUpGate");
  auto* gate = gateObj->AddComponent<GrownUpGate>();
  Ref<GrownUpGate> g(gate);
  SceneObject* gp = kit::Panel(gateObj, kGatePanel);
  UIText* heading = kit::Label(gp, "Heading", Words::Text("menu.gate.title"), {0, 2.75f, 0}, 0.5f);
  gate->words = kit::Label(gp, "Words", "", {0, 1.9f, 0}, 0.58f, {0.1f, 0.22f, 0.5f, 1});
  SceneObject* row = NewObject("Entry", gp);
  row->localPosition = {0, 0.7f, 0};
  gate->entryRow = row;
  gate->typing = {heading->gameObject(), gate->words->gameObject(), row};
  for (int k = 0; k < GrownUpGate::kDigits; ++k) {
    UIImage* box = kit::Image(row, "Box" + std::to_string(k), Pic("number_slot"),
                              {1.5f * static_cast<float>(k - 1), 0, 0}, {1.15f, 1.15f});
    box->raycastTarget = false;
    gate->entry.emplace_back(kit::Label(box->gameObject(), "Digit", "", {0, 0, 0}, 0.75f));
  }
  Button* del = kit::ImageButton(gp, "DeleteKey", Pic("btn_delete"), {3.0f, 0.7f, 0}, {1.3f, 1.3f}, [g] {
    if (GrownUpGate* x = g.get()) x->Delete();
  });
  gate->typing.emplace_back(del->gameObject());
  std::array<Ref<SceneObject>, 10> keys;
  for (int d = 0; d <= 9; ++d) {
    Button* key = kit::ImageButton(gp, "Key" + std::to_string(d), Pic("btn_blank"), {}, {1.3f, 1.3f}, [g, d] {
      if (GrownUpGate* x = g.get()) x->Press(d);
    });
    kit::Label(key->gameObject(), "Label", std::to_string(d), {0, 0, 0}, 0.72f, kit::kWhite);
    gate->typing.emplace_back(key->gameObject());
    keys[static_cast<size_t>(d)] = key->gameObject();
  }
  // On a phone the keys stand wider apart, on a taller panel, for a finger's gap
  // between them (9 mm keys 2 mm apart at 155 pixels to the inch).
  kit::FitToScreen([panel = Ref<SceneObject>(gp), delKey = Ref<SceneObject>(del->gameObject()), keys] {
    const bool phone = Screen::small();
    const float pitch = phone ? 1.85f : 1.5f, top = phone ? -1.1f : -0.75f;
    if (SceneObject* p = panel.get())
      p->GetComponent<UIImage>()->size = phone ? Vec2{11.0f, 7.9f} : kGatePanel;
    if (SceneObject* k = delKey.get()) k->localPosition = {phone ? 3.7f : 3.0f, 0.7f, 0};
    for (int d = 0; d <= 9; ++d) {
      const int slot = d == 0 ? 9 : d - 1;
      if (SceneObject* k = keys[static_cast<size_t>(d)].get())
        k->localPosition = {pitch * static_cast<float>(slot % 5 - 2), slot < 5 ? top : top - pitch, 0};
    }
  });
  // After three wrong numbers, in place of all that: how long it rests.
  UIText* resting = kit::Label(gp, "Resting", "", {0, 0.4f, 0}, 0.6f);
  resting->size = {9, 0};
  resting->gameObject()->SetActive(false);
  gate->resting = resting;
  kit::ImageButton(gp, "CloseButton", Pic("btn_close"), {4.7f, 3.0f, 0}, kSmall, [g] {
    if (GrownUpGate* x = g.get()) x->Close();
  });
  menu->grownUpGate = gate;
}

// Quit: are you sure?
void QuitDialog(SceneObject* canvas, MenuController* menu) {
  SceneObject* quit = kit::Dialog(canvas, "QuitDialog");
  SceneObject* qp = kit::Panel(quit, {8, 5});
  kit::Label(qp, "Heading", Words::Text("menu.quit.title"), {0, 1.3f, 0}, 0.65f);
  // Read without words: a red stop sign stops, a green play sign plays on.
  kit::ImageButton(qp, "YesButton", Pic("btn_stop"), {-1.6f, -0.6f, 0}, {1.6f, 1.6f},
                   Call(menu, &MenuController::QuitGame));
  kit::ImageButton(qp, "NoButton", Pic("btn_play"), {1.6f, -0.6f, 0}, {1.6f, 1.6f},
                   Call(menu, &MenuController::HideQuitDialogue));
  menu->quitDialog = quit;
}

}  // namespace

void BuildMenuScene() {
  const Camera* camera = kit::MainCamera()->GetComponent<Camera>();
  kit::Background("bg_meadow");
  MenuController* menu = kit::Navigation();
  SceneObject* canvas = kit::UICanvas("Canvas", 0);
  Dressing(canvas);
  // Laid out for the view's width, and again when the window changes shape.
  std::vector<Button*> cards = ActivityCards(canvas, menu, *camera);
  GrownUpsRow(canvas, menu);
  SettingsDialog(canvas, menu);
  PrivacyDialog(canvas, menu);
  ActivityScreens(canvas, menu, cards);
  // Over everything a child may have opened.
  GrownUpGateDialog(canvas, menu);
  QuitDialog(canvas, menu);
}

}  // namespace tt

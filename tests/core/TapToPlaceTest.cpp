// A tap on a piece, then a tap on its place, in every activity that drags: judged
// as the drag is (the same sounds, the same record), the piece chosen and put down
// as a child expects, and the faults a child would run into.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "activities/multiplication/MultiplicationController.h"
#include "activities/numbersense/MaxMinController.h"
#include "activities/numbersense/MaxMinController_Basic.h"
#include "core/History.h"
#include "core/TapChoice.h"
#include "platform/Drag.h"
#include "platform/Physics.h"
#include "platform/Tween.h"

namespace tt::test {
namespace {

struct Board {
  const char* scene;
};
void PrintTo(const Board& b, std::ostream* os) { *os << b.scene; }

// A piece and the place it is taken to.
using Move = std::pair<SceneObject*, SceneObject*>;

class TapToPlace : public GameFixture, public ::testing::WithParamInterface<Board> {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    History::Open(prefsDir);
  }
  void TearDown() override {
    History::Close();
    GameFixture::TearDown();
  }
  std::string scene() const { return GetParam().scene; }
  bool sorting() const { return scene() == "sorting_scene"; }
  bool quiz() const { return scene() == "multiplication_quiz_scene"; }

  // The first question of a set, its draws from seed, its pieces grown in.
  void Open(uint64_t seed = 1234) {
    StaticArrays::Reset();
    StaticArrays::signsExplained = true;  // the signs' explanation has tests of its own
    StaticArrays::upperRange = 20;
    StaticArrays::multiplicationQuizNumber = 3;
    OpenSet(scene(), seed);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 10)) << "the pieces never came out";
    ASSERT_FALSE(RightMoves().empty()) << "no right answer among the pieces";
  }
  // Played again from a fresh start, as a second child on the same draws.
  void Reopen(uint64_t seed = 1234) {
    Engine::Get().Reset();
    AudioLog::Clear();
    Open(seed);
  }
  // Once what is said at the question's start is over (one clip waits for the
  // last, so a moment's silence is not the end).
  bool Quiet() {
    double silentSince = Engine::Get().unscaledNow;
    return RunUntil(
        [&] {
          if (narrator()->speaking()) silentSince = Engine::Get().unscaledNow;
          return Engine::Get().unscaledNow - silentSince > 1.0;
        },
        20);
  }

  std::vector<SceneObject*> Pieces() {
    std::vector<std::string> names = {"lesserThan", "equalTo", "greaterThan"};
    if (sorting()) names = {"Options/Tile0", "Options/Tile1", "Options/Tile2", "Options/Tile3"};
    if (quiz()) names = {"option0", "option1", "option2", "option3"};
    std::vector<SceneObject*> out;
    for (const std::string& n : names) out.push_back(Find(n));
    return out;
  }
  bool Settled() {
    for (SceneObject* p : Pieces()) {
      if (!p || !p->activeInHierarchy() || Tween::Count(p) > 0) return false;
      if (Label(p).empty() || Label(p) == "?") return false;  // not set up yet
    }
    return true;
  }
  static std::string Label(SceneObject* o) {
    auto* t = o ? o->GetComponentInChildren<TextMesh>(true) : nullptr;
    return t ? t->text : "";
  }
  std::string Answer() {
    SceneObject* cam = Find("Main Camera");
    if (quiz())
      return std::to_string(
          Find("MultiplicationController")->GetComponent<MultiplicationController>()->answer);
    if (auto* b = cam->GetComponent<MaxMinController_Basic>()) return b->answer;
    return cam->GetComponent<MaxMinController>()->answer;
  }
  SceneObject* Place() {
    if (sorting()) return Find("Tile0_slot");
    if (quiz())
      return Find("MultiplicationController")->GetComponent<MultiplicationController>()->targetObject.get();
    return Find("slot");
  }
  // What answers the question: every tile onto its own place; the right symbol or option.
  std::vector<Move> RightMoves() {
    std::vector<Move> out;
    for (SceneObject* p : Pieces()) {
      if (sorting()) out.push_back({p, Find(p->name + "_slot")});
      if (!sorting() && Label(p) == Answer()) out.push_back({p, Place()});
    }
    return out;
  }
  // A wrong try: the first tile onto the second's place; a wrong symbol or option.
  Move WrongMove() {
    if (sorting()) return {Pieces()[0], Find("Tile1_slot")};
    for (SceneObject* p : Pieces()) {
      if (Label(p) != Answer()) return {p, Place()};
    }
    return {};
  }

  // The kinds of the clips started since entry `from` of the audio log, as Kinds() reads them.
  static std::string HeardSince(size_t from) {
    std::string out;
    const auto& log = AudioLog::entries();
    for (size_t i = from; i < log.size(); ++i) {
      if (log[i].kind == AudioLogEntry::Kind::Stop) continue;
      const std::string& c = log[i].clip;
      const std::string kind = c.substr(0, c.find('_'));
      const bool known = kind == "wrong" || kind == "correct" || kind == "encourage" || kind == "appreciate";
      out += (out.empty() ? "" : " ") + (known ? kind : c);
    }
    return out;
  }
  // The piece taken to its place by a drag or by two taps; what is heard over the
  // `seconds` from the moment it is judged (the drag's release, the tapped piece's arrival).
  std::string Take(bool byTaps, Move m, double seconds = 2.5) {
    if (!m.first || !m.second) {
      ADD_FAILURE() << "no piece or no place";
      return "";
    }
    const Vec3 from = m.first->position(), to = m.second->position();
    size_t judged = 0;
    if (byTaps) {
      Tap(from);
      Tap(to);
      judged = AudioLog::entries().size();
      RunFor(TapPiece::kFlight + 0.05);
    } else {
      PressScreen(ToScreen(from));
      for (int i = 1; i <= 10; ++i) MoveScreen(ToScreen(Vec3::Lerp(from, to, static_cast<float>(i) / 10)));
      judged = AudioLog::entries().size();
      ReleaseScreen(ToScreen(to));
    }
    RunFor(seconds);
    return HeardSince(judged);
  }
  TapPiece* Chosen() { return tap::Chosen(); }
  void TapAt(Vec3 p) { Tap(p); }
  void PressAt(Vec3 p) { PressScreen(ToScreen(p)); }
  void ReleaseAt(Vec3 p) { ReleaseScreen(ToScreen(p)); }
  void Wait(double s) { RunFor(s); }
  void DragAt(Vec3 from, Vec3 to) { Drag(from, to, 8); }
  // The next question of the set, as the set loads it.
  void NextQuestion() { Load(scene(), 99); }
  SceneObject* Glow() { return Find("TapChoice/TapGlow"); }
  // No collider there: a tap there is on empty space.
  static constexpr Vec3 kEmpty{-6.5f, -1.5f, 0};

  // One child's question: a wrong try first or not, then the right answer.
  struct Played {
    std::vector<std::string> heard;
    HistoryRecord record;
  };
  Played Play(bool byTaps, bool wrongFirst) {
    Played p;
    EXPECT_TRUE(Quiet()) << "the instruction never ended";
    if (wrongFirst) {
      p.heard.push_back(Take(byTaps, WrongMove()));
      EXPECT_TRUE(RunUntil([&] { return Settled(); }, 3)) << "the wrong piece never settled";
    }
    for (const Move& m : RightMoves()) p.heard.push_back(Take(byTaps, m, sorting() ? 0.6 : 2.5));
    RunFor(3);
    if (!History::Records().empty()) p.record = History::Records().back();
    return p;
  }
};

// The same question played by a drag and by taps: the same sounds at the judging,
// the same answers kept, first try right or not alike.
TEST_P(TapToPlace, IsJudgedAsTheDragIs) {
  for (bool wrongFirst : {false, true}) {
    SCOPED_TRACE(wrongFirst ? "a wrong try first" : "right at once");
    Open();
    const Played dragged = Play(false, wrongFirst);
    Reopen();
    const Played tapped = Play(true, wrongFirst);
    ASSERT_FALSE(dragged.record.tried.empty()) << "the drag answered nothing";
    EXPECT_EQ(tapped.heard, dragged.heard);
    EXPECT_EQ(tapped.record.question, dragged.record.question);
    EXPECT_EQ(tapped.record.tried, dragged.record.tried);
    EXPECT_EQ(tapped.record.firstTryRight, !wrongFirst);
    EXPECT_EQ(dragged.record.firstTryRight, !wrongFirst);
    if (wrongFirst) {
      EXPECT_EQ(tapped.heard.front().rfind("wrong", 0), 0u) << tapped.heard.front();
    }
    EXPECT_EQ(Overlaps(), "");
    Reopen();
  }
}

// Chosen, a piece lifts where it is and says nothing; a tap on it again, on empty
// space, or on another piece puts it down; a finger that wobbles still taps, one
// that slides away and back drags.
TEST_P(TapToPlace, ATapChoosesAndPutsDown) {
  Open();
  ASSERT_TRUE(Quiet());
  ASSERT_EQ(Physics2D::OverlapPoint({kEmpty.x, kEmpty.y}), nullptr);
  ASSERT_EQ(Physics::RaycastZ({kEmpty.x, kEmpty.y}), nullptr);
  SceneObject* a = Pieces()[0];
  SceneObject* b = Pieces()[1];
  const Vec3 home = a->position();
  ClearAudio();

  Tap(home);
  RunFor(0.3);
  ASSERT_NE(Chosen(), nullptr);
  EXPECT_EQ(Chosen()->gameObject(), a);
  EXPECT_NEAR(a->localScale.x, TapPiece::kLift, 0.01f) << "it lifts";
  ASSERT_NE(Glow(), nullptr);
  EXPECT_TRUE(Glow()->activeInHierarchy());
  EXPECT_NEAR(Vec3::Distance(Glow()->position(), a->position()), 0, 0.01f);
  EXPECT_NEAR(Vec3::Distance(a->position(), home), 0, 0.01f) << "it stays where it was";
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{}) << "choosing is no answer";

  Tap(home);
  RunFor(0.3);
  EXPECT_EQ(Chosen(), nullptr) << "a second tap puts it down";
  EXPECT_NEAR(a->localScale.x, 1, 0.01f);
  EXPECT_FALSE(Glow()->activeInHierarchy());

  Tap(home);
  Tap(b->position());
  RunFor(0.3);
  ASSERT_NE(Chosen(), nullptr);
  EXPECT_EQ(Chosen()->gameObject(), b) << "another piece is chosen instead";
  EXPECT_NEAR(a->localScale.x, 1, 0.01f);

  Tap(kEmpty);
  RunFor(0.3);
  EXPECT_EQ(Chosen(), nullptr) << "a tap on empty space puts it down";
  EXPECT_NEAR(b->localScale.x, 1, 0.01f);

  // A wobble well inside the slop is still a tap, and the piece stays put.
  const Vec3 wobble{PointerDrag::kTapSlop * 0.6f, 0, 0};
  PressScreen(ToScreen(home + Vec3{0.2f, 0.2f, 0}));
  MoveScreen(ToScreen(home + Vec3{0.2f, 0.2f, 0} + wobble));
  ReleaseScreen(ToScreen(home + Vec3{0.2f, 0.2f, 0} + wobble));
  RunFor(0.6);
  ASSERT_NE(Chosen(), nullptr);
  EXPECT_EQ(Chosen()->gameObject(), a);
  EXPECT_NEAR(Vec3::Distance(a->position(), home), 0, 0.01f);
  Tap(home);

  // Away and back: a drag let go at home, no choice.
  PressScreen(ToScreen(home));
  MoveScreen(ToScreen(home + Vec3{0, 0.8f, 0}));
  MoveScreen(ToScreen(home));
  ReleaseScreen(ToScreen(home));
  RunFor(0.6);
  EXPECT_EQ(Chosen(), nullptr);
  EXPECT_NEAR(Vec3::Distance(a->position(), home), 0, 0.01f);
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{});
}

// The faults a child would run into, each from a fresh question once it is asked.
struct Fault {
  const char* name;
  std::function<void(TapToPlace&)> play;
  // Wrong tries judged in all, and whether the question has been answered.
  int wrongs;
  bool answered;
};

const Fault kFaults[] = {
    {"APlaceTappedBeforeAnyPiece",
     [](TapToPlace& t) {
       t.TapAt(t.RightMoves().front().second->position());
       t.Wait(2);
     },
     0, false},
    {"TwoQuickTapsOnThePlaceJudgeOnce",
     [](TapToPlace& t) {
       const Move m = t.WrongMove();
       t.TapAt(m.first->position());
       t.TapAt(m.second->position());
       t.TapAt(m.second->position());  // while the piece is still flying
       t.Wait(2.5);
     },
     1, false},
    {"TwoQuickTapsOnAPieceLeaveItDown",
     [](TapToPlace& t) {
       const Move m = t.WrongMove();
       t.TapAt(m.first->position());
       t.TapAt(m.first->position());
       t.TapAt(m.second->position());
       t.Wait(2.5);
     },
     0, false},
    {"APlacedPieceIsNotChosenAgain",
     [](TapToPlace& t) {
       const Move m = t.RightMoves().front();
       t.TapAt(m.first->position());
       t.TapAt(m.second->position());
       t.Wait(0.6);
       t.TapAt(m.first->position());
       t.Wait(0.1);
       EXPECT_EQ(t.Chosen(), nullptr);
       t.Wait(3);
     },
     0, true},
    {"ThePieceInFlightTakesNoPress",
     [](TapToPlace& t) {
       const Move m = t.WrongMove();
       t.TapAt(m.first->position());
       t.TapAt(m.second->position());
       t.PressAt(m.second->position());  // on the piece arriving there
       t.ReleaseAt(m.second->position());
       EXPECT_EQ(t.Chosen(), nullptr);
       t.Wait(2.5);
     },
     1, false},
    {"NoOtherPieceIsJudgedOnceAnswered",
     [](TapToPlace& t) {
       const Move wrong = t.WrongMove();
       for (const Move& m : t.RightMoves()) {
         t.TapAt(m.first->position());
         t.TapAt(m.second->position());
         t.Wait(0.5);
       }
       // While the answer is read out: a drag of another piece, then taps.
       t.DragAt(wrong.first->position(), wrong.second->position());
       t.TapAt(wrong.first->position());
       t.TapAt(wrong.second->position());
       t.Wait(3);
     },
     0, true},
    {"AChoiceEndsWithItsQuestion",
     [](TapToPlace& t) {
       t.TapAt(t.WrongMove().first->position());
       t.Wait(0.3);
       ASSERT_NE(t.Chosen(), nullptr);
       t.NextQuestion();
       t.Wait(1);
       EXPECT_EQ(t.Chosen(), nullptr);
       EXPECT_EQ(t.Glow(), nullptr);
       t.TapAt(t.Place() ? t.Place()->position() : Vec3{});
       t.Wait(2);
     },
     0, false},
};

TEST_P(TapToPlace, FaultsAChildWouldRunInto) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.name);
    Open();
    ASSERT_TRUE(Quiet());
    const size_t from = AudioLog::entries().size();
    const size_t records = History::Records().size();
    f.play(*this);
    const std::string heard = HeardSince(from);
    int wrongs = 0;
    for (size_t at = heard.find("wrong"); at != std::string::npos; at = heard.find("wrong", at + 1)) ++wrongs;
    EXPECT_EQ(wrongs, f.wrongs) << heard;
    // A tile placed is one step of its question, which no record shows yet.
    if (!sorting()) {
      EXPECT_EQ(History::Records().size() > records, f.answered);
    }
    EXPECT_EQ(Overlaps(), "");
    Engine::Get().Reset();
    AudioLog::Clear();
  }
}

// Tapped while the question is still being said: taken as a drop then is, one voice at a time.
TEST_P(TapToPlace, AnAnswerTappedWhileTheQuestionIsSaid) {
  Open();
  ASSERT_TRUE(RunUntil([&] { return narrator()->speaking(); }, 5)) << "the question is not being said";
  for (const Move& m : RightMoves()) {
    Tap(m.first->position());
    Tap(m.second->position());
    RunFor(0.4);
  }
  RunFor(6);
  EXPECT_EQ(Overlaps(), "");
  ASSERT_FALSE(History::Records().empty()) << "the answer was not taken";
  EXPECT_TRUE(History::Records().back().firstTryRight);
}

INSTANTIATE_TEST_SUITE_P(Boards, TapToPlace,
                         ::testing::Values(Board{"compare_basic"}, Board{"compare_scene"},
                                           Board{"sorting_scene"}, Board{"multiplication_quiz_scene"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace tt::test

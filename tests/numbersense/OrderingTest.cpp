// The ordering scene: the progression of directions and numbers, dragging tiles
// onto their places, and the completion.
#include <algorithm>
#include <set>

#include "narration/Words.h"
#include "numbersense/OrderingPatternFixture.h"
#include "scenes/SceneKit.h"

namespace tt::test {
namespace {

class Ordering : public OrderingPatternFixture {};

// One step of the progression: the direction expected after so many finished orderings, and the
// pool of its numbers with both ends included. {4, 20, true, 5, 9} says that the fifth ordering is
// ascending, with four numbers from 5 to 9.
struct ProgressionCase {
  int finished;  // sortPlayCount before the question
  int range;
  bool ascending;
  int low, high;  // where the four numbers come from
};

class OrderingProgression : public OrderingPatternFixture,
                            public ::testing::WithParamInterface<ProgressionCase> {};

TEST_P(OrderingProgression, DirectionTitleAndNumbers) {
  const ProgressionCase c = GetParam();
  // Set before the scene opens, because the step is chosen from it. The loads below complete no
  // ordering, and the test relies on the count staying put so that all twelve belong to one step.
  StaticArrays::sortPlayCount = c.finished;
  Open("sorting_scene", c.range);
  std::set<int> seen;
  // Twelve draws give 48 numbers, plenty for both ends of a pool of at most seven to turn up. The
  // seeds are fixed, so the outcome is the same at each run.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Load("sorting_scene", seed);
    ASSERT_TRUE(TilesReady());
    EXPECT_EQ(Title(), c.ascending ? "ARRANGE IN ASCENDING" : "ARRANGE IN DESCENDING");
    EXPECT_EQ(Cue(), c.ascending ? "order_cue_ascending" : "order_cue_descending");
    std::vector<int> n = TileNumbers();
    std::vector<int> order = n;
    std::sort(order.begin(), order.end());
    // n is in the order of the tile indices and not of the screen, so a descending question must
    // read like 5, 4, 2, 1 from Tile0 to Tile3.
    if (!c.ascending) std::reverse(order.begin(), order.end());
    EXPECT_EQ(n, order) << "Tile0 carries the first number of the order";
    // Two equal numbers would leave a child unable to tell which of two places a tile belongs to.
    EXPECT_EQ(std::set<int>(n.begin(), n.end()).size(), 4u);
    for (int v : n) {
      EXPECT_GE(v, c.low);
      EXPECT_LE(v, c.high);
      seen.insert(v);
    }
    // The row of the direction shows, the other stays hidden.
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(Picture(c.ascending, i)->activeSelf());
      EXPECT_FALSE(Picture(!c.ascending, i)->activeSelf());
    }
  }
  // With range 20 the pools are small enough to expect both ends. From 0 to 100, 48 numbers need
  // not hit either end, so there it is enough that one lies above 20.
  if (c.range == 20) {
    // The pool is used to its ends, not a narrower one.
    EXPECT_EQ(*seen.begin(), c.low);
    EXPECT_EQ(*seen.rbegin(), c.high);
  } else {
    EXPECT_GT(*seen.rbegin(), 20) << "numbers beyond 20 from the first question";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OrderingProgression,
    ::testing::Values(ProgressionCase{0, 20, true, 1, 5}, ProgressionCase{1, 20, true, 1, 5},
                      ProgressionCase{2, 20, false, 1, 5}, ProgressionCase{3, 20, false, 1, 5},
                      ProgressionCase{4, 20, true, 5, 9}, ProgressionCase{5, 20, true, 5, 9},
                      ProgressionCase{6, 20, false, 5, 9}, ProgressionCase{7, 20, false, 5, 9},
                      ProgressionCase{8, 20, true, 9, 15}, ProgressionCase{11, 20, false, 9, 15},
                      ProgressionCase{12, 20, true, 14, 19}, ProgressionCase{14, 20, true, 14, 19},
                      ProgressionCase{15, 20, false, 14, 19},
                      // With 100 the direction still follows the table, the numbers do not.
                      ProgressionCase{0, 100, true, 0, 100}, ProgressionCase{2, 100, false, 0, 100}),
    [](const auto& info) {
      // Both numbers go into the name because 0 and 2 finished orderings occur with either range,
      // and the names within a suite must differ.
      return "after" + std::to_string(info.param.finished) + "_range" + std::to_string(info.param.range);
    });

TEST_F(Ordering, FromSixteenOnTheDirectionIsDrawnAndTheNumbersSpanTheRange) {
  // The fixed steps end at 15 finished orderings; 16 is the first count at which the direction is
  // left to the draw.
  StaticArrays::sortPlayCount = 16;
  Open("sorting_scene", 20);
  std::set<std::string> titles;
  int above19 = 0;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    Load("sorting_scene", seed);
    ASSERT_TRUE(TilesReady());
    titles.insert(Title());
    std::vector<int> n = TileNumbers();
    const bool up = Title() == "ARRANGE IN ASCENDING";
    EXPECT_EQ(std::is_sorted(n.begin(), n.end()), up) << Title();
    for (int v : n) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 20);
      // Adds one for each 20 seen. The top of the range is easily lost to an exclusive upper
      // bound, so it is counted separately from the limits above.
      above19 += v == 20;
    }
  }
  // Sixteen draws have to bring both directions; a single title would mean that the direction is
  // still fixed.
  EXPECT_EQ(titles.size(), 2u);
  EXPECT_GT(above19, 0) << "20 itself is in the pool";
}

TEST_F(Ordering, OwnPlaceSnapsSaysTheNumberAndTheTileStaysPut) {
  Open("sorting_scene");
  ASSERT_TRUE(TilesReady());
  // The instruction has to end first, so that the number is the only clip logged after this point.
  RunUntil([] { return !activity::NarratorSpeaking(); }, 10);
  const size_t from = AudioLog::entries().size();
  const Vec3 place = Place(2)->position();
  const Vec3 rest = Picture(true, 2)->localScale;
  // Let go half a unit to the right and 0.4 above the centre, within reach but clearly off it. The
  // exact position checked below can then come only from the snap.
  DragTile(2, place + Vec3{0.5f, 0.4f, 0});
  float biggest = 0;
  // The condition never holds, so this runs the full 0.6 seconds and samples the scale on the way.
  // A pulse returns to its start, and looking only at the end would miss it.
  RunUntil(
      [&] {
        biggest = std::max(biggest, Picture(true, 2)->localScale.x);
        return false;
      },
      0.6);
  EXPECT_NEAR(Tile(2)->position().x, place.x, 0.01f);
  EXPECT_NEAR(Tile(2)->position().y, place.y, 0.01f);
  EXPECT_FALSE(Place(2)->activeSelf()) << "the place is taken";
  EXPECT_GT(biggest, rest.x * 1.1f) << "its picture pulses";
  EXPECT_EQ(ClipsSince(from), std::vector<std::string>{"number_" + std::to_string(TileNumber(2))});

  // A placed tile cannot be picked up again.
  DragTile(2, Home(0) + Vec3{0, 1, 0});
  RunFor(0.6);
  EXPECT_NEAR(Tile(2)->position().y, place.y, 0.01f);
}

TEST_F(Ordering, AnotherTilesPlaceSendsItHomeWithAHintElsewhereSilently) {
  Open("sorting_scene");
  ASSERT_TRUE(TilesReady());
  RunUntil([] { return !activity::NarratorSpeaking(); }, 10);
  const Vec3 home = Home(1);

  size_t from = AudioLog::entries().size();
  DragTile(1, Place(3)->position());
  float turned = 0;
  RunUntil(
      [&] {
        // The shake may swing either way, so the size of the turn is kept and not its sign.
        turned = std::max(turned, std::abs(Picture(true, 1)->rotation()));
        return false;
      },
      0.6);
  EXPECT_GT(turned, 1.f) << "its own picture shakes";
  EXPECT_LT(Picture(true, 3)->rotation(), 0.01f);
  EXPECT_LT(Vec3::Distance(Tile(1)->position(), home), 0.01f);
  std::vector<std::string> clips = ClipsSince(from);
  // Exactly two clips: the wrong sound, then the encouragement. No number may be said for a tile
  // that was refused.
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].rfind("wrong_", 0), 0u) << clips[0];
  EXPECT_EQ(clips[1].rfind("encourage_", 0), 0u) << clips[1];
  EXPECT_TRUE(Place(3)->activeSelf());

  // The encouragement has to finish before the log position is taken again, so that the second
  // drop is judged by its own sounds.
  RunUntil([] { return !activity::NarratorSpeaking(); }, 5);
  from = AudioLog::entries().size();
  // This spot is out of reach of the four places, so the tile goes home without a sound: missing a
  // place is not a wrong answer.
  DragTile(1, {0, 1.8f, 0});
  RunFor(0.6);
  EXPECT_LT(Vec3::Distance(Tile(1)->position(), home), 0.01f);
  EXPECT_TRUE(ClipsSince(from).empty());
}

// A place counts when its box comes within 1 of the tile; of two, the nearer.
TEST_F(Ordering, ThePlaceFoundIsTheNearerWithinReach) {
  // What a drop should lead to. With snaps the tile takes its own place, with hint it was nearest
  // to another's, and with neither it goes home silently because no place was in reach.
  struct Drop {
    float dx;  // from the tile's own place towards the next place on the right
    bool snaps, hint;
  };
  // At 1.2 to the right its own place is still the nearer; at 1.6 the neighbour is, so the
  // midpoint between them lies somewhere in that span. On the left there is no neighbour and only
  // reach decides: 1.7 is within it and 1.8 beyond, which puts the edge of the box between 0.7 and
  // 0.8 from its centre.
  const Drop drops[] = {
      {1.2f, true, false}, {1.6f, false, true}, {-1.7f, true, false}, {-1.8f, false, false}};
  for (const Drop& d : drops) {
    SCOPED_TRACE("dx " + std::to_string(d.dx));
    // Opened afresh for each drop, as a tile that snapped could not be dragged a second time.
    Open("sorting_scene");
    ASSERT_TRUE(TilesReady());
    RunUntil([] { return !activity::NarratorSpeaking(); }, 10);
    const size_t from = AudioLog::entries().size();
    // Tile0's place is the left-most: nothing lies further left.
    DragTile(0, Place(0)->position() + Vec3{d.dx, 0, 0});
    RunFor(0.6);
    EXPECT_EQ(Placed(0), d.snaps);
    EXPECT_EQ(Has(ClipsSince(from), "encourage_"), d.hint);
  }
}

TEST_F(Ordering, ATileCaughtOnItsWayHomeFollowsTheFinger) {
  Open("sorting_scene");
  ASSERT_TRUE(TilesReady());
  DragTile(3, {0, 1.8f, 0});
  // Four steps are few enough to leave the tile under way, which the distance check below
  // confirms. A tile already home would make this an ordinary drag.
  Step(4);
  // Half-way home: pressed where it is now, dragged onto its place.
  Vec3 now = Tile(3)->position();
  ASSERT_GT(Vec3::Distance(now, Home(3)), 0.2f);
  // Pressed and moved by hand and not through Drag, so that the tile's position can be read while
  // the finger is still down.
  PressScreen(ToScreen(now));
  const Vec3 place = Place(3)->position();
  for (int k = 1; k <= 10; ++k) {
    MoveScreen(ToScreen(Vec3::Lerp(now, place, k / 10.f)));
  }
  // The tile's own z is put into the target, so the distance measures x and y only.
  EXPECT_LT(Vec3::Distance(Tile(3)->position(), {place.x, place.y, Tile(3)->position().z}), 0.05f);
  ReleaseScreen(ToScreen(place));
  RunFor(0.4);
  EXPECT_TRUE(Placed(3));
}

TEST_F(Ordering, CompletionOnlyAfterTheFourthTile) {
  Open("sorting_scene");
  ASSERT_TRUE(TilesReady());
  // Placed out of order on purpose: tiles may be set down in any sequence, and what counts is that
  // all four are in. Tile 1 is the one held back.
  for (int i : {3, 0, 2}) DragTile(i, Place(i)->position());
  // Taken after the third drop, so the first clip from here on is the number of the fourth tile
  // and the second is the music.
  const size_t from = AudioLog::entries().size();
  RunFor(3);
  EXPECT_FALSE(Has(ClipsSince(from), "ascending_music"));
  EXPECT_EQ(StaticArrays::sortPlayCount, 0);
  EXPECT_EQ(StaticArrays::gameNo, 1);

  DragTile(1, Place(1)->position());
  ASSERT_TRUE(RunUntil([] { return StaticArrays::gameNo == 2; }, 10)) << "no next question";
  std::vector<std::string> clips = ClipsSince(from);
  std::vector<std::string> kinds;
  for (const std::string& c : clips) {
    // The next question may already be bringing out its tiles when gameNo changes, and insta_
    // clips accompany that. They are left out so that only the sounds of the completion are
    // compared.
    if (c.rfind("dialog_", 0) == 0 || c.rfind("insta_", 0) == 0) continue;
    // Cuts at the last underscore to drop the variant: "number_7" becomes "number" and
    // "ascending_music" becomes "ascending".
    kinds.push_back(c.substr(0, c.find_last_of('_')));
  }
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(kinds[0], "number") << "the last tile's number";
  EXPECT_EQ(clips[1], "ascending_music");
  EXPECT_EQ(kinds[2], "appreciate");
  EXPECT_EQ(StaticArrays::sortPlayCount, 1);
  EXPECT_EQ(SceneManager::activeSceneName(), "sorting_scene");
}

TEST_F(Ordering, TheCompletionPulsesEachPictureAndTileInTurnAndMovesTheTilesDown) {
  StaticArrays::sortPlayCount = 2;  // descending
  Open("sorting_scene");
  ASSERT_TRUE(TilesReady());
  for (int i = 0; i < 4; ++i) DragTile(i, Place(i)->position());
  RunUntil([] { return !activity::NarratorSpeaking(); }, 5);
  // Holds the moment at which each tile was first seen larger than 1.1; -1 means not yet. Only the
  // differences are compared, so it does not matter how long the completion takes to begin.
  std::vector<double> grew(4, -1);
  const double start = Time::time();
  ASSERT_TRUE(RunUntil(
      [&] {
        for (int i = 0; i < 4; ++i) {
          if (grew[i] < 0 && Tile(i)->localScale.x > 1.1f) grew[i] = Time::time() - start;
        }
        // Tile 3 pulses last, so once it has grown the other three times should be known as well.
        return grew[3] >= 0;
      },
      5));
  // Each tile follows the one before it by a fifth of a second, with 0.05 allowed for the frame in
  // which the growth is noticed.
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(grew[i] - grew[i - 1], 0.2, 0.05) << "tile " << i;
  RunFor(1.0);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Tile(i)->position().y, Place(i)->position().y - 1.5f, 0.05f);
}

// What to do in plain words first, the title's word only after them.
TEST_F(Ordering, TheInstructionIsReadOnceTheTilesAreOutAndTheButtonReadsTheQuestion) {
  for (int finished : {0, 2}) {
    SCOPED_TRACE(finished);
    StaticArrays::sortPlayCount = finished;
    const std::string clip = finished == 0 ? "ascending_question" : "descending_question";
    const std::string words = Words::Table()["spoken"][clip].get<std::string>();
    EXPECT_EQ(words.rfind(finished == 0 ? "Put the numbers from the smallest to the biggest."
                                        : "Put the numbers from the biggest to the smallest.",
                          0),
              0u)
        << words;
    EXPECT_GT(words.find(finished == 0 ? "ascending" : "descending"), words.find('.')) << words;
    // Cleared before the scene opens, so that the list begins with the first clip of the opening.
    ClearAudio();
    Open("sorting_scene");
    ASSERT_TRUE(RunUntil([&] { return Has(ClipsPlayed(), clip); }, 10));
    std::vector<std::string> clips = ClipsPlayed();
    // Five insta_ clips come first and the question is the sixth, so nothing else may sound while
    // the tiles are coming out.
    ASSERT_EQ(clips.size(), 6u) << ::testing::PrintToString(clips);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(clips[static_cast<size_t>(k)].rfind("insta_", 0), 0u);
    EXPECT_EQ(clips[5], clip);

    RunUntil([] { return !activity::NarratorSpeaking(); }, 10);
    ClearAudio();
    // The numbers as the tiles stand from the left, then the direction.
    std::vector<int> order{0, 1, 2, 3};
    // A tile's index gives its rank in the answer and not where it stands. If the homes from the
    // left belong to tiles 2, 0, 3 and 1, the numbers must be read in that sequence.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return Home(a).x < Home(b).x; });
    std::vector<std::string> line;
    for (int i : order) line.push_back("number_" + std::to_string(TileNumber(i)));
    line.push_back(clip);
    ASSERT_TRUE(TapObject("Canvas/SpeakerButton"));
    // The second press comes while the first is being read. Its own result is not checked; the
    // words said in the end must still be a single reading.
    TapObject("Canvas/SpeakerButton");
    ASSERT_TRUE(RunUntil([] { return !activity::NarratorSpeaking(); }, 10));
    EXPECT_EQ(WordsSaid(), line) << "presses while it is read do not begin it again";
  }
}

// The order's picture stands clear of the corner buttons and of every picture of
// both rows, inside the 4:3 area.
TEST_F(Ordering, TheOrdersPictureSitsClearOfEverything) {
  // Two rectangles are apart when one axis separates them, and touching edges count as apart.
  auto apart = [](const Rect& a, const Rect& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
  };
  for (int finished : {0, 2}) {
    const bool ascending = finished == 0;
    SCOPED_TRACE(ascending ? "ascending" : "descending");
    StaticArrays::sortPlayCount = finished;
    Open("sorting_scene");
    ASSERT_TRUE(TilesReady());
    const Rect cue = Find("Canvas/OrderCue")->GetComponent<UIImage>()->rect();
    EXPECT_LE(cue.x + cue.w, kit::kHalfWidth43);
    EXPECT_GE(cue.w, 1.0f) << "big enough to read";
    for (const char* button : {"Canvas/HomeButton", "Canvas/SpeakerButton"}) {
      EXPECT_TRUE(apart(cue, Find(button)->GetComponent<UIImage>()->rect())) << button;
    }
    for (int i = 0; i < 4; ++i) {
      SceneObject* p = Picture(ascending, i);
      EXPECT_TRUE(apart(cue, p->GetComponent<SpriteRenderer>()->bounds())) << p->name;
    }
  }
}

TEST_F(Ordering, TheLastTilePlacedEndsTheInstruction) {
  Open("sorting_scene");
  ASSERT_TRUE(TilesReady());
  // The instruction must have begun before the tiles are placed, or there would be nothing for the
  // last one to cut short.
  ASSERT_TRUE(RunUntil([&] { return Has(ClipsPlayed(), "ascending_question"); }, 2));
  for (int i = 0; i < 3; ++i) DragTile(i, Place(i)->position());
  const size_t from = AudioLog::entries().size();
  DragTile(3, Place(3)->position());
  const double placed = Time::time();
  ASSERT_TRUE(RunUntil([&] { return Has(ClipsSince(from), "ascending_music"); }, 6));
  EXPECT_LT(Time::time() - placed, 2.0) << "the music waits for the number, not for the instruction";
  std::vector<std::string> clips = ClipsSince(from);
  EXPECT_EQ(clips[0], "number_" + std::to_string(TileNumber(3))) << "the last number is heard";
}

// A whole set from the menu card: five orderings, the reward, play again, and the
// progression going on across the sets.
TEST_F(Ordering, WholeSetFromTheCardToPlayAgain) {
  Preferences::SetInt("privacy", 1);
  Preferences::SetInt(StaticArrays::RANGE, 20);
  StartGame();
  ASSERT_TRUE(TapObject("Canvas/OrderingCard"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "sorting_scene"; }, 1));
  // Indexed by the orderings finished so far, which is q - 1 on a fresh start: two ascending, two
  // descending, then ascending again.
  const bool ascending[] = {true, true, false, false, true, true};
  for (int q = 1; q <= 5; ++q) {
    SCOPED_TRACE("question " + std::to_string(q));
    Step();
    ASSERT_TRUE(TilesReady());
    EXPECT_EQ(StaticArrays::gameNo, q);
    EXPECT_EQ(Title(), ascending[q - 1] ? "ARRANGE IN ASCENDING" : "ARRANGE IN DESCENDING");
    if (q == 1) {
      // A wrong drop first: the tile must stay free, and the question must still be completed with
      // it afterwards.
      DragTile(0, Place(1)->position());
      RunFor(0.6);
      EXPECT_FALSE(Placed(0));
    }
    for (int i = 0; i < 4; ++i) DragTile(i, Place(i)->position());
    if (q < 5) {
      ASSERT_TRUE(RunUntil([&] { return StaticArrays::gameNo == q + 1; }, 12));
    }
  }
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "winscene"; }, 12));
  // The count rises once for each completed ordering; the refused drop in the first question adds
  // nothing.
  EXPECT_EQ(StaticArrays::sortPlayCount, 5);
  ASSERT_TRUE(RunUntil([&] { return FindObject("Canvas/PlayAgainButton") != nullptr; }, 15));
  RunFor(1.1);
  ASSERT_TRUE(TapObject("Canvas/PlayAgainButton"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "sorting_scene"; }, 1));
  Step();
  // gameNo starts over with the new set while sortPlayCount keeps its 5, and that is what carries
  // the progression from one set to the next.
  EXPECT_EQ(StaticArrays::gameNo, 1);
  ASSERT_TRUE(TilesReady());
  // The sixth ordering since the start: ascending, from 5 to 9.
  EXPECT_EQ(Title(), "ARRANGE IN ASCENDING");
  for (int v : TileNumbers()) {
    EXPECT_GE(v, 5);
    EXPECT_LE(v, 9);
  }
}

}  // namespace
}  // namespace tt::test

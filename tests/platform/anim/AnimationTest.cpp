// Named clips: sampled from authored curves, played, looped and queued.
#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Animation;

// "Pulse" loops a uniform scale 1 -> 1.5 -> 1 each second; "Vanish" raises the child Ring by 2 and
// shrinks the object to nothing over half a second; "Blink" is a tenth of a second long.
const char* Fixture = R"({"objects": [
  {"name": "Effect", "components": [{"type": "Animation", "clips": [
    {"name": "Pulse", "loop": true, "tracks": [{"property": "scale", "all": [[0, 1], [0.5, 1.5], [1, 1]]}]},
    {"name": "Vanish", "tracks": [
      {"path": "Ring", "property": "position", "y": [[0, 0], [0.5, 2]]},
      {"property": "scale", "all": [[0, 1], [0.5, 0]]}]},
    {"name": "Blink", "length": 0.1, "tracks": [{"property": "rotation", "y": [[0, 0], [0.1, 90]]}]}]}],
   "children": [{"name": "Ring", "position": [1, 0, 0]}]}]})";

// Each test gets its own fixture object, so the scene is loaded anew and no clip state carries
// over between tests.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Load(Fixture);
    effect = game.scene().Find("Effect");
    ring = game.scene().Find("Effect/Ring");
    // A fatal failure in SetUp keeps the test body from running, so the tests use these pointers
    // without checking them.
    ASSERT_TRUE(effect && ring);
    animation = effect->GetComponent<Animation>();
    ASSERT_NE(animation, nullptr);
  }
  void Run(float seconds) { game.RunFor(seconds); }

  test::TestGame game;
  // These three point into the scene that game holds; the fixture doesn't own them.
  engine::SceneObject* effect = nullptr;
  engine::SceneObject* ring = nullptr;
  Animation* animation = nullptr;
};

TEST_F(AnimationTest, ClipPlaysAndEndsOnItsLastPose) {
  EXPECT_FALSE(animation->IsPlaying());
  ASSERT_TRUE(animation->Play("Vanish"));
  // The first step samples the clip at time 0, so from here on clip time equals the seconds passed
  // to Run.
  game.Step();
  EXPECT_TRUE(animation->IsPlaying("Vanish"));
  EXPECT_FLOAT_EQ(ring->transform.localPosition.y, 0) << "sampled at its start first";
  Run(0.25f);
  // The expected height comes from the clip's own curve, so the check holds however the curve
  // eases between its keys.
  EXPECT_NEAR(ring->transform.localPosition.y, animation->GetClip("Vanish")->tracks[0].y.Evaluate(0.25f), 1e-4f);
  EXPECT_FLOAT_EQ(ring->transform.localPosition.x, 1) << "an axis without a curve keeps its value";
  // Now 0.55 s in, past the last keys at 0.5 s, so the final values 2 and 0 must stay applied
  // after the clip ends.
  Run(0.3f);
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_FLOAT_EQ(ring->transform.localPosition.y, 2);
  EXPECT_FLOAT_EQ(effect->transform.localScale.x, 0);
}

TEST_F(AnimationTest, LoopKeepsPulsingUntilStopped) {
  animation->Play("Pulse");
  game.Step();
  Run(0.25f);
  float first = effect->transform.localScale.x;
  EXPECT_GT(first, 1.05f);
  Run(1.0f);
  EXPECT_NEAR(effect->transform.localScale.x, first, 1e-3f) << "one period later the pose repeats";
  Run(5);
  EXPECT_TRUE(animation->IsPlaying("Pulse"));
  animation->Stop();
  float held = effect->transform.localScale.x;
  Run(0.2f);
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_FLOAT_EQ(effect->transform.localScale.x, held);
}

TEST_F(AnimationTest, QueuedClipsWaitForWhatPlaysBeforeThem) {
  struct Case {
    const char* what;
    const char* first;  // played before queuing, or nullptr
    float after;        // seconds to run after queuing
    const char* expectPlaying;
  } cases[] = {
      {"nothing plays: starts at once", nullptr, 0, "Vanish"},
      {"behind a short clip: waits for it", "Blink", 0.05f, "Blink"},
      {"behind a short clip: then starts", "Blink", 0.2f, "Vanish"},
      {"behind a loop: waits for good", "Pulse", 3, "Pulse"},
  };
  // The cases share one component, so each begins with Stop. In the third, Blink ends after 0.1 s
  // of the 0.2 s and Vanish, 0.5 s long, is still running when checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    animation->Stop();
    if (c.first) {
      animation->Play(c.first);
      game.Step();
    }
    ASSERT_TRUE(animation->PlayQueued("Vanish"));
    Run(c.after);
    EXPECT_TRUE(animation->IsPlaying(c.expectPlaying));
  }
  // Play drops the queue: once the replacement ends nothing follows.
  animation->Play("Blink");
  // The last case left Vanish queued behind the loop, so a count of 0 shows that Play emptied the
  // queue.
  EXPECT_EQ(animation->queuedCount(), 0u);
  // 0.3 s outlasts Blink's 0.1 s but not Blink plus Vanish at 0.6 s, so a surviving queue entry
  // would still be playing.
  Run(0.3f);
  EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationTest, UnknownClipChangesNothing) {
  animation->Play("Pulse");
  // The failed lookup must leave the running loop alone, not stop it first.
  EXPECT_FALSE(animation->Play("Missing"));
  EXPECT_FALSE(animation->PlayQueued("Missing"));
  EXPECT_TRUE(animation->IsPlaying("Pulse"));
  EXPECT_EQ(animation->queuedCount(), 0u);
}

TEST_F(AnimationTest, ClipsRunOnScaledGameTime) {
  engine::Time::SetTimeScale(0.5f);
  animation->Play("Vanish");
  game.Step();
  Run(0.6f);
  EXPECT_TRUE(animation->IsPlaying("Vanish")) << "half speed: 0.3 s of clip time so far";
  // 1.1 s at half speed is 0.55 s of clip time, past the 0.5 s end.
  Run(0.5f);
  EXPECT_FALSE(animation->IsPlaying());
  // The scale is set through a static call, not on this test's game, so it is put back by hand;
  // the EXPECT checks above don't return early on failure.
  engine::Time::SetTimeScale(1);
}

}  // namespace

/*
 * Checks the base control, first alone and then inside a layer. The standalone tests cover the
 * mouse speed ratio, the long press, the frame and value clipping, with a test clock where time
 * matters. The fixture places a control in a layer of a fake window and lets control, layer and
 * listener share one log, so tests can compare the order of calls as well as their effect. Its
 * tests follow drawing, coordinate conversion, focus, capture and cursor through that chain.
 */
#include "hfc/CHfcControl.h"

#include <gtest/gtest.h>

#include "platform/HfcTime.h"
#include "tests/hfc/HfcFakes.h"
#include "tests/support/TestEnvironment.h"

namespace {

using hfctest::FakeWindow;
using hfctest::Log;
using hfctest::RecordingControl;
using hfctest::RecordingLayer;
using hfctest::RecordingListener;
using hfctest::ScopedHubs;

// Opens the stored time of the last ratio call to the tests, which can then put it in the future.
class TimedControl : public CHfcControl {
 public:
  void SetLastRatioTime(uint32_t ms) { m_uLastRatioTime = ms; }
};

TEST(CHfcControl, MouseDeltaRatioFollowsTheTimeBetweenCalls) {
  vesk::test::TestEnvironment env;
  struct Case {
    uint64_t gapMs;
    float ratio;
  };
  // Gaps up to 100 ms give full speed. Beyond that the ratio is 50 / gap, so it drops at once to
  // about 0.495 at 101 ms, and it stops falling at 50 / 1600 = 0.03125.
  const Case cases[] = {
      {0, 1.0f},      {100, 1.0f},     {101, 50.0f / 101.0f}, {200, 0.25f},
      {1600, 50.0f / 1600.0f},         {5000, 0.03125f},
  };
  for (const Case& c : cases) {
    TimedControl control;
    // Called for its side effect: it stores the current time, from which the gap is measured.
    control.GetMouseDeltaRatio();
    env.clock().AdvanceMs(c.gapMs);
    EXPECT_FLOAT_EQ(control.GetMouseDeltaRatio(), c.ratio) << c.gapMs;
  }
  // A clock that wrapped (now below the stored time) gives full speed.
  TimedControl wrapped;
  // The stored time lies 5000 ms ahead of the clock; an unsigned difference would look like a huge
  // gap and give the slowest ratio.
  wrapped.SetLastRatioTime(HfcGetSystemTimeMs() + 5000);
  EXPECT_FLOAT_EQ(wrapped.GetMouseDeltaRatio(), 1.0f);
}

TEST(CHfcControl, MouseDeltaIsFineWithShiftAndScaledOtherwise) {
  vesk::test::TestEnvironment env;
  TimedControl control;
  control.GetMouseDeltaRatio();
  env.clock().AdvanceMs(5000);
  // With the Shift bit the result does not follow the gap: after 5000 ms the ratio would have made
  // 0.3125 out of 10.
  EXPECT_FLOAT_EQ(control.GetMouseDelta(10, 1), 1.0f);
  env.clock().AdvanceMs(200);
  // The gap is 200 ms and not 5200, so the Shift call above must have renewed the stored time too.
  EXPECT_FLOAT_EQ(control.GetMouseDelta(8, 2), 2.0f);  // 8 x 50/200
  EXPECT_FLOAT_EQ(control.GetMouseDelta(8, 0), 8.0f);  // no time passed: full speed
}

TEST(CHfcControl, LongPressFiresOnceAtHalfASecond) {
  Log log;
  RecordingListener listener(&log);
  CHfcControl control;
  control.SetListener(&listener);
  control.UpdateMouseDownCounter(300);
  EXPECT_TRUE(log.empty());
  // The total goes from 300 to 600 and crosses 500, which fires the listener.
  control.UpdateMouseDownCounter(300);
  control.UpdateMouseDownCounter(300);
  EXPECT_EQ(log, (Log{"long press"}));
  // The third call added nothing: once the press has fired, the time stays at 600 and does not
  // reach 900.
  EXPECT_EQ(control.GetPressTime(), 600);
}

TEST(CHfcControl, CreateSetsTheFrameAndRefusesANegativeSize) {
  CHfcControl control;
  EXPECT_FALSE(control.Create(0, 0, -1, 5, 1));
  EXPECT_FALSE(control.IsCreated());
  // A 0 x 0 control is a hidden stand-in some pages use.
  EXPECT_TRUE(control.Create(0, 1500, 0, 0, 7));
  // Create may be called again on the same control; the new frame replaces the old one. Right and
  // bottom are position plus size: 5 + 20 and 6 + 10.
  EXPECT_TRUE(control.Create(5, 6, 20, 10, 7));
  EXPECT_EQ(control.GetFrame().right, 25);
  EXPECT_EQ(control.GetFrame().bottom, 16);
  EXPECT_EQ(control.GetId(), 7);
  EXPECT_TRUE(control.IsDirty());
  // A new control starts hidden and disabled; its owner has to show and enable it.
  EXPECT_FALSE(control.IsVisible());
  EXPECT_FALSE(control.IsEnabled());
  // Without a layer a move changes the frame but reports false.
  EXPECT_FALSE(control.Move(1, 2, true));
  EXPECT_EQ(control.GetFrame().left, 1);
  // A move keeps the size: 1 + 20.
  EXPECT_EQ(control.GetFrame().right, 21);
}

TEST(CHfcControl, ValuesAreStoredAsGivenAndClippedOnRequest) {
  CHfcControl control;
  control.SetMinIntValue(-5, true);
  control.SetMaxIntValue(5, true);
  control.SetIntValue(99, true);  // the base stores without clamping
  EXPECT_EQ(control.GetIntValue(), 99);
  EXPECT_EQ(control.ClipIntValueRange(99), 5);
  EXPECT_EQ(control.ClipIntValueRange(-9), -5);
  // The float range is 0 to 1 without having been set, and the integer limits above do not affect
  // it.
  EXPECT_FLOAT_EQ(control.ClipFloatValueRange(1.5f), 1.0f);
  EXPECT_FLOAT_EQ(control.ClipFloatValueRange(-0.5f), 0.0f);
}

// A control in a layer in a window. Members are built in this order and destroyed in reverse, so
// the environment and hubs outlive the window, layer and control, and the log outlives the objects
// that hold its address.
struct InLayer : testing::Test {
  vesk::test::TestEnvironment env;
  ScopedHubs hubs;
  Log log;
  FakeWindow window;
  RecordingLayer layer{&log};
  RecordingControl control{"c", &log};
  RecordingListener listener{&log};

  void SetUp() override {
    ASSERT_TRUE(layer.Create(30, 40, 200, 100, &window));
    // Relative to the layer at (30, 40), so in the window the control covers 40 to 70 across and
    // 60 to 75 down.
    control.Place(10, 20, 30, 15);
    control.SetListener(&listener);
    layer.AddControl(&control, false);
    // Forgets whatever setting up has drawn, so tests can count from zero.
    window.drawn.clear();
  }
};

TEST_F(InLayer, UpdateDrawsWhenDirtyAndCopiesTheAreaInWindowCoordinates) {
  control.Update(false, true);
  control.Update(false, true);  // clean now: nothing
  ASSERT_EQ(window.drawn.size(), 1u);
  EXPECT_EQ(window.drawn[0].rect.left, 40);
  EXPECT_EQ(window.drawn[0].rect.top, 60);
  EXPECT_EQ(window.drawn[0].rect.right, 70);
  EXPECT_EQ(window.drawn[0].rect.bottom, 75);
  EXPECT_TRUE(window.drawn[0].now);
  // A negative margin is stored as 0, so the frame stays the area.
  control.SetFocusMergin(-3);
  EXPECT_EQ(control.GetFocusMergin(), 0);
  // A true first argument draws even though the control is clean; the second argument arrives at
  // the window as now.
  control.Update(true, false);
  EXPECT_EQ(window.drawn[1].rect.left, 40);
  EXPECT_FALSE(window.drawn[1].now);
  control.SetFocusMergin(2);
  control.Update(true, false);
  // The margin widens the area on both sides: 40 - 2 on the left and 75 + 2 at the bottom.
  EXPECT_EQ(window.drawn[2].rect.left, 38);
  EXPECT_EQ(window.drawn[2].rect.bottom, 77);
  // Hidden after being shown: erased once.
  control.Hide(false);
  // The first update after hiding erases the control, the second finds nothing left to do.
  control.Update(false, false);
  control.Update(false, false);
  EXPECT_EQ(log, (Log{"c draw", "c draw", "c draw", "c erase"}));
}

TEST_F(InLayer, GlobalPointsBecomeControlPointsAndBack) {
  // Window origin, layer offset, control offset, then the point (4, 5) inside the control.
  tagHfcPoint p{os::HeadlessWindow::kDefaultOriginX + 30 + 10 + 4,
                os::HeadlessWindow::kDefaultOriginY + 40 + 20 + 5};
  control.GlobalToLocal(&p);
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.y, 5);
  control.LocalToGlobal(&p);
  EXPECT_EQ(p.x, os::HeadlessWindow::kDefaultOriginX + 44);
  // The top left corner counts as inside, while the right edge checked next, 40 + 30 = 70, is
  // already outside.
  EXPECT_TRUE(control.OnHfcKeyIsPointInside(nullptr, os::HeadlessWindow::kDefaultOriginX + 40,
                                            os::HeadlessWindow::kDefaultOriginY + 60));
  EXPECT_FALSE(control.OnHfcKeyIsPointInside(nullptr, os::HeadlessWindow::kDefaultOriginX + 70,
                                             os::HeadlessWindow::kDefaultOriginY + 60));
  // Disabled controls ignore the global press forms; moves still count.
  control.Disable(false);
  EXPECT_FALSE(control.OnHfcMouseLButtonDownGlobal(nullptr, 0, 0, 0));
  control.OnHfcMouseMoveGlobal(nullptr, os::HeadlessWindow::kDefaultOriginX + 41,
                               os::HeadlessWindow::kDefaultOriginY + 61, 0);
  // The move arrives in control coordinates: 41 - 40 and 61 - 60.
  EXPECT_EQ(log, (Log{"c move 1,1"}));
}

TEST_F(InLayer, KeyFocusMovesBetweenControlsAndKeysReachTheListenerFirst) {
  RecordingControl other{"o", &log};
  other.Place(100, 20, 10, 10);
  other.SetListener(&listener);
  layer.AddControl(&other, false);
  control.SetFocus(3);
  // Runs work waiting in the event loop before the focus is checked.
  env.loop().RunPending();
  EXPECT_TRUE(control.IsFocused());
  EXPECT_EQ(control.GetFocusIndex(), 3);
  CHfcKeyFocus* focus = window.GetKeyFocus();
  os::KeyEvent key;
  key.chr = 'x';
  key.mods = 1;  // Shift: a typed character (with Command it would be a shortcut)
  focus->OnPlatformKey(key);
  // Taking the focus for another control makes the first one lose it, and its index returns to -1.
  // The log below has the loss before the gain.
  other.SetFocus(0);
  EXPECT_FALSE(control.IsFocused());
  EXPECT_EQ(control.GetFocusIndex(), -1);
  other.SetFocus(-1);  // the same as ReleaseFocus
  EXPECT_FALSE(other.IsFocused());
  EXPECT_EQ(log, (Log{"listener set focus", "listener down 120 0 1", "listener char 120",
                      "listener lost focus", "listener set focus", "listener lost focus"}));
}

TEST_F(InLayer, DestroyReleasesFocusCaptureAndLayer) {
  control.SetFocus(0);
  ASSERT_TRUE(control.SetKeyFocus());
  // Asking again while already holding the key focus reports false.
  EXPECT_FALSE(control.SetKeyFocus());
  // The cast converts to the listener base, the type under which the key hub stores its focus.
  EXPECT_EQ(CHfcKey::sm_pInstance->GetFocus(), static_cast<CHfcKeyListener*>(&control));
  ASSERT_TRUE(control.SetMouseCapture());
  // Must undo the three holds taken above and leave the layer, or hubs, window and layer would
  // keep pointers to a destroyed control.
  control.Destroy();
  EXPECT_EQ(CHfcMouse::sm_pInstance->GetCapture(), nullptr);
  // The control is told about the lost capture exactly once.
  EXPECT_EQ(control.lostCaptures, 1);
  EXPECT_EQ(CHfcKey::sm_pInstance->GetFocus(), nullptr);
  EXPECT_EQ(window.GetKeyFocus()->GetFocusedListener(), nullptr);
  EXPECT_TRUE(layer.GetControls().empty());
  // Fails because there is no longer a layer, as for a control that was never added to one.
  EXPECT_FALSE(control.Move(0, 0, true));
}

TEST_F(InLayer, PressCursorIsSetOnlyForAnId) {
  // No press cursor id has been set yet, so the call must leave the arrow in place.
  control.SetMouseCursorForMouseDown();
  EXPECT_EQ(window.platform()->Cursor(), os::CursorId::kArrow);
  control.SetPressCursorId(static_cast<int>(os::CursorId::kClosedHand));
  control.SetMouseCursorForMouseDown();
  EXPECT_EQ(window.platform()->Cursor(), os::CursorId::kClosedHand);
  CHfcMouse::SetCursorById(0);
}

}  // namespace

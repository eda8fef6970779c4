/*
 * Drives ModePanel through start, ticks, clicks and closing, with a fake host and a fake desktop
 * in place of the real ones. Both fakes write into one journal, so a test compares the exact
 * sequence of calls across the two, including calls that must not happen. Most expectations follow
 * one rule: after a failed call the panel binds again, going on if that works and ending if it
 * does not. Once ended, the panel keeps its end value and leaves the host alone.
 */
#include "panel/mode_panel.h"

#include <gtest/gtest.h>

#include "tests/panel/fake_panel_world.h"

namespace velmora::panel {
namespace {

using testing::FakeDesktop;
using testing::FakeHost;
using testing::Journal;

class ModePanelTest : public ::testing::Test {
 protected:
  // Starts a panel with a running host and forgets the start's journal.
  void StartRunning() {
    ASSERT_EQ(panel.Start(), PanelEnd::kRunning);
    journal.clear();
  }

  // The order matters: both fakes keep a reference to the journal, and the panel is built from the
  // two fakes.
  Journal journal;
  FakeHost host{journal};
  FakeDesktop desktop{journal};
  ModePanel panel{host, desktop};
};

TEST_F(ModePanelTest, StartWithTheHostSetsBpsk63AndHandsTheFocusBack) {
  EXPECT_EQ(panel.Start(), PanelEnd::kRunning);
  // BPSK63 is set in two steps, the BPSK31 mode first and then the baud rate. The focus goes back
  // to the host only after both macros.
  EXPECT_EQ(journal, (Journal{"bind", "lock", "find host window", "on top", "ExecuteMacros <MODE:BPSK31>",
                              "ExecuteMacros <BAUDRATE:63>", "focus host"}));
  EXPECT_TRUE(host.bound());
}

TEST_F(ModePanelTest, StartWithoutTheHostTellsTheOperatorOnceAndSendsNothing) {
  host.running = false;
  EXPECT_EQ(panel.Start(), PanelEnd::kHostNotRunning);
  // The marker is not taken, so a panel started once the host runs comes up.
  EXPECT_EQ(journal, (Journal{"bind failed", "message MixW2 is not loaded"}));
  journal.clear();
  // Later events return the stored end without a new bind, so the message is not repeated.
  EXPECT_EQ(panel.Tick(), PanelEnd::kHostNotRunning);
  EXPECT_EQ(panel.Click(ModeButton::kCw), PanelEnd::kHostNotRunning);
  EXPECT_EQ(journal, Journal{});
}

TEST_F(ModePanelTest, SecondCopyEndsSilentlyWithoutSendingAnything) {
  desktop.anotherCopyRuns = true;
  EXPECT_EQ(panel.Start(), PanelEnd::kAnotherCopy);
  // The host is bound before the lock is tried, so a refused copy has to give that binding back.
  EXPECT_EQ(journal, (Journal{"bind", "lock refused", "release"}));
  EXPECT_FALSE(host.bound());
}

TEST_F(ModePanelTest, StartGoesOnWhenTheHostRefusesAStartMacro) {
  host.refused = {"ExecuteMacros <MODE:BPSK31>"};
  EXPECT_EQ(panel.Start(), PanelEnd::kRunning);
  // The bind after the failed macro tells a refusal from a vanished host. It succeeds here, so the
  // panel goes on with the next macro and does not repeat the refused one.
  EXPECT_EQ(journal, (Journal{"bind", "lock", "find host window", "on top", "ExecuteMacros <MODE:BPSK31> failed",
                              "bind", "ExecuteMacros <BAUDRATE:63>", "focus host"}));
}

TEST_F(ModePanelTest, HostEndingDuringStartEndsThePanelBeforeItIsShown) {
  // The fake runs this hook before it works out the call's result, so the very call during which
  // the host ends is already journaled as failed.
  host.duringCall = [this](const std::string& call) {
    if (call == "ExecuteMacros <MODE:BPSK31>") host.running = false;
  };
  EXPECT_EQ(panel.Start(), PanelEnd::kHostGone);
  // The second bind fails, so the baud rate, the focus change and any message to the operator are
  // all left out.
  EXPECT_EQ(journal, (Journal{"bind", "lock", "find host window", "on top", "ExecuteMacros <MODE:BPSK31> failed",
                              "bind failed"}));
}

TEST_F(ModePanelTest, EachButtonSendsItsMacrosThenHandsTheFocusBack) {
  // The three PSK buttons read the mode first, CW and SSB do not. PSK31 sends no baud rate of its
  // own.
  const std::pair<ModeButton, Journal> cases[] = {
      {ModeButton::kCw, {"ExecuteMacros <MODE:CW>", "focus host"}},
      {ModeButton::kSsb, {"ExecuteMacros <MODE:SSB>", "focus host"}},
      {ModeButton::kPsk31, {"Mode", "ExecuteMacros <MODE:BPSK31>", "focus host"}},
      {ModeButton::kPsk63, {"Mode", "ExecuteMacros <MODE:BPSK31>", "ExecuteMacros <BAUDRATE:63>", "focus host"}},
      {ModeButton::kPsk125, {"Mode", "ExecuteMacros <MODE:BPSK31>", "ExecuteMacros <BAUDRATE:125>", "focus host"}},
  };
  StartRunning();
  for (const auto& [button, expected] : cases) {
    journal.clear();
    EXPECT_EQ(panel.Click(button), PanelEnd::kRunning);
    EXPECT_EQ(journal, expected) << "button " << static_cast<int>(button);
  }
}

TEST_F(ModePanelTest, Psk31AfterPsk63SendsTheModeMacroAlone) {
  StartRunning();
  ASSERT_EQ(panel.Click(ModeButton::kPsk63), PanelEnd::kRunning);
  ASSERT_EQ(panel.Click(ModeButton::kPsk31), PanelEnd::kRunning);
  // The rate of 63 set by the first click does not make the second one send a baud rate.
  EXPECT_EQ(journal, (Journal{"Mode", "ExecuteMacros <MODE:BPSK31>", "ExecuteMacros <BAUDRATE:63>", "focus host",
                              "Mode", "ExecuteMacros <MODE:BPSK31>", "focus host"}));
}

TEST_F(ModePanelTest, RefusedCallsDoNotStopTheRestOfAButton) {
  // The steps do not depend on each other's success: the baud rate is sent even when the mode
  // macro before it was refused.
  const std::pair<std::string, Journal> cases[] = {
      {"Mode",
       {"Mode failed", "bind", "ExecuteMacros <MODE:BPSK31>", "ExecuteMacros <BAUDRATE:125>", "focus host"}},
      {"ExecuteMacros <MODE:BPSK31>",
       {"Mode", "ExecuteMacros <MODE:BPSK31> failed", "bind", "ExecuteMacros <BAUDRATE:125>", "focus host"}},
  };
  StartRunning();
  for (const auto& [refusedCall, expected] : cases) {
    // Assigning the set lifts the refusal of the previous case. The panel is the same throughout,
    // so the second case also shows that it still works after a refused call.
    host.refused = {refusedCall};
    journal.clear();
    EXPECT_EQ(panel.Click(ModeButton::kPsk125), PanelEnd::kRunning) << refusedCall;
    EXPECT_EQ(journal, expected) << refusedCall;
  }
}

TEST_F(ModePanelTest, ClickAfterTheHostHasGoneEndsQuietlyWithoutFocusing) {
  struct Case {
    ModeButton button;
    std::string endingCall;  // the host ends during this call; "" before the click
    Journal expected;
  };
  const Case cases[] = {
      {ModeButton::kCw, "", {"ExecuteMacros <MODE:CW> failed", "bind failed"}},
      {ModeButton::kPsk63, "", {"Mode failed", "bind failed"}},
      {ModeButton::kPsk63,
       "ExecuteMacros <MODE:BPSK31>",
       {"Mode", "ExecuteMacros <MODE:BPSK31> failed", "bind failed"}},
  };
  // An ended panel stays ended, so each case needs a panel and fakes of its own.
  for (const Case& c : cases) {
    Journal calls;
    FakeHost mixw{calls};
    FakeDesktop screen{calls};
    ModePanel fresh{mixw, screen};
    ASSERT_EQ(fresh.Start(), PanelEnd::kRunning);
    calls.clear();
    if (c.endingCall.empty()) mixw.running = false;
    // An empty endingCall matches no journaled call, so in those cases the hook does nothing and
    // the host is already gone when the click comes.
    mixw.duringCall = [&](const std::string& call) {
      if (call == c.endingCall) mixw.running = false;
    };
    EXPECT_EQ(fresh.Click(c.button), PanelEnd::kHostGone) << c.endingCall;
    EXPECT_EQ(calls, c.expected) << c.endingCall;
    EXPECT_FALSE(mixw.bound());
    calls.clear();
    EXPECT_EQ(fresh.Click(ModeButton::kCw), PanelEnd::kHostGone);
    EXPECT_EQ(fresh.Tick(), PanelEnd::kHostGone);
    EXPECT_EQ(calls, Journal{}) << "an ended panel must not call the host again";
  }
}

TEST_F(ModePanelTest, EveryTickBindsAfreshAndTheFirstFailureEndsSilently) {
  StartRunning();
  EXPECT_EQ(panel.Tick(), PanelEnd::kRunning);
  EXPECT_EQ(panel.Tick(), PanelEnd::kRunning);
  host.running = false;
  EXPECT_EQ(panel.Tick(), PanelEnd::kHostGone);
  EXPECT_EQ(panel.end(), PanelEnd::kHostGone);
  // A tick is a single bind. No "release" line follows the failed one, because the fake journals a
  // release only while it is bound.
  EXPECT_EQ(journal, (Journal{"bind", "bind", "bind failed"}));
}

TEST_F(ModePanelTest, EventsArrivingWhileAHostCallWaitsAreNotHandledInTheMiddle) {
  StartRunning();
  std::vector<PanelEnd> nested;
  // Stands for a timer tick and a second click that arrive while the macro call has not yet
  // returned. Reacting to this one macro only keeps the nested calls to two.
  host.duringCall = [&](const std::string& call) {
    if (call != "ExecuteMacros <MODE:BPSK31>") return;
    nested.push_back(panel.Tick());
    nested.push_back(panel.Click(ModeButton::kCw));
  };
  EXPECT_EQ(panel.Click(ModeButton::kPsk63), PanelEnd::kRunning);
  EXPECT_EQ(nested, (std::vector<PanelEnd>{PanelEnd::kRunning, PanelEnd::kRunning}));
  // The nested tick added no bind and the nested click no CW macro, not even after the outer click
  // was done: such events are dropped, not queued.
  EXPECT_EQ(journal, (Journal{"Mode", "ExecuteMacros <MODE:BPSK31>", "ExecuteMacros <BAUDRATE:63>", "focus host"}));
  host.duringCall = nullptr;
  journal.clear();
  EXPECT_EQ(panel.Tick(), PanelEnd::kRunning);
  EXPECT_EQ(journal, Journal{"bind"}) << "the busy mark must be cleared after the click";
}

TEST_F(ModePanelTest, ClosingReleasesTheHostAndStopsEverything) {
  StartRunning();
  panel.Close();
  EXPECT_EQ(panel.end(), PanelEnd::kClosed);
  EXPECT_EQ(panel.Tick(), PanelEnd::kClosed);
  EXPECT_EQ(panel.Click(ModeButton::kSsb), PanelEnd::kClosed);
  // Neither the tick nor the click after closing reaches the host.
  EXPECT_EQ(journal, Journal{"release"});
}

// A host that goes away is a normal end for the panel, hence 0. The two failed starts differ in
// code so that whoever started the panel can tell them apart.
TEST(ExitCodeOf, OnlyAStartThatDidNotComeUpReportsFailureEachWithItsOwnCode) {
  EXPECT_EQ(ExitCodeOf(PanelEnd::kClosed), 0);
  EXPECT_EQ(ExitCodeOf(PanelEnd::kHostGone), 0);
  EXPECT_NE(ExitCodeOf(PanelEnd::kHostNotRunning), 0);
  EXPECT_NE(ExitCodeOf(PanelEnd::kAnotherCopy), 0);
  EXPECT_NE(ExitCodeOf(PanelEnd::kHostNotRunning), ExitCodeOf(PanelEnd::kAnotherCopy));
}

}  // namespace
}  // namespace velmora::panel

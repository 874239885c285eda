/*
 * Drives the exit flow with steps that record their names, and throw on request, so each test can
 * compare the exact order of calls. The confirmation comes first, and a no stops there. Blank,
 * hide tray and stop server form a tear-down that gets at most two rounds, after which destroying
 * and exit run regardless.
 */
#include "core/game/exit_flow.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using lv::game::ExitSteps;
using lv::game::ExitTimerTick;
using lv::game::RunExitFlow;

// Records the steps; a step named in fail_at throws on its n-th run.
struct Recorder {
  std::vector<std::string> calls;
  bool answer_yes = true;
  std::vector<std::pair<std::string, int>> failures;  // step, how many times it fails

  // The returned function keeps a pointer to this recorder, which must outlive it. The name is
  // logged before the throw, so a failed run still shows up in calls.
  std::function<void()> Step(const std::string& name) {
    return [this, name] {
      calls.push_back(name);
      for (auto& [step, left] : failures) {
        if (step == name && left > 0) {
          --left;
          throw std::runtime_error(name + " failed");
        }
      }
    };
  }
  ExitSteps Steps() {
    return {[this] {
              calls.push_back("confirm");
              return answer_yes;
            },
            Step("stop browser"),
            Step("close"),
            Step("blank"),
            Step("hide tray"),
            Step("stop server"),
            Step("destroying"),
            Step("exit")};
  }
};

using Calls = std::vector<std::string>;

TEST(ExitFlow, YesRunsEveryStepInOrder) {
  Recorder r;
  RunExitFlow(r.Steps());
  EXPECT_EQ(r.calls, (Calls{"confirm", "stop browser", "close", "blank", "hide tray", "stop server",
                            "destroying", "exit"}));
}

TEST(ExitFlow, NoChangesNothing) {
  Recorder r;
  r.answer_yes = false;
  RunExitFlow(r.Steps());
  EXPECT_EQ(r.calls, (Calls{"confirm"}));
}

// The second round starts again at blank, not at the step that failed, so blank is recorded twice.
TEST(ExitFlow, AFailedTearDownIsRunOnceMoreAndTheProcessEnds) {
  Recorder r;
  r.failures = {{"hide tray", 1}};  // a tray icon the system lost
  RunExitFlow(r.Steps());
  EXPECT_EQ(r.calls, (Calls{"confirm", "stop browser", "close", "blank", "hide tray", "blank",
                            "hide tray", "stop server", "destroying", "exit"}));
}

TEST(ExitFlow, TheProcessEndsEvenWhenTheSecondRoundFails) {
  Recorder r;
  r.failures = {{"stop server", 2}};
  RunExitFlow(r.Steps());
  EXPECT_EQ(r.calls, (Calls{"confirm", "stop browser", "close", "blank", "hide tray", "stop server",
                            "blank", "hide tray", "stop server", "destroying", "exit"}));
}

// An exception from close is neither swallowed nor retried, so no later step runs, exit included.
TEST(ExitFlow, FailuresBeforeTheTearDownReachTheCaller) {
  Recorder r;
  r.failures = {{"close", 1}};
  EXPECT_THROW(RunExitFlow(r.Steps()), std::runtime_error);
  EXPECT_EQ(r.calls, (Calls{"confirm", "stop browser", "close"}));
}

TEST(ExitFlow, ExitTimerReachesTheCountdownOnItsSecondTick) {
  // The counter is passed by reference: from 2, the first call returns false and the second
  // returns true, leaving 0.
  int ticks = 2;
  EXPECT_FALSE(ExitTimerTick(ticks));
  EXPECT_TRUE(ExitTimerTick(ticks));
  EXPECT_EQ(ticks, 0);
}

}  // namespace

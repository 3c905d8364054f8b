// The main window's workflow without a window: each state of the window's
// state table, reached through its events, with what it shows, and the
// events each state refuses.
#include "app/main_flow.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using cdv::AcquisitionState;
using cdv::MainControl;
using cdv::MainEvent;
using cdv::MainFlow;
using cdv::MainPage;
using cdv::MainView;
using cdv::WorkerPhase;
using C = MainControl;
using E = MainEvent;

// Builds an expected view. Each listed control sets the slot at its enum value, and running sets
// animationRunning.
MainView Showing(std::initializer_list<MainControl> controls, bool running = false) {
    MainView view;
    for (MainControl c : controls) view.shown[static_cast<std::size_t>(c)] = true;
    view.animationRunning = running;
    return view;
}

// Renders a view as the shown controls' names in enum order, then "(running)" or "(still)".
// Comparing two such strings ignores the order controls were listed in Showing, and a failure
// prints both lists readably.
std::string Names(const MainView& view) {
    // Must follow MainControl's order. The static_assert catches a wrong count, not a wrong order.
    static const char* const kNames[] = {"Back", "Pause",       "Continue", "Stop",     "Recover",  "DeepScan", "Refresh",
                                         "HelpLink", "Tree", "List", "ContactCard", "Progress", "Animation"};
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<std::size_t>(MainControl::Count), "one name per control");
    std::string names;
    for (std::size_t i = 0; i < view.shown.size(); ++i) {
        if (view.shown[i]) names += std::string(kNames[i]) + " ";
    }
    return names + (view.animationRunning ? "(running)" : "(still)");
}

// Every event must be taken on the way.
MainFlow Through(const std::vector<MainEvent>& events) {
    // Each case replays its events on a fresh flow, so no state leaks between cases.
    MainFlow flow;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // A refusal fails the test with the event's index, but the replay carries on.
        EXPECT_TRUE(flow.On(events[i])) << "event " << i << " refused";
    }
    return flow;
}

// Started alone leaves the flow acquiring. The lists below are prefixes that reach each named
// state.
const std::vector<MainEvent> kAcquiring = {E::Started};
const std::vector<MainEvent> kFailed = {E::Started, E::NoCopyArrived};
const std::vector<MainEvent> kLoading = {E::Started, E::CopyArrived};
// LoadCounted is what makes Pause and Stop appear during a load.
const std::vector<MainEvent> kLoadingCounted = {E::Started, E::CopyArrived, E::LoadCounted};
// ListFilled after LoadFinished brings the List and ContactCard controls.
const std::vector<MainEvent> kResults = {E::Started, E::CopyArrived, E::LoadCounted, E::LoadFinished, E::ListFilled};
const std::vector<MainEvent> kRecovering = {E::Started,      E::CopyArrived, E::LoadCounted,
                                            E::LoadFinished, E::ListFilled,  E::RecoverStarted};
const std::vector<MainEvent> kDeepScanning = {E::Started,      E::CopyArrived, E::LoadCounted,
                                              E::LoadFinished, E::ListFilled,  E::DeepScanStarted};

// Takes the prefix by value, so the shared constants above are never changed.
std::vector<MainEvent> Then(std::vector<MainEvent> events, std::initializer_list<MainEvent> more) {
    events.insert(events.end(), more);
    return events;
}

// The table shows these rules. Pause and Continue swap on each toggle. Stop alone changes no
// control. Back appears after a load or deep scan but not after a recovery, until the next load. A
// stopped load that never filled its list shows no List or ContactCard.
TEST(MainFlow, EachStateShowsWhatTheStateTableSays) {
    // state labels failures; events are replayed from a fresh flow; page, loadState, phase and
    // view are the expected results.
    struct Case {
        const char* state;
        std::vector<MainEvent> events;
        MainPage page;
        AcquisitionState loadState;
        WorkerPhase phase;
        MainView view;
    } cases[] = {
        {"before start", {}, MainPage::Device, AcquisitionState::Acquiring, WorkerPhase::Idle, Showing({})},
        {"acquiring", kAcquiring, MainPage::Device, AcquisitionState::Acquiring, WorkerPhase::Acquiring, Showing({})},
        {"failed", kFailed, MainPage::Device, AcquisitionState::Failed, WorkerPhase::Idle,
         Showing({C::Refresh, C::HelpLink})},
        {"refresh after a failure", Then(kFailed, {E::Refresh}), MainPage::Device, AcquisitionState::Acquiring,
         WorkerPhase::Acquiring, Showing({})},
        {"loading, not yet counted", kLoading, MainPage::Results, AcquisitionState::Loaded, WorkerPhase::Loading,
         Showing({C::Tree, C::Progress, C::Animation}, true)},
        {"loading, counted", kLoadingCounted, MainPage::Results, AcquisitionState::Loaded, WorkerPhase::Loading,
         Showing({C::Tree, C::Progress, C::Animation, C::Pause, C::Stop}, true)},
        {"load paused", Then(kLoadingCounted, {E::Pause}), MainPage::Results, AcquisitionState::Loaded,
         WorkerPhase::Loading, Showing({C::Tree, C::Progress, C::Animation, C::Continue, C::Stop})},
        {"load continued", Then(kLoadingCounted, {E::Pause, E::Continue}), MainPage::Results,
         AcquisitionState::Loaded, WorkerPhase::Loading,
         Showing({C::Tree, C::Progress, C::Animation, C::Pause, C::Stop}, true)},
        // Stop changes nothing visible; the worker's end restores the window.
        {"paused load stopped", Then(kLoadingCounted, {E::Pause, E::Stop}), MainPage::Results,
         AcquisitionState::Loaded, WorkerPhase::Loading,
         Showing({C::Tree, C::Progress, C::Animation, C::Continue, C::Stop})},
        {"results after a stopped load", Then(kLoadingCounted, {E::Pause, E::Stop, E::LoadFinished}),
         MainPage::Results, AcquisitionState::Loaded, WorkerPhase::Idle, Showing({C::Tree, C::Back, C::Recover, C::DeepScan})},
        {"results", kResults, MainPage::Results, AcquisitionState::Loaded, WorkerPhase::Idle,
         Showing({C::Tree, C::List, C::ContactCard, C::Back, C::Recover, C::DeepScan})},
        {"recovering", kRecovering, MainPage::Results, AcquisitionState::Loaded, WorkerPhase::Recovering,
         Showing({C::Tree, C::List, C::ContactCard, C::Progress, C::Animation, C::Pause, C::Stop}, true)},
        {"recovery paused", Then(kRecovering, {E::Pause}), MainPage::Results, AcquisitionState::Loaded,
         WorkerPhase::Recovering,
         Showing({C::Tree, C::List, C::ContactCard, C::Progress, C::Animation, C::Continue, C::Stop})},
        {"results after recovery", Then(kRecovering, {E::Pause, E::Stop, E::RecoverFinished}), MainPage::Results,
         AcquisitionState::Loaded, WorkerPhase::Idle,
         Showing({C::Tree, C::List, C::ContactCard, C::Recover, C::DeepScan})},
        {"recovering again", Then(kRecovering, {E::RecoverFinished, E::RecoverStarted}), MainPage::Results,
         AcquisitionState::Loaded, WorkerPhase::Recovering,
         Showing({C::Tree, C::List, C::ContactCard, C::Progress, C::Animation, C::Pause, C::Stop}, true)},
        {"deep scanning", kDeepScanning, MainPage::Results, AcquisitionState::Loaded, WorkerPhase::DeepScanning,
         Showing({C::Tree, C::List, C::ContactCard, C::Progress, C::Animation, C::Pause, C::Stop}, true)},
        {"deep scan paused", Then(kDeepScanning, {E::Pause}), MainPage::Results, AcquisitionState::Loaded,
         WorkerPhase::DeepScanning,
         Showing({C::Tree, C::List, C::ContactCard, C::Progress, C::Animation, C::Continue, C::Stop})},
        {"results after a deep scan", Then(kDeepScanning, {E::DeepScanFinished}), MainPage::Results,
         AcquisitionState::Loaded, WorkerPhase::Idle,
         Showing({C::Tree, C::List, C::ContactCard, C::Back, C::Recover, C::DeepScan})},
        {"results after a paused, stopped deep scan", Then(kDeepScanning, {E::Pause, E::Stop, E::DeepScanFinished}),
         MainPage::Results, AcquisitionState::Loaded, WorkerPhase::Idle,
         Showing({C::Tree, C::List, C::ContactCard, C::Back, C::Recover, C::DeepScan})},
        // Recover after a deep scan, then a second deep scan: Back stays away.
        {"deep scan after recovery", Then(kRecovering, {E::RecoverFinished, E::DeepScanStarted, E::DeepScanFinished}),
         MainPage::Results, AcquisitionState::Loaded, WorkerPhase::Idle,
         Showing({C::Tree, C::List, C::ContactCard, C::Recover, C::DeepScan})},
        {"recovering after a deep scan", Then(kDeepScanning, {E::DeepScanFinished, E::RecoverStarted}),
         MainPage::Results, AcquisitionState::Loaded, WorkerPhase::Recovering,
         Showing({C::Tree, C::List, C::ContactCard, C::Progress, C::Animation, C::Pause, C::Stop}, true)},
        {"back after a deep scan", Then(kDeepScanning, {E::DeepScanFinished, E::BackConfirmed}), MainPage::Device,
         AcquisitionState::Acquiring, WorkerPhase::Acquiring, Showing({})},
        {"back answered yes", Then(kResults, {E::BackConfirmed}), MainPage::Device, AcquisitionState::Acquiring,
         WorkerPhase::Acquiring, Showing({})},
        // The new load shows no list until it is filled again.
        {"a load after back", Then(kResults, {E::BackConfirmed, E::CopyArrived}), MainPage::Results,
         AcquisitionState::Loaded, WorkerPhase::Loading, Showing({C::Tree, C::Progress, C::Animation}, true)},
    };
    // Every case is checked on all four observables, so a state that is right on one but wrong on
    // another still fails.
    for (const Case& c : cases) {
        const MainFlow flow = Through(c.events);
        EXPECT_EQ(flow.Page(), c.page) << c.state;
        EXPECT_EQ(flow.LoadState(), c.loadState) << c.state;
        EXPECT_EQ(flow.Phase(), c.phase) << c.state;
        // Compared as name strings, so a mismatch prints both control lists rather than array
        // contents.
        EXPECT_EQ(Names(flow.View()), Names(c.view)) << c.state;
    }
}

// A command whose button is hidden (sent by a program, or arriving after the
// state moved on) must not start a second worker, free the records a worker
// reads, or hold a stopping worker.
TEST(MainFlow, EventsThatDoNotApplyChangeNothing) {
    // refused is sent after events have been replayed and must be turned down.
    struct Case {
        const char* state;
        std::vector<MainEvent> events;
        MainEvent refused;
    } cases[] = {
        {"before start", {}, E::CopyArrived},
        {"acquiring", kAcquiring, E::Started},
        {"acquiring", kAcquiring, E::Pause},
        {"acquiring", kAcquiring, E::Continue},
        {"acquiring", kAcquiring, E::Stop},
        {"acquiring", kAcquiring, E::LoadCounted},
        {"acquiring", kAcquiring, E::LoadFinished},
        {"acquiring", kAcquiring, E::BackConfirmed},
        {"acquiring", kAcquiring, E::Refresh},
        {"acquiring", kAcquiring, E::RecoverStarted},
        {"failed", kFailed, E::BackConfirmed},
        {"failed", kFailed, E::RecoverStarted},
        {"failed", kFailed, E::Pause},
        {"failed", kFailed, E::NoCopyArrived},
        {"loading", kLoadingCounted, E::BackConfirmed},
        {"loading", kLoadingCounted, E::RecoverStarted},
        {"loading", kLoadingCounted, E::Refresh},
        {"loading", kLoadingCounted, E::CopyArrived},
        {"loading", kLoadingCounted, E::RecoverFinished},
        {"loading", kLoadingCounted, E::Continue},
        {"paused", Then(kLoadingCounted, {E::Pause}), E::Pause},
        {"stopping", Then(kLoadingCounted, {E::Stop}), E::Pause},
        {"results", kResults, E::Pause},
        {"results", kResults, E::Continue},
        {"results", kResults, E::Stop},
        {"results", kResults, E::Refresh},
        {"results", kResults, E::LoadFinished},
        {"results", kResults, E::RecoverFinished},
        {"recovering", kRecovering, E::BackConfirmed},
        {"recovering", kRecovering, E::RecoverStarted},
        {"recovering", kRecovering, E::LoadFinished},
        {"after recovery", Then(kRecovering, {E::RecoverFinished}), E::BackConfirmed},
        {"device page", Then(kResults, {E::BackConfirmed}), E::ListFilled},
        {"acquiring", kAcquiring, E::DeepScanStarted},
        {"failed", kFailed, E::DeepScanStarted},
        {"loading", kLoadingCounted, E::DeepScanStarted},
        {"loading", kLoadingCounted, E::DeepScanFinished},
        {"results", kResults, E::DeepScanFinished},
        {"recovering", kRecovering, E::DeepScanStarted},
        {"recovering", kRecovering, E::DeepScanFinished},
        {"deep scanning", kDeepScanning, E::DeepScanStarted},
        {"deep scanning", kDeepScanning, E::BackConfirmed},
        {"deep scanning", kDeepScanning, E::RecoverStarted},
        {"deep scanning", kDeepScanning, E::RecoverFinished},
        {"deep scanning", kDeepScanning, E::LoadFinished},
        {"deep scan stopping", Then(kDeepScanning, {E::Stop}), E::Pause},
    };
    for (const Case& c : cases) {
        MainFlow flow = Through(c.events);
        // Copies the flow so every observable can be compared after the refusal, including Paused
        // and Stopping, which the view alone may not reveal.
        const MainFlow before = flow;
        // On must return false. The event is printed as its enum number.
        EXPECT_FALSE(flow.On(c.refused)) << c.state << ", event " << static_cast<int>(c.refused);
        EXPECT_EQ(flow.Page(), before.Page()) << c.state;
        EXPECT_EQ(flow.LoadState(), before.LoadState()) << c.state;
        EXPECT_EQ(flow.Phase(), before.Phase()) << c.state;
        EXPECT_EQ(flow.Paused(), before.Paused()) << c.state;
        EXPECT_EQ(flow.Stopping(), before.Stopping()) << c.state;
        EXPECT_EQ(Names(flow.View()), Names(before.View())) << c.state;
    }
}

// A new run starts neither paused nor stopping, whatever the last one was.
TEST(MainFlow, EveryWorkerStartsRunning) {
    // The earlier recovery was paused and stopped before it finished. The new RecoverStarted must
    // clear both flags.
    MainFlow flow = Through(Then(kRecovering, {E::Pause, E::Stop, E::RecoverFinished, E::RecoverStarted}));
    EXPECT_FALSE(flow.Paused());
    EXPECT_FALSE(flow.Stopping());
    // Accepting Pause shows the new run is not paused, since a paused flow refuses Pause.
    EXPECT_TRUE(flow.On(E::Pause));

    // A paused, stopped load is followed by Back and a new load. The new load must start with its
    // animation running.
    flow = Through(Then(kLoadingCounted, {E::Pause, E::Stop, E::LoadFinished, E::ListFilled, E::BackConfirmed,
                                          E::CopyArrived, E::LoadCounted}));
    EXPECT_FALSE(flow.Paused());
    EXPECT_FALSE(flow.Stopping());
    EXPECT_TRUE(flow.View().animationRunning);
}

}  // namespace

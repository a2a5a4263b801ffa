/*
 * Turns game moments into named analytics events, each with a fixed list of parameters. A report
 * builds a temporary Params, chains calls that read the progress store and append one entry
 * apiece, then passes the list through Send to the SDK. Since the values are read while the chain
 * runs, the caller's store writes must come before the report if the event is to show them. The
 * order of the chained calls is the order of the parameters in the event.
 */
#include "game/ads/AnalyticsManager.h"

#include <string>
#include <vector>

#include "game/ads/UserSegment.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/sdk/AnalyticsSdk.h"

namespace wob {
namespace {

// Builds one event's parameters in the order they are added; store values are read now.
class Params {
 public:
  explicit Params(Engine& engine) : engine_(engine), store_(engine.GetStore()) {}

  // The stored text passes through KnownSegment, so a damaged value is sent as an empty segment
  // and not as it was found.
  Params& Segment() { return Text("User_Segment", KnownSegment(store_.GetString("UserSegment"))); }
  Params& IsSkin() { return Number("isSkin", store_.GetInt("isSkin", 0)); }
  Params& Skin() { return Number("Skin", store_.GetInt("Skin", 0)); }
  // The parameter is called "Stage" but the store key is "TextLevel"; a store without the key
  // reports stage 1.
  Params& Stage() { return Number("Stage", store_.GetInt("TextLevel", 1)); }
  Params& ReleaseCount() { return Number("Release_Count", store_.GetInt("RCount", 0)); }
  Params& FailCount() { return Number("Fail_Count", store_.GetInt("FailCount", 0)); }
  Params& GetSkin(int ty) { return Number("GetSkin", ty); }
  // Zero stands for success here: CanWatch(0) adds "true" and CanWatch(1) adds "false", both as
  // text.
  Params& CanWatch(int i) { return Text("CanWatch", i == 0 ? "true" : "false"); }

  void LogAs(const char* name) { AnalyticsOf(engine_).LogEvent(name, list_); }

 private:
  Params& Text(const char* name, std::string value) {
    list_.push_back({name, std::move(value)});
    return *this;
  }
  Params& Number(const char* name, int value) {
    list_.push_back({name, static_cast<int64_t>(value)});
    return *this;
  }

  Engine& engine_;
  Store& store_;
  std::vector<AnalyticsParameter> list_;
};

// The chained calls return a reference to a temporary Params, which lives until the end of the
// calling statement. The event is therefore logged in time, but the reference must not be kept.
void Send(const char* name, Params& params) {
  params.LogAs(name);
}

}  // namespace

// The lookup gives null both when the object is missing and when it lacks this component, so a
// caller has to test the result before reporting.
AnalyticsManager* AnalyticsManager::Find(Engine& engine) {
  GameObject* o = engine.Find("AnalyticsManager");
  return o ? o->GetComponent<AnalyticsManager>() : nullptr;
}

void AnalyticsManager::AddOpen() {
  Send("App_Open", Params(engine()).IsSkin().Segment());
}

void AnalyticsManager::StageStart() {
  Send("Stage_Start", Params(engine()).Segment().IsSkin().Skin().Stage());
}

void AnalyticsManager::StageClear() {
  Send("Stage_Clear",
       Params(engine()).Segment().Stage().IsSkin().ReleaseCount().Skin().FailCount());
}

// Carries the same parameters in the same order as StageClear; the two events differ only in name.
void AnalyticsManager::GetPerfect() {
  Send("Get_Perfect",
       Params(engine()).Segment().Stage().IsSkin().ReleaseCount().Skin().FailCount());
}

void AnalyticsManager::StageFail() {
  Send("Stage_Fail", Params(engine()).Segment().Skin().IsSkin().Stage());
}

void AnalyticsManager::StageRestart() {
  Send("Stage_Restart", Params(engine()).Segment().Skin().IsSkin().Stage());
}

void AnalyticsManager::WatchInste(int i) {
  Send("Watch_Inste", Params(engine()).Segment().Skin().Stage().IsSkin().CanWatch(i));
}

// StageInste sends this in addition to WatchInste, so one restart request produces two events with
// equal parameters.
void AnalyticsManager::WatchInsteRestart(int i) {
  Send("Watch_Inste_Restart", Params(engine()).Segment().Skin().Stage().IsSkin().CanWatch(i));
}

void AnalyticsManager::StartWatchReward(int i, int ty) {
  // The two branches really do list their parameters in different orders.
  if (i == 0) {
    Send("Watch_Reward",
         Params(engine()).Segment().Skin().Stage().IsSkin().GetSkin(ty).CanWatch(i));
  } else {
    Send("Watch_Reward",
         Params(engine()).Segment().IsSkin().Skin().Stage().GetSkin(ty).CanWatch(i));
  }
}

// "CanWatch" is fixed to "true" because a reward comes from an ad that was shown. StageReward
// calls this before it commits the grant, so "Skin" is the value from before the grant while
// "GetSkin" is the new skin.
void AnalyticsManager::GetReward(int ty) {
  Send("Get_Skin_ByReward", Params(engine()).Segment().Skin().Stage().GetSkin(ty).CanWatch(0));
}

void AnalyticsManager::InitialOpenSkinCanvavs() {
  Send("Initial_Open_Skin", Params(engine()).Segment().Skin().Stage());
}

void AnalyticsManager::OpenSkinCanvavs() {
  Send("Open_Skin", Params(engine()).Segment().Skin().Stage());
}

void AnalyticsManager::HitObject() {
  Send("Hit_Object", Params(engine()).Segment().Skin().Stage());
}

// StartWatchReward takes two numbers, so it has no operation entry; StageReward calls it.
WOB_REGISTER(AnalyticsManager, t) {
  t.Op("AddOpen", &AnalyticsManager::AddOpen)
      .Op("StageStart", &AnalyticsManager::StageStart)
      .Op("StageClear", &AnalyticsManager::StageClear)
      .Op("GetPerfect", &AnalyticsManager::GetPerfect)
      .Op("StageFail", &AnalyticsManager::StageFail)
      .Op("StageRestart", &AnalyticsManager::StageRestart)
      .Op("WatchInste", &AnalyticsManager::WatchInste)
      .Op("WatchInsteRestart", &AnalyticsManager::WatchInsteRestart)
      .Op("GetReward", &AnalyticsManager::GetReward)
      .Op("InitialOpenSkinCanvavs", &AnalyticsManager::InitialOpenSkinCanvavs)
      .Op("OpenSkinCanvavs", &AnalyticsManager::OpenSkinCanvavs)
      .Op("HitObject", &AnalyticsManager::HitObject);
}

}  // namespace wob

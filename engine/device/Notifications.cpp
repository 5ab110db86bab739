/*
 * Records channels and scheduled notifications in one static State. A channel has to be registered
 * before Schedule accepts its id.
 */
#include "engine/device/Notifications.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
struct State {
  std::vector<NotificationChannel> channels;
  std::vector<Notifications::Scheduled> scheduled;
  int32_t next = 1;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void Notifications::RegisterChannel(const NotificationChannel& channel) {
  for (auto& c : S().channels) {
    if (c.id == channel.id) {
      // Registering an id again replaces the channel in place, so ids stay unique and the order is
      // kept.
      c = channel;
      return;
    }
  }
  S().channels.push_back(channel);
}

int32_t Notifications::Schedule(const LocalNotification& notification, const std::string& channelId) {
  bool known = false;
  for (auto& c : S().channels) known = known || c.id == channelId;
  if (!known) {
    Log::Error("notification on unknown channel \"" + channelId + "\"");
    return -1;
  }
  // Ids count up from 1, and CancelAll doesn't rewind them, so a cancelled id isn't given out
  // again until Reset.
  int32_t id = S().next++;
  S().scheduled.push_back({id, channelId, notification});
  return id;
}

void Notifications::CancelAll() { S().scheduled.clear(); }

const std::vector<NotificationChannel>& Notifications::channels() { return S().channels; }
const std::vector<Notifications::Scheduled>& Notifications::scheduled() { return S().scheduled; }

void Notifications::Reset() { S() = State{}; }

}  // namespace engine

// Who a raise calls when handlers subscribe, unsubscribe or raise again while it runs.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Event.h"

namespace {

struct Listener {
  std::string* calls;
  char name;
  void Heard() { *calls += name; }
};

TEST(EventTest, ChangesMadeDuringARaiseTakeEffectFromTheNextOne) {
  engine::Event event;
  std::string calls;
  Listener a{&calls, 'a'}, b{&calls, 'b'}, c{&calls, 'c'};
  event.Subscribe(&a, &Listener::Heard);
  // The first raise: the handler adds c, takes b away and raises the event once more.
  bool first = true;
  event.Subscribe([&] {
    calls += '+';
    if (!first) return;
    first = false;
    event.Subscribe(&c, &Listener::Heard);
    event.Unsubscribe(&b, &Listener::Heard);
    event.Raise();
  });
  event.Subscribe(&b, &Listener::Heard);
  event.Raise();
  // The outer raise calls a, the handler, and b still; the inner one, begun after the changes,
  // calls a, the handler and c.
  EXPECT_EQ(calls, "a+a+cb");
  EXPECT_EQ(event.SubscriberCount(), 3u);
  calls.clear();
  event.Raise();
  EXPECT_EQ(calls, "a+c");
}

TEST(EventTest, UnsubscribingDuringARaiseDropsWhatWaitsAndWhatIsListed) {
  engine::Event event;
  std::string calls;
  Listener a{&calls, 'a'}, b{&calls, 'b'};
  event.Subscribe([&] {
    event.Subscribe(&b, &Listener::Heard);
    event.UnsubscribeAll(&b);
    event.UnsubscribeAll(&a);
  });
  event.Subscribe(&a, &Listener::Heard);
  event.Raise();
  EXPECT_EQ(calls, "a");
  calls.clear();
  event.Clear();
  EXPECT_FALSE(event.HasSubscribers());
  event.Raise();
  EXPECT_EQ(calls, "");
}

}  // namespace

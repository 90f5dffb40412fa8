// The live list: members leave from anywhere without disturbing the others' places.
#include <gtest/gtest.h>

#include "platform/core/LiveList.h"

namespace {

struct Member {
  int id;
  engine::LiveSlot slot;
};

TEST(LiveListTest, LeavingFromAnyPlaceKeepsEveryOtherMemberFindable) {
  Member a{1}, b{2}, c{3};
  engine::LiveList<Member> list;
  for (Member* m : {&a, &b, &c, &a}) list.Add(m, m->slot);  // adding twice does nothing
  ASSERT_EQ(list.all().size(), 3u);

  list.Remove(a.slot);  // the first: the last member moves into its place
  list.Remove(a.slot);  // removing again does nothing
  ASSERT_EQ(list.all().size(), 2u);
  for (const Member* m : {&b, &c}) EXPECT_EQ(list.all()[static_cast<size_t>(m->slot.index)], m);

  list.Remove(c.slot);  // the last
  list.Add(&a, a.slot);
  ASSERT_EQ(list.all().size(), 2u);
  for (const Member* m : {&a, &b}) EXPECT_EQ(list.all()[static_cast<size_t>(m->slot.index)], m);
  EXPECT_EQ(c.slot.index, -1);
}

}  // namespace

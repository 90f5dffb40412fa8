// The field visitor over objects of every size: each member is found by its field, reserved
// members need none, and only the members no field read are reported.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/Fields.h"

namespace {

using nlohmann::json;

// Each pass builds an object with count members to read, a "type" member handed over as reserved,
// and one name no field asks for. Values start at -1 and must end as i * 3, so f2 has to come back
// as 6.
TEST(Fields, EveryMemberIsFoundInObjectsSmallAndLarge) {
  for (int count : {0, 1, 11, 12, 13, 40}) {
    json object = {{"type", "Owner"}, {"zz unknown", true}};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      names.push_back("f" + std::to_string(i));
      object[names.back()] = i * 3;
    }
    std::vector<engine::ContentIssue> issues;
    engine::BuildContext context("assets/Data/Owner.json", issues);
    engine::Fields fields(object, context, "Holder", "Owner", {"type"});
    std::vector<int> values(static_cast<size_t>(count), -1);
    int missing = 7;
    for (int i = 0; i < count; ++i) fields(names[static_cast<size_t>(i)].c_str(), values[static_cast<size_t>(i)]);
    // No such member exists: the variable keeps its 7 and, as the single issue below shows,
    // nothing is reported.
    fields("missing", missing);
    // Asking with Has does not count as reading, since Finish must still report this member.
    EXPECT_TRUE(fields.Has("zz unknown")) << count;
    EXPECT_FALSE(fields.Has("missing")) << count;
    fields.Finish();

    for (int i = 0; i < count; ++i) EXPECT_EQ(values[static_cast<size_t>(i)], i * 3) << count << " members, f" << i;
    EXPECT_EQ(missing, 7) << count;
    // An assert, because the next check indexes issues[0].
    ASSERT_EQ(issues.size(), 1u) << count;
    EXPECT_EQ(issues[0].Text(), engine::ContentIssue({"assets/Data/Owner.json", "Holder", "Owner.zz unknown",
                                                      "unknown field (Owner has no field of that name)"})
                                    .Text())
        << count;
  }
}

}  // namespace

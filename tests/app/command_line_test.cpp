/*
 * Checks CommandLine's Present and Value against a table of argument lists. Names match
 * case-sensitively after exactly one or two dashes. "--name=value" splits at the first '=', and
 * "-name" takes the next word unless that word starts with a dash. When a name appears more than
 * once, the last mention sets its value.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace qvn::app {
namespace {

struct Case {
  std::vector<std::string> args;
  std::string name;
  bool present;
  std::string value;
};

TEST(CommandLine, PresenceAndValuesFollowTheDashRules) {
  const Case cases[] = {
      {{"-sid", "--dbg"}, "sid", true, ""},
      {{"-sid", "--dbg"}, "dbg", true, ""},
      {{"-SID"}, "sid", false, ""},
      {{"--sid=1"}, "sid", true, "1"},
      {{"-sidx"}, "sid", false, ""},
      {{"---sid"}, "sid", false, ""},
      {{"sid"}, "sid", false, ""},
      {{"--batch=list.txt"}, "batch", true, "list.txt"},
      {{"--batch=a=b.txt"}, "batch", true, "a=b.txt"},
      {{"--batch="}, "batch", true, ""},
      {{"--batch"}, "batch", true, ""},
      {{"--batchx=list.txt"}, "batch", false, ""},
      {{"-b", "list.txt"}, "b", true, "list.txt"},
      {{"-b", " list.txt "}, "b", true, " list.txt "},
      {{"-b"}, "b", true, ""},
      {{"-b", "-dbg"}, "b", true, ""},
      {{"-b", "one.txt", "--b=two.txt"}, "b", true, "two.txt"},
      {{"--b=two.txt", "-b", "one.txt"}, "b", true, "one.txt"},
      {{"-b", "one.txt", "-b"}, "b", true, ""},
      {{"-batch", "x.txt"}, "b", false, ""},
  };
  for (const auto& c : cases) {
    const CommandLine line(c.args);
    std::string joined;
    // Brackets show where each argument begins and ends in the failure text, so the spaces in the
    // " list.txt " case stay visible.
    for (const auto& a : c.args) joined += "[" + a + "]";
    EXPECT_EQ(line.Present(c.name), c.present) << joined << " " << c.name;
    EXPECT_EQ(line.Value(c.name), c.value) << joined << " " << c.name;
  }
}

}  // namespace
}  // namespace qvn::app

// The README's table of the levels that unlock the skills is the game's skill-unlock table, and
// its credits are the ending screen's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/menus/Menus.h"

namespace {

TEST(SkillTableReadmeTest, ReadmeListsTheSkillUnlockTable) {
  std::ifstream in(std::string(QM_SOURCE_ASSETS) + "/../README.md");
  ASSERT_TRUE(in) << "README.md not found";
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(content::menus::SkillUnlockMarkdown()), std::string::npos)
      << "README.md should hold this table:\n"
      << content::menus::SkillUnlockMarkdown();
}

TEST(SkillTableReadmeTest, ReadmeListsTheEndingsCredits) {
  std::ifstream in(std::string(QM_SOURCE_ASSETS) + "/../README.md");
  ASSERT_TRUE(in) << "README.md not found";
  std::stringstream text;
  text << in.rdbuf();
  std::string list;
  for (const std::string& line : content::menus::Credits()) list += "- " + line + "\n";
  EXPECT_NE(text.str().find(list), std::string::npos) << "README.md should list the credits:\n" << list;
}

}  // namespace

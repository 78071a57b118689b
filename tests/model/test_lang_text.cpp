// The one way a text is picked by language: each text carries its language
// in its type, so the two cannot change places unseen.
#include <gtest/gtest.h>

#include <string>

#include "model/LangText.h"
#include "model/ShellGlobals.h"

namespace KTV_SUITE_ID {

namespace {

template <typename First, typename Second>
concept PicksInTheProgramsLanguage = requires(First first, Second second) {
  LangText(first, second);
};
template <typename First, typename Second>
concept PicksInTheLanguageGiven = requires(First first, Second second) {
  LangText(true, first, second);
};

// English given first, or bare strings in either order, do not compile.
static_assert(PicksInTheProgramsLanguage<Zh, En>);
static_assert(!PicksInTheProgramsLanguage<En, Zh>);
static_assert(!PicksInTheProgramsLanguage<const char*, const char*>);
static_assert(!PicksInTheProgramsLanguage<std::string, std::string>);
static_assert(PicksInTheLanguageGiven<Zh, En>);
static_assert(!PicksInTheLanguageGiven<En, Zh>);
static_assert(!PicksInTheLanguageGiven<const char*, const char*>);

TEST(LangText, GivesTheTextOfTheLanguage) {
  EXPECT_EQ(LangText(true, Zh("关闭"), En("OFF")), "关闭");
  EXPECT_EQ(LangText(false, Zh("关闭"), En("OFF")), "OFF");
  const int kept = g_bChinese;
  g_bChinese = 1;
  EXPECT_EQ(LangText(Zh("关闭"), En("OFF")), "关闭");
  g_bChinese = 0;
  EXPECT_EQ(LangText(Zh("关闭"), En("OFF")), "OFF");
  g_bChinese = kept;
}

}  // namespace

}  // namespace KTV_SUITE_ID

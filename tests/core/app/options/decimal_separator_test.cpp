#include "core/app/options/decimal_separator.h"

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "support/scripted_platform.h"
#include "core/app/shell/shell_test_support.h"

namespace kavro {
namespace {

// A separator of several characters reaches the core as NUL: no question
// (it would hold the NUL byte), no switch, no answer kept.
TEST(DecimalSeparator, SeveralCharactersAskNothing) {
    testing::TempFolder folder;
    AppState state;
    state.programFolder = folder.str();
    ScriptedPlatform platform;
    platform.separator = '\0';
    checkDecimalSeparator(state, platform);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.separator, '\0');
    EXPECT_FALSE(state.decimalSeparatorChanged);
    EXPECT_TRUE(state.shell.decimalSeparatorAnswer.empty());
}

TEST(DecimalSeparator, ASingleOtherCharacterIsAskedAbout) {
    testing::TempFolder folder;
    AppState state;
    state.programFolder = folder.str();
    ScriptedPlatform platform;
    platform.separator = ',';
    platform.messageAnswers = {MsgResult::No};
    checkDecimalSeparator(state, platform);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text.find('\0'), std::string::npos);
    EXPECT_EQ(state.shell.decimalSeparatorAnswer, "1");
}

}  // namespace
}  // namespace kavro

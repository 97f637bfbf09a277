// A seat's card as another process receives it: every name travels whole, the token only as its
// hash, and a text that is not a card is refused.
#include <gtest/gtest.h>

#include "core/Secrets.h"
#include "room/Room.h"

namespace drelvan::room {
namespace {

TEST(ProfileText, ACardTravelsWholeAndTheTokenOnlyAsItsHash) {
    for (const std::string name : {"Ann", "", "a|b", "two\nlines", "\xea\xb0\x80\xeb\x82\x98"}) {
        SCOPED_TRACE(name);
        SeatProfile profile;
        profile.card = proto::Opponent{12, 34, "KR", name};
        profile.servicesToken = "secret-token";
        const std::string text = profileText(profile);
        EXPECT_EQ(text.find("secret-token"), std::string::npos);
        const std::optional<SeatProfile> back = profileFromText("p1", text);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->player, "p1");
        EXPECT_EQ(back->card.name, name);
        EXPECT_EQ(back->card.nation, "KR");
        EXPECT_EQ(back->card.wins, 12);
        EXPECT_EQ(back->card.losses, 34);
        EXPECT_FALSE(back->servicesToken);
        EXPECT_EQ(back->servicesTokenHash, core::sha256Hex("secret-token"));
        EXPECT_EQ(profileText(*back), text) << "passed on again unchanged";
    }
    SeatProfile anonymous;
    EXPECT_FALSE(profileFromText("p", profileText(anonymous))->servicesTokenHash);
}

TEST(ProfileText, ATextThatIsNotACardIsRefused) {
    for (const std::string text : {"", "1\n2\nKR", "x\n2\nKR\n\nAnn", "1\n99999999999999\nKR\n\nAnn"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(profileFromText("p", text));
    }
}

}  // namespace
}  // namespace drelvan::room

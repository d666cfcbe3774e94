// What the host prints of a screen: the digits typed into secrets are hidden, and the rest of the
// screen reads as the driver dumps it.

#include "ScreenPrinter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

const std::vector<std::string> kSecrets{"135790", "2468", "4111111111111111", "5555555555554444",
                                        "123"};

struct Case {
    const char* name;
    std::string dump;
    std::string printed;
};

TEST(MaskTypedSecretsTest, HidesTheDigitsTypedIntoSecretsAndLeavesTheRestAsDumped) {
    const std::vector<Case> cases{
        {"the code's boxes, one digit each, down to the end of the entry",
         "    CodeInputView\n"
         "      DigitView\n"
         "        Label \"1\"\n"
         "      DigitView\n"
         "        Label \"3\"\n"
         "    Label \"(11) 98765-4321\"\n",
         "    CodeInputView\n"
         "      DigitView\n"
         "        Label \"•\"\n"
         "      DigitView\n"
         "        Label \"•\"\n"
         "    Label \"(11) 98765-4321\"\n"},
        {"a password's boxes, even when they show digits", "  HiddenDigitsInput\n    Label \"2\"\n",
         "  HiddenDigitsInput\n    Label \"•\"\n"},
        {"a card number as the field formats it", "      TextField \"4111 1111 1111 1111\"\n",
         "      TextField \"•••• •••• •••• ••••\"\n"},
        {"a card number typed halfway", "TextField \"4111 11\" [first responder]",
         "TextField \"•••• ••\" [first responder]"},
        {"a long secret wherever it shows", "Label \"Seu código: 135790\"",
         "Label \"Seu código: ••••••\""},
        {"a field holding no secret: the CPF, the expiry, a name, the country code",
         "TextField \"123.456.789-09\"\nTextField \"12/34\"\nTextField \"MARIA\"\n"
         "TextField \"+55\" [disabled]\n",
         "TextField \"123.456.789-09\"\nTextField \"12/34\"\nTextField \"MARIA\"\n"
         "TextField \"+55\" [disabled]\n"},
        {"a short secret that is no typed field's: an amount, a card's last digits",
         "Label \"R$ 2468,00\"\nLabel \"•••• 1111\"\nTextField [secure, placeholder=123]\n",
         "Label \"R$ 2468,00\"\nLabel \"•••• 1111\"\nTextField [secure, placeholder=123]\n"},
        {"a text with quotes inside", "Label \"o \"código\" 135790\"",
         "Label \"o \"código\" ••••••\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maskTypedSecrets(c.dump, kSecrets), c.printed);
    }
}

} // namespace
} // namespace host

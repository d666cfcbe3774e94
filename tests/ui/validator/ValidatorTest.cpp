/*
 * Runs the input validators over tables of texts and expected answers: digit counts, CPF and card
 * check digits, regular expressions and card expiry dates. Each table row carries its own
 * validator, so one parameterized test serves them all, and the expiry rows run again under
 * locales with other calendars. Expiry answers depend on the clock, time zone and locale, so those
 * tests set up DeviceSettings and a VirtualTime before calling validate(). Separate tests cover
 * the turn of a month, digit extraction and single-digit errors in card numbers.
 */
#include <gtest/gtest.h>

#include "ui/validator/CPFValidator.hpp"
#include "ui/validator/CardValidator.hpp"
#include "ui/validator/DigitCountValidator.hpp"
#include "ui/validator/ExpirationDateValidator.hpp"
#include "ui/validator/RegexValidator.hpp"

#include <tessaline/testing/ScopedEnvironment.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/RegularExpression.hpp>

#include <unicode/locid.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tessaline::Validator;
using tessaline::testing::ScopedEnvironment;
using tessaline::testing::VirtualTime;

using ValidatorPtr = std::shared_ptr<const Validator>;

// 2030-06-15 12:00 UTC, 09:00 in São Paulo.
constexpr double kMidJune2030 = 1'907'755'200.0;

// The name becomes part of the test's name, so within a table it must be unique and hold only
// letters, digits and underscores. Several rows share one validator.
struct Case {
    const char* name;
    ValidatorPtr validator;
    std::string value;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Repeats a whole UTF-8 sequence, which the fill constructor of std::string cannot do, as it
// repeats a single char.
std::string repeated(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// A pattern that fails to compile still gives a validator, one that takes no text, as a row in the
// table checks.
ValidatorPtr regexValidator(const char* pattern) {
    return std::make_shared<tessaline::RegexValidator>(
        tessaline::platform::RegularExpression::compile(pattern));
}

// The answers hold only with the clock at kMidJune2030. The limit counts calendar years: 12/39 is
// accepted as nine years ahead, while 01/40 is refused although it is less than ten full years
// away.
std::vector<Case> expiryCases() {
    // Made while the tests are being registered, before any test sets its clock or locale, so the
    // validator has to read both when validate() is called.
    auto expiry = std::make_shared<tessaline::ExpirationDateValidator>();
    return {
        {"ExpiryInTheCurrentMonthIsValid", expiry, "06/30", true},
        {"ExpiryLaterThisYearIsValid", expiry, "12/30", true},
        {"ExpiryInDecemberNineYearsAheadIsValid", expiry, "12/39", true},
        {"ExpiryLastMonthIsInvalid", expiry, "05/30", false},
        {"ExpiryLastYearIsInvalid", expiry, "12/29", false},
        {"ExpiryTenYearsAheadIsInvalid", expiry, "01/40", false},
        {"ExpiryMonth13IsInvalid", expiry, "13/31", false},
        {"ExpiryMonth0IsInvalid", expiry, "00/31", false},
        {"ExpiryWithTrailingLetterIsInvalid", expiry, "6/30x", false},
        {"ExpiryWithoutSlashIsInvalid", expiry, "0630", false},
        {"ExpiryWithFiveDigitYearIsInvalid", expiry, "1/234", false},
        {"ExpiryOfSixCharactersIsInvalid", expiry, "06/300", false},
        {"ExpiryWithArabicIndicDigitsIsInvalid", expiry, "\u0660\u0666/\u0663\u0660", false},
    };
}

std::vector<Case> validatorCases() {
    auto cvv = std::make_shared<tessaline::CvvValidator>();
    auto code = std::make_shared<tessaline::CodeValidator>();
    auto password = std::make_shared<tessaline::PasswordValidator>();
    // By the CPF rule the first nine digits of 529.982.247-25 sum to 295 with weights 10 down to
    // 2; 295 mod 11 is 9 and 11 - 9 gives the 2. For 514.551.879-09 the sum is 232 with remainder
    // 1, and the resulting 10 is written as 0. Eleven equal digits such as 111.111.111-11 satisfy
    // this arithmetic, so they need a refusal of their own.
    auto cpf = std::make_shared<tessaline::CPFValidator>();
    // For "18" the Luhn sum is 8 plus the doubled 1, which makes 10, so it passes; there is no
    // minimum length beyond that. Sixteen zeros sum to 0, also a multiple of 10, and must be
    // refused separately.
    auto card = std::make_shared<tessaline::CardValidator>();
    // The limit counts UTF-16 units and not bytes or characters: "Ana " and 148 emoji make 4 + 2 *
    // 148 = 300 units, and one more letter is too much. "Zé " with 297 times "ã" is also 300
    // units, though 598 bytes in UTF-8.
    auto name = regexValidator(tessaline::RegexPattern::fullName);
    auto email = regexValidator(tessaline::RegexPattern::email);
    auto phone = regexValidator(tessaline::RegexPattern::mobilePhone);
    std::vector<Case> cases = {
        {"CvvOfThreeDigitsIsValid", cvv, "123", true},
        {"CvvOfFourDigitsIsValid", cvv, "1234", true},
        {"CvvOfTwoDigitsIsInvalid", cvv, "12", false},
        {"CvvOfFiveDigitsIsInvalid", cvv, "12345", false},
        {"CvvOfSpacedDigitsIsValid", cvv, "1 2 3", true},
        {"CvvIgnoresALetter", cvv, "12a3", true},
        {"CvvOfArabicIndicDigitsIsInvalid", cvv, "\u0661\u0662\u0663", false},
        {"CvvOfFullWidthDigitsIsInvalid", cvv, "\uFF11\uFF12\uFF13", false},
        {"CvvDropsADigitWithACombiningMark", cvv, "1\u030123", false},
        {"CodeOfSixDigitsIsValid", code, "123-456", true},
        {"CodeOfFiveDigitsIsInvalid", code, "12345", false},
        {"CodeOfSevenDigitsIsInvalid", code, "1234567", false},
        {"CodeOfFullWidthDigitsIsInvalid", code, "\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16", false},
        {"PasswordOfFourDigitsIsValid", password, "1234", true},
        {"PasswordOfThreeDigitsIsInvalid", password, "123", false},
        {"PasswordOfFiveDigitsIsInvalid", password, "12345", false},
        {"PasswordOfArabicIndicDigitsIsInvalid", password, "\u0661\u0662\u0663\u0664", false},
        {"CpfIsValid", cpf, "52998224725", true},
        {"CpfWithPunctuationIsValid", cpf, "529.982.247-25", true},
        {"CpfWhoseFirstCheckDigitWrapsToZeroIsValid", cpf, "514.551.879-09", true},
        {"CpfOfElevenEqualDigitsIsInvalid", cpf, "111.111.111-11", false},
        {"CpfOfTenDigitsIsInvalid", cpf, "5299822472", false},
        {"CpfOfTwelveDigitsIsInvalid", cpf, "529982247250", false},
        {"CpfWithWrongFirstCheckDigitIsInvalid", cpf, "529.982.247-35", false},
        {"CpfWithWrongSecondCheckDigitIsInvalid", cpf, "529.982.247-26", false},
        {"EmptyCpfIsInvalid", cpf, "", false},
        {"CpfOfArabicIndicDigitsIsInvalid", cpf,
         "\u0665\u0662\u0669\u0669\u0668\u0662\u0662\u0664\u0667\u0662\u0665", false},
        {"CardPassingLuhnIsValid", card, "4111 1111 1111 1111", true},
        {"CardOfTwoDigitsPassingLuhnIsValid", card, "18", true},
        {"CardKeepsItsLeadingZeros", card, "0018", true},
        {"CardFailingLuhnIsInvalid", card, "4111 1111 1111 1112", false},
        {"CardOfAllZerosIsInvalid", card, "0000 0000 0000 0000", false},
        {"EmptyCardIsInvalid", card, "", false},
        {"CardOfFullWidthDigitsIsInvalid", card, "\uFF11\uFF18", false},
        {"AbsentExpressionTakesNoText", std::make_shared<tessaline::RegexValidator>(std::nullopt),
         "Ana Souza", false},
        {"PatternThatDoesNotCompileTakesNoText", regexValidator("(\\w"), "Ana Souza", false},
        {"FullNameIsValid", name, "Ana Souza", true},
        {"SingleWordIsNoFullName", name, "Ana", false},
        {"TwoSingleLettersAreNoFullName", name, "A B", false},
        {"EmailIsValid", email, "ana.souza+loja@example.com.br", true},
        {"EmailMatchesInsideLongerText", email, "write to ana@example.com today", true},
        {"EmailWithoutDomainSuffixIsInvalid", email, "ana@example", false},
        // Texts are searched up to a bound in UTF-16 units: 300, and 254 for an e-mail address.
        {"FullNameOf300UnitsIsValid", name, "Ana " + std::string(296, 'a'), true},
        {"FullNameOf301UnitsIsInvalid", name, "Ana " + std::string(297, 'a'), false},
        {"FullNameOf300TwoByteUnitsIsValid", name, "Zé " + repeated("ã", 297), true},
        {"FullNameOf300UnitsWithAstralCharactersIsValid", name, "Ana " + repeated("😀", 148),
         true},
        {"FullNameOneAstralCharacterOverIsInvalid", name, "Ana " + repeated("😀", 148) + "a",
         false},
        {"EmailOf254UnitsIsValid", email, std::string(242, 'a') + "@example.com", true},
        {"EmailOf255UnitsIsInvalid", email, std::string(243, 'a') + "@example.com", false},
        {"EmailInsideA255UnitTextIsInvalid", email, "ana@example.com " + std::string(239, 'a'),
         false},
        {"MaskedMobileIsValid", phone, "(11) 98765-4321", true},
        {"MobileWithZeroInTheAreaCodeIsInvalid", phone, "(10) 98765-4321", false},
        {"MobileNotStartingWith9IsInvalid", phone, "(11) 88765-4321", false},
        {"PartlyTypedMobileIsInvalid", phone, "(11) 98765-432", false},
        {"UnmaskedMobileIsInvalid", phone, "11987654321", false},
    };
    // The same rows are reused under other calendars below, so an added expiry case has to hold
    // there too.
    for (auto& c : expiryCases())
        cases.push_back(std::move(c));
    return cases;
}

// The device's zone and locale for one test: São Paulo, and a locale that ICU and the
// environment both report.
class DeviceSettings {
public:
    // Members are initialized in the order they are declared, so icuDefault_ takes the old default
    // before the body replaces it. LC_ALL takes precedence over LANG, and both are set alike.
    explicit DeviceSettings(const char* locale)
        : tz_("TZ", "America/Sao_Paulo"), all_("LC_ALL", locale), lang_("LANG", locale),
          icuDefault_(icu::Locale::getDefault()) {
        // ICU calls do nothing when handed a status that already holds a failure, so it has to
        // start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
    }
    // Runs before the members are destroyed, so ICU's default is put back first and the
    // environment variables follow.
    ~DeviceSettings() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icuDefault_, status);
    }

private:
    ScopedEnvironment tz_;
    ScopedEnvironment all_;
    ScopedEnvironment lang_;
    // A copy, because getDefault() returns a reference to the current default, which setDefault()
    // changes.
    icu::Locale icuDefault_;
};

class ValidatorTest : public ::testing::TestWithParam<Case> {};

TEST_P(ValidatorTest, AnswersForTheText) {
    DeviceSettings settings("pt_BR");
    VirtualTime time(kMidJune2030);
    const Case& c = GetParam();
    EXPECT_EQ(c.validator->validate(c.value), c.valid) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidatorTest, ::testing::ValuesIn(validatorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The card's two-digit year is Gregorian whatever calendar the device's locale counts in.
class ExpiryUnderLocaleTest : public ::testing::TestWithParam<std::tuple<const char*, Case>> {};

// Gregorian 2030 is 2573 in the Buddhist calendar and year 12 of the Japanese era, so a validator
// that took the year from the locale's calendar would compare "30" with 73 or 12.
TEST_P(ExpiryUnderLocaleTest, AnswersAsInTheGregorianCalendar) {
    DeviceSettings settings(std::get<0>(GetParam()));
    VirtualTime time(kMidJune2030);
    const Case& c = std::get<1>(GetParam());
    EXPECT_EQ(c.validator->validate(c.value), c.valid) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Calendars, ExpiryUnderLocaleTest,
                         ::testing::Combine(::testing::Values("th_TH@calendar=buddhist",
                                                              "ja_JP@calendar=japanese"),
                                            ::testing::ValuesIn(expiryCases())),
                         [](const auto& info) {
                             // Cut at the '@', since neither '@' nor '=' may appear in a test
                             // name. The part before it has to differ between the locales, or the
                             // names would collide.
                             std::string locale = std::get<0>(info.param);
                             return locale.substr(0, locale.find('@')) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(ExpirationDateValidatorTest, ReadsTheMonthInTheDevicesTimeZone) {
    DeviceSettings settings("pt_BR");
    // 2030-07-01 01:00 UTC is still the evening of June 30 in São Paulo.
    VirtualTime time(1'909'098'000.0);
    tessaline::ExpirationDateValidator expiry;
    EXPECT_TRUE(expiry.validate("06/30"));
    // Moves the local time from 22:00 on June 30 to 01:00 on July 1. The same validator must now
    // refuse June, so it cannot hold on to a date from its first call.
    time.clock().advance(3 * 3600);
    EXPECT_FALSE(expiry.validate("06/30"));
    EXPECT_TRUE(expiry.validate("07/30"));
}

TEST(ValidatorCleanTest, KeepsOnlyTheAsciiDigitsInOrder) {
    tessaline::CvvValidator validator;
    EXPECT_EQ(validator.clean("(1a) 2-3"), (std::vector<int>{1, 2, 3}));
    // Signs are dropped like other characters and not read as part of a number.
    EXPECT_EQ(validator.clean("+-9"), (std::vector<int>{9}));
    // None of these holds a plain ASCII digit: digits of other scripts or styles do not count, nor
    // does a 1 joined with a combining accent.
    for (const char* text :
         {"", "abc", "+", "-", "\u0661\u0662", "\uFF11\uFF12", "1\u0301", "\U0001D7CF"})
        EXPECT_TRUE(validator.clean(text).empty()) << text;
}

// Luhn doubling maps the digits 0 to 9 to 0, 2, 4, 6, 8, 1, 3, 5, 7, 9, with no value twice.
// Changing one digit thus shifts the sum by 1 to 9 in either direction, which never reaches
// another multiple of 10.
TEST(CardValidatorTest, ChangingAnySingleDigitOfAValidNumberMakesItInvalid) {
    tessaline::CardValidator card;
    const std::string valid = "4539148803436467";
    ASSERT_TRUE(card.validate(valid));
    for (std::size_t position = 0; position < valid.size(); ++position) {
        for (char digit = '0'; digit <= '9'; ++digit) {
            // Skips the digit already there, as that would leave the valid number unchanged.
            if (digit == valid[position])
                continue;
            std::string changed = valid;
            changed[position] = digit;
            EXPECT_FALSE(card.validate(changed)) << changed;
        }
    }
}

} // namespace

// A masked keystroke and a regular-expression validation, each against bare ICU doing the work
// that cannot be avoided, with its objects made once: a grapheme walk of the same text, and a
// search with a precompiled pattern. Prints the ratio kit / baseline for each after the table.

#include "ui/components/InputMaskEditor.hpp"
#include "ui/validator/RegexValidator.hpp"

#include <tessaline/platform/RegularExpression.hpp>
#include <tessaline/platform/TextCharacters.hpp>
#include <tessaline/platform/UnicodeCharacterSet.hpp>

#include "support/Ratios.hpp"
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace {

using namespace tessaline;

const std::string kPhoneText = "(11) 98765-432";
const std::string kTypedDigit = "1";
const std::string kMaskedPhone = "(11) 98765-4321";

void MaskedKeystroke_Kit(benchmark::State& state) {
    const InputMaskEditor editor(Mask::phone, platform::UnicodeCharacterSet::decimalDigits(),
                                 platform::UnicodeCharacterSet::characters("#"));
    const std::optional<std::string> text = kPhoneText;
    const std::optional<std::string> digit = kTypedDigit;
    // A caret after the last character with nothing selected: location 14, length 0, so the digit
    // is inserted rather than replacing text.
    const platform::UTF16Range end{platform::utf16Length(kPhoneText), 0};
    for (auto _ : state) {
        // The result is not fed back into the text, so every iteration replays the same keystroke,
        // from 14 characters to 15.
        auto result = editor.apply(text, end, digit);
        benchmark::DoNotOptimize(result);
    }
}

void MaskedKeystroke_BareGraphemeWalk(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    // Creating the iterator is costly and so stays outside the timed loop. The root locale keeps
    // the walk independent of the machine's language settings.
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const std::string text = kPhoneText + kTypedDigit;
    for (auto _ : state) {
        // The conversion is timed on purpose: ICU walks UTF-16, while the text arrives as UTF-8,
        // as it does for the kit.
        icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
        // The iterator refers to this string without copying it, so the string must live until the
        // walk ends, and each iteration has to set its own.
        characters->setText(unicode);
        int count = 0;
        // This counts boundaries, including the one at 0 that first() returns, so the 15
        // characters give 16.
        for (int32_t at = characters->first(); at != icu::BreakIterator::DONE;
             at = characters->next())
            ++count;
        benchmark::DoNotOptimize(count);
    }
}

void RegexValidation_Kit(benchmark::State& state) {
    // The pattern is compiled here, once, so the loop times validation alone, like the precompiled
    // baseline.
    const RegexValidator validator(platform::RegularExpression::compile(RegexPattern::mobilePhone));
    for (auto _ : state) {
        bool valid = validator.validate(kMaskedPhone);
        benchmark::DoNotOptimize(valid);
    }
}

void RegexValidation_BarePrecompiledSearch(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(RegexPattern::mobilePhone), 0, status));
    // The matcher refers to the pattern, which is declared first so that it is destroyed last.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(status));
    for (auto _ : state) {
        icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(kMaskedPhone);
        // Resetting also rewinds the matcher; without it the next find would carry on after the
        // previous match. The matcher keeps a reference to the string, which must therefore
        // outlive the search.
        matcher->reset(unicode);
        bool found = matcher->find(status);
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(MaskedKeystroke_Kit);
BENCHMARK(MaskedKeystroke_BareGraphemeWalk);
BENCHMARK(RegexValidation_Kit);
BENCHMARK(RegexValidation_BarePrecompiledSearch);

} // namespace

int main(int argc, char** argv) {
    // These names must match the registered functions exactly. They carry no "/0" style suffix
    // because the benchmarks take no arguments.
    return bench::runWithRatios(argc, argv,
                                {{"kit / bare ICU (masked keystroke)", "MaskedKeystroke_Kit",
                                  "MaskedKeystroke_BareGraphemeWalk"},
                                 {"kit / bare ICU (regular-expression validation)",
                                  "RegexValidation_Kit", "RegexValidation_BarePrecompiledSearch"}});
}

// The full-name and e-mail validators on a pasted text of growing length that neither takes (a
// run of letters: no space, no "@"), as every keystroke in the field runs them. Each length is
// set against the short text of the same run, so a ratio near 1 (or below) says the cost of a
// call stays flat however long the text, and a ratio that grows with the length says it does
// not. The time of one call at each length is printed too, with one more length: the longest
// text each field is meant to hold (300 for a full name, 254 for an e-mail address), the most a
// keystroke should cost.

#include "ui/validator/RegexValidator.hpp"

#include <tessaline/platform/RegularExpression.hpp>

#include "support/Ratios.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace tessaline;

constexpr std::int64_t kShort = 100;
const std::vector<std::int64_t> kLengths = {kShort, 1 << 10, 16 << 10, 64 << 10};

struct Field {
    const char* name;
    const char* function;
    std::int64_t longest;
};
constexpr Field kFields[] = {{"full name", "Validate_FullName", 300},
                             {"e-mail", "Validate_Email", 254}};

void validate(benchmark::State& state, const char* pattern) {
    const RegexValidator validator(platform::RegularExpression::compile(pattern));
    const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        bool valid = validator.validate(text);
        benchmark::DoNotOptimize(valid);
    }
}

void Validate_FullName(benchmark::State& state) {
    validate(state, RegexPattern::fullName);
}

void Validate_Email(benchmark::State& state) {
    validate(state, RegexPattern::email);
}

BENCHMARK(Validate_FullName)
    ->ArgsProduct({kLengths})
    ->Arg(kFields[0].longest)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Validate_Email)
    ->ArgsProduct({kLengths})
    ->Arg(kFields[1].longest)
    ->Unit(benchmark::kMicrosecond);

std::string label(std::int64_t length) {
    return length % 1024 == 0 ? std::to_string(length / 1024) + " KB"
                              : std::to_string(length) + " B";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<bench::Ratio> ratios;
    std::vector<bench::Value> values;
    for (const Field& field : kFields) {
        const std::string function = field.function;
        const std::string base = function + "/" + std::to_string(kShort);
        for (std::int64_t length : kLengths) {
            const std::string run = function + "/" + std::to_string(length);
            values.push_back(
                {std::string(field.name) + ", one call, " + label(length), run, "time", ""});
            if (length != kShort)
                ratios.push_back(
                    {std::string(field.name) + ", " + label(length) + " / " + label(kShort), run,
                     base});
        }
        values.push_back(
            {std::string(field.name) + ", one call, longest field " + label(field.longest),
             function + "/" + std::to_string(field.longest), "time", ""});
    }
    return bench::runWithRatios(argc, argv, ratios, {}, values);
}

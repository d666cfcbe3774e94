// Step text read and written by the kit, against a bare uriparser parse of the same text.
// Prints the ratio kit / baseline for each text after the usual table.

#include "foundation/step/StepParser.hpp"

#include <platform/URL.hpp>

#include "support/Ratios.hpp"
#include <uriparser/Uri.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using namespace tessaline;

const std::string kShort = "zembriopague://validation/phone?mode=signIn";
const std::string kLong =
    "zembriopague://finalize/confirmation?clearTop=false&paymentInfo=%7B%22paymentList%22:%5B%7B"
    "%22userPaymentMethodId%22:%22card-4f1c%22,%22amount%22:1990%7D%5D,%22installment%22:%7B%22id"
    "%22:3,%22text%22:%223x%20de%20R$%206,63%22,%22selected%22:true,%22numberOfInstallments%22:3%7D"
    ",%22revenue%22:1990%7D&shouldAnimateback=true";

const std::string& text(const benchmark::State& state) {
    return state.range(0) == 0 ? kShort : kLong;
}

void StepText_Kit(benchmark::State& state) {
    const std::string& input = text(state);
    for (auto _ : state) {
        auto url = platform::URL::parse(input);
        auto step = StepParser::parse(*url);
        std::string written = StepParser::deParse(*step);
        benchmark::DoNotOptimize(written);
    }
}

void StepText_BareUriparser(benchmark::State& state) {
    const std::string& input = text(state);
    for (auto _ : state) {
        UriUriA uri;
        const char* error = nullptr;
        int result = uriParseSingleUriExA(&uri, input.data(), input.data() + input.size(), &error);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(uri);
        uriFreeUriMembersA(&uri);
    }
}

BENCHMARK(StepText_Kit)->Arg(0)->Arg(1);
BENCHMARK(StepText_BareUriparser)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"kit / bare uriparser (short text)", "StepText_Kit/0", "StepText_BareUriparser/0"},
         {"kit / bare uriparser (long text)", "StepText_Kit/1", "StepText_BareUriparser/1"}});
}

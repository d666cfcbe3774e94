// Step text read and written by the kit, against uriparser doing the same kind of work on the same
// text: parse, dissect the query into decoded items, compose the query again and write the whole
// text. A bare parse is kept as a second figure.

#include "foundation/step/StepParser.hpp"

#include <tessaline/platform/URL.hpp>

#include "support/Ratios.hpp"
#include <uriparser/Uri.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace tessaline;

const std::string kShort = "zembriopague://validation/phone?mode=signIn";
// The query splits into three items: clearTop, paymentInfo and shouldAnimateback. The JSON inside
// paymentInfo keeps its quotes, braces and brackets percent-encoded and holds no raw "&" or "=",
// so it stays one item when dissected.
const std::string kLong =
    "zembriopague://finalize/confirmation?clearTop=false&paymentInfo=%7B%22paymentList%22:%5B%7B"
    "%22userPaymentMethodId%22:%22card-4f1c%22,%22amount%22:1990%7D%5D,%22installment%22:%7B%22id"
    "%22:3,%22text%22:%223x%20de%20R$%206,63%22,%22selected%22:true,%22numberOfInstallments%22:3%7D"
    ",%22revenue%22:1990%7D&shouldAnimateback=true";

const std::string& text(const benchmark::State& state) {
    // Argument 0 picks the short text and any other value the long one; the benchmarks below
    // register only 0 and 1.
    return state.range(0) == 0 ? kShort : kLong;
}

void StepText_Kit(benchmark::State& state) {
    const std::string& input = text(state);
    for (auto _ : state) {
        // Both results are dereferenced directly, so the two constants must stay texts that the
        // kit accepts.
        auto url = platform::URL::parse(input);
        auto step = StepParser::parse(*url);
        std::string written = StepParser::deParse(*step);
        benchmark::DoNotOptimize(written);
    }
}

// uriparser's query encoding set differs a little from the kit's; the work is of the same kind.
void StepText_Uriparser(benchmark::State& state) {
    const std::string& input = text(state);
    for (auto _ : state) {
        UriUriA uri;
        const char* error = nullptr;
        if (uriParseSingleUriExA(&uri, input.data(), input.data() + input.size(), &error) !=
            URI_SUCCESS) {
            // SkipWithError does not leave the loop by itself, so the break has to follow it.
            state.SkipWithError("uriparser refused the text");
            break;
        }
        UriQueryListA* items = nullptr;
        int count = 0;
        // The query is passed as a range whose end is exclusive. The items are allocated copies,
        // one for the short text and three for the long, and must be freed in every iteration.
        uriDissectQueryMallocExA(&items, &count, uri.query.first, uri.query.afterLast, URI_FALSE,
                                 URI_BR_DONT_TOUCH);
        int required = 0;
        uriComposeQueryCharsRequiredExA(items, &required, URI_FALSE, URI_FALSE);
        // The required size is a worst case that leaves out the terminator, hence the extra
        // character. It allows three characters for each one in a key or value: "mode=signIn" gets
        // (4 + 6) * 3 + 1 = 31 though it needs 11. That is why the string is cut to its real
        // length after composing.
        std::string query(static_cast<std::size_t>(required) + 1, '\0');
        int written = 0;
        uriComposeQueryExA(query.data(), items, required + 1, &written, URI_FALSE, URI_FALSE);
        query.resize(std::strlen(query.c_str()));
        // The parsed URI only points into text it does not own, so its query can be redirected to
        // the composed one. That buffer must outlive the uriToStringA call below, and
        // uriFreeUriMembersA will not try to free it.
        uri.query.first = query.data();
        uri.query.afterLast = query.data() + query.size();

        uriToStringCharsRequiredA(&uri, &required);
        std::string out(static_cast<std::size_t>(required) + 1, '\0');
        uriToStringA(out.data(), &uri, required + 1, &written);
        // Unlike the query's bound, this length is exact, so the resize drops just the terminator.
        out.resize(static_cast<std::size_t>(required));
        benchmark::DoNotOptimize(out);
        uriFreeQueryListA(items);
        uriFreeUriMembersA(&uri);
    }
}

void StepText_ParseOnly(benchmark::State& state) {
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

// The argument becomes part of the run's name, as in "StepText_Kit/0", and main() looks the runs
// up by those names.
BENCHMARK(StepText_Kit)->Arg(0)->Arg(1);
BENCHMARK(StepText_Uriparser)->Arg(0)->Arg(1);
BENCHMARK(StepText_ParseOnly)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"step text read+write: kit / uriparser (short)", "StepText_Kit/0",
          "StepText_Uriparser/0"},
         {"step text read+write: kit / uriparser (long)", "StepText_Kit/1", "StepText_Uriparser/1"},
         {"step text: kit read+write / uriparser parse only (short)", "StepText_Kit/0",
          "StepText_ParseOnly/0"},
         {"step text: kit read+write / uriparser parse only (long)", "StepText_Kit/1",
          "StepText_ParseOnly/1"}},
        {"--benchmark_repetitions=15", "--benchmark_enable_random_interleaving=true",
         "--benchmark_report_aggregates_only=true"});
}

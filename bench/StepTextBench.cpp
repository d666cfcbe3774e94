// Step text read and written by the kit, against a bare uriparser parse of the same text.
// Prints the ratio kit / baseline for each text after the usual table.

#include "core/step/StepParser.hpp"

#include <platform/URL.hpp>

#include <benchmark/benchmark.h>
#include <uriparser/Uri.h>

#include <dlfcn.h>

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

// uriparser is the platform layer's own dependency, not linked into the benchmarks: take the
// copy the platform layer loaded.
using ParseFunction = int (*)(UriUriA*, const char*, const char*, const char**);
using FreeFunction = void (*)(UriUriA*);

template <class F> F platformSymbol(const char* name) {
    auto function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    if (!function) {
        std::fprintf(stderr, "uriparser symbol %s not found\n", name);
        std::exit(1);
    }
    return function;
}

void StepText_BareUriparser(benchmark::State& state) {
    static const auto parse = platformSymbol<ParseFunction>("uriParseSingleUriExA");
    static const auto release = platformSymbol<FreeFunction>("uriFreeUriMembersA");
    const std::string& input = text(state);
    for (auto _ : state) {
        UriUriA uri;
        const char* error = nullptr;
        int result = parse(&uri, input.data(), input.data() + input.size(), &error);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(uri);
        release(&uri);
    }
}

BENCHMARK(StepText_Kit)->Arg(0)->Arg(1);
BENCHMARK(StepText_BareUriparser)->Arg(0)->Arg(1);

/// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // One time per benchmark: the run itself, or the median of its repetitions.
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }

    void printRatios() const {
        for (const char* arg : {"0", "1"}) {
            auto kit = times_.find(std::string("StepText_Kit/") + arg);
            auto bare = times_.find(std::string("StepText_BareUriparser/") + arg);
            if (kit == times_.end() || bare == times_.end() || bare->second <= 0)
                continue;
            std::printf("ratio kit / bare uriparser (%s text): %.2f\n",
                        arg[0] == '0' ? "short" : "long", kit->second / bare->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

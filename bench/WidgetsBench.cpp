// The payment view drawing a widgets answer of 100 to 100,000 widgets: the answer arrives (from
// a session that answers at once, so no network), is decoded and sorted, its checkout facts are
// stored, its cells and separators replace the previous ones in the widget stack on the
// screen, and the layout pass runs. Drawing should cost the same per widget at every size: the
// ratios set the time per widget of each size against the smallest's, in the same run (medians
// of interleaved repetitions). The heap's highest use while an empty view draws an answer is
// counted over a call of its own after the timed loop, per widget. The stores live on a memory
// file system where there is one, so that the disk's flush of the checkout token, the same at
// every size, stays out of the time per widget.

#include "foundation/networking/APIClient.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "sdk/payment_view/PaymentViewModel.hpp"
#include "sdk/payment_view/ZembrioPayView.hpp"

#include <tessaline/PaymentRequest.hpp>
#include <tessaline/PaymentView.hpp>
#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#define BENCH_COUNT_ALLOCATIONS
#include "support/AllocationCounter.hpp"
#include "support/InstantSession.hpp"
#include "support/Ratios.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace tessaline;

const std::vector<std::int64_t> kCounts = {100, 1'000, 10'000, 100'000};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "WidgetsBench: %s\n", what);
    std::exit(1);
}

/// A widgets answer of `count` widgets dealt in turn to the four lists, in an order the sort
/// has to mend.
std::string widgetsAnswer(std::int64_t count) {
    std::string lists[4];
    std::uint32_t seed = 12345;
    for (std::int64_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::string order = std::to_string(seed % static_cast<std::uint32_t>(count));
        std::string& list = lists[i % 4];
        list += list.empty() ? "[" : ",";
        switch (i % 4) {
        case 0:
            list += R"({"title":"Pagar","order":)" + order + R"(,"type":"ZEMBRIO"})";
            break;
        case 1:
            list += R"({"title":"Oferta","description":"Até 12x","order":)" + order +
                    R"(,"next":"zembriopague://profile/edit"})";
            break;
        case 2:
            list += R"({"title":"Cartões","order":)" + order + R"(,"brands":["VISA","ELO"]})";
            break;
        case 3:
            list += R"({"title":"Parcelas","actionText":"Ver","order":)" + order + "}";
            break;
        }
    }
    std::string payload = R"({"checkoutToken":"ct-1","eventType":"ONE_CLICK")";
    const char* keys[4] = {"buttons", "generics", "cards", "installments"};
    for (int list = 0; list < 4; ++list)
        if (!lists[list].empty())
            payload += std::string(",\"") + keys[list] + "\":" + lists[list] + "]";
    return R"({"payload":)" + payload + "}}";
}

/// A payment view on the screen whose loads are answered with `count` widgets.
class Screen {
public:
    explicit Screen(std::int64_t count) : view_(PaymentView::create({0, 0, 375, 228})) {
        auto client = std::make_shared<APIClient>(
            *platform::URL::parse("https://pay.example/"),
            std::make_shared<bench::InstantSession>(widgetsAnswer(count)));
        auto purchase = std::make_shared<PaymentRequest>(1990);
        ZembrioPayView::of(*view_).setViewModel(std::make_shared<PaymentViewModel>(
            client, Persistence(DefaultStorage::open()), PaymentContext{purchase, "bench"}));
        platform::ui::Application::shared().rootViewController()->view()->addSubview(view_);
    }
    ~Screen() { view_->removeFromSuperview(); }

    /// One load, until the widgets are drawn and laid out.
    void draw(std::int64_t count) {
        ZembrioPayView::of(*view_).load();
        platform::MainLoop::main().runUntilIdle();
        const auto rows = ZembrioPayView::of(*view_).stackView()->arrangedSubviews().size();
        if (rows != static_cast<std::size_t>(count + std::max<std::int64_t>(count - 2, 0)))
            fail("the widgets were not drawn");
    }

private:
    std::shared_ptr<PaymentView> view_;
};

void Widgets_Draw(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    {
        Screen screen(count);
        screen.draw(count); // warm: the stores are open and the stack full before timing
        for (auto _ : state)
            screen.draw(count);
    }
    Screen fresh(count);
    const bench::HeapUse heap = bench::heapDuring([&] { fresh.draw(count); });
    state.counters["peak_bytes_per_widget"] =
        benchmark::Counter(static_cast<double>(heap.peakBytes) / static_cast<double>(count));
    state.counters["allocs_per_widget"] =
        benchmark::Counter(static_cast<double>(heap.allocations) / static_cast<double>(count));
    // Nanoseconds per widget: the inverse of a rate of count / 1e9 per iteration.
    state.counters["ns_per_widget"] = benchmark::Counter(
        static_cast<double>(count) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(Widgets_Draw)
    ->ArgsProduct({kCounts})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);

std::string label(std::int64_t count) {
    std::string digits = std::to_string(count);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

} // namespace

int main(int argc, char** argv) {
    platform::MainLoop::main(); // this thread is the main thread
    if (std::error_code error; std::filesystem::is_directory("/dev/shm", error))
        ::setenv("TMPDIR", "/dev/shm", 1);
    testing::TemporaryStores stores;
    platform::ui::Application::shared().setRootViewController(
        std::make_shared<platform::ui::ViewController>());
    platform::Console::beginCapture(); // the kit's log lines stay out of the table

    std::vector<bench::Ratio> ratios;
    std::vector<bench::Value> values;
    const std::string smallest = "Widgets_Draw/" + std::to_string(kCounts.front());
    for (std::int64_t count : kCounts) {
        const std::string run = "Widgets_Draw/" + std::to_string(count);
        const std::string widgets = label(count) + " widgets";
        values.push_back({"time per widget, " + widgets, run, "ns_per_widget", "ns"});
        values.push_back({"heap peak per widget, " + widgets, run, "peak_bytes_per_widget", "B"});
        values.push_back({"allocations per widget, " + widgets, run, "allocs_per_widget", ""});
        if (count != kCounts.front())
            ratios.push_back({"time per widget, " + widgets + " / " + label(kCounts.front()), run,
                              smallest,
                              static_cast<double>(kCounts.front()) / static_cast<double>(count)});
    }
    // The largest answers take seconds a draw: few repetitions, interleaved, so that every size
    // meets the machine in the same states; medians compared.
    return bench::runWithRatios(
        argc, argv, ratios,
        {"--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"},
        values);
}

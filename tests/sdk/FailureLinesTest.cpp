/*
 * Provokes failures in the kit's requests, its start and its file store, and compares the exact
 * warning and error lines that reach the captured console. Each provocation goes through linesOf,
 * which notes how much console text exists, runs the provocation and hands just the newer text to
 * loggedLines. Network cases are sent by request, which plants secrets in the host's credentials,
 * the token header and the query or body, so that the resulting lines can be searched for leaks.
 * The store cases spoil the documents folder first and then trigger a save through saveLines.
 */
#include <gtest/gtest.h>

#include "foundation/networking/APIClient.hpp"
#include "foundation/persistence/FileStorage.hpp"
#include "sdk/ZembrioPayCore.hpp"

#include <tessaline/testing/KitEnvironment.hpp>

#include <tessaline/ZembrioPay.hpp>
#include <tessaline/ZembrioPayLogFormatter.hpp>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/Console.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tessaline {
namespace {

namespace fs = std::filesystem;
using Level = ZembrioPayLogFormatter::LevelPrefix;
using Answer = testing::FakeServer::Answer;

// What must never reach the log: a header's value, the query's and the body's values, the host's
// credentials, the answer's body.
constexpr const char* kToken = "tok-3f9a";
constexpr const char* kQueryValue = "q-5b2e";
constexpr const char* kBodyValue = "pw-77c1";
constexpr const char* kHostPassword = "hostpw-9d";
constexpr const char* kPageText = "page-e41";

/// Carries a secret in its query (GET) or its body (POST). Its answer is read as `R`: a text map
/// for the screens that read only the next step, another type for those that read the payload.
template <class R> struct ProbeOf final : HTTPRequest {
    using Response = R;

    // The route is relative to the client's base address, which ends in "/api/". The default
    // "probe" is therefore requested as /api/probe, the path that both the server's answers and
    // the expected lines name.
    explicit ProbeOf(HTTPMethod verb, std::string route = "probe")
        : verb_(verb), route_(std::move(route)) {}

    HTTPMethod method() const override { return verb_; }
    std::string path() const override { return route_; }
    Parameters parameters() const override {
        if (verb_ == HTTPMethod::get)
            return {{"q", kQueryValue}};
        return {{"password", kBodyValue}};
    }

private:
    HTTPMethod verb_;
    std::string route_;
};
using Probe = ProbeOf<std::map<std::string, std::string>>;
using RecordsProbe = ProbeOf<std::vector<std::string>>;

/// The console's warning and error lines, as "<level> <message>".
std::vector<std::string> loggedLines(const std::string& console) {
    // A line that holds neither marker is dropped, so lower levels do not count and neither would
    // the later lines of a message that spans several. The result keeps console order, which lets
    // tests compare sequences and not just sets.
    std::vector<std::string> found;
    std::istringstream lines(console);
    for (std::string line; std::getline(lines, line);) {
        for (auto [level, name] : {std::pair{Level::warning, "warning"}, {Level::error, "error"}}) {
            // The marker may stand anywhere in the line, so whatever the formatter puts before it
            // is skipped. Text made of a prefix, the warning marker, " - " and "x" comes out as
            // "warning x".
            const std::string marker = std::string(ZembrioPayLogFormatter::marker(level)) + " - ";
            if (auto at = line.find(marker); at != std::string::npos)
                found.push_back(std::string(name) + " " + line.substr(at + marker.size()));
        }
    }
    return found;
}

class FailureLinesTest : public ::testing::Test {
protected:
    // The bundle path is set through a static call and so outlives the fixture. Clearing it here
    // also covers a test that an assertion ended early; otherwise the next test would start with
    // the folder left by the missing-bundle case.
    ~FailureLinesTest() override { platform::Bundle::setKitPath(std::nullopt); }

    /// Sends the probe with a token header, from an address with credentials, and waits for its
    /// outcome.
    template <class R> void request(const std::string& hostAndPort, const ProbeOf<R>& probe) {
        APIClient client(*platform::URL::parse("http://user:" + std::string(kHostPassword) + "@" +
                                               hostAndPort + "/api/"));
        // The header is added before sending, so the token belongs to the request whose failure is
        // logged.
        client.httpClient().add(std::string(APIClient::authorization), kToken);
        bool done = false;
        // Success and failure set the same flag, because the log is under test here and not the
        // outcome: a refused request and a readable answer both end the wait.
        client.sendEnveloped(
            probe, [&done](auto) { done = true; }, [&done](ErrorPtr) { done = true; });
        // A failed ASSERT returns from this helper and not from the test, so after a timeout the
        // caller still goes on to compare whatever lines were logged.
        ASSERT_TRUE(kit_.waitFor([&done] { return done; }));
    }
    std::string server() { return "127.0.0.1:" + std::to_string(kit_.server().port()); }

    /// What one provocation logged at warning level and above.
    std::vector<std::string> linesOf(const std::function<void()>& provoke) {
        // This is a byte offset into the captured text. The provocation must not clear the
        // capture, since substr throws when the offset lies beyond the end; the tests that reset
        // the kit do so before calling this.
        const auto before = platform::Console::captured().size();
        provoke();
        return loggedLines(platform::Console::captured().substr(before));
    }

    /// The store's first save, in a documents folder the test has spoilt.
    std::vector<std::string> saveLines() {
        // Opening happens inside the measured part together with the write, so a complaint about
        // reading the store file is collected as well as one about saving it.
        return linesOf(
            [] { FileStorage::open("probe.data")->write(1, "k", StorageExpiry::never()); });
    }
    // Taken from the store file's own path, so the tests follow the kit if the layout below the
    // documents folder changes.
    fs::path storeFolder() { return kit_.stores().storeFile("probe.data").parent_path(); }

    testing::KitEnvironment kit_;
};

TEST_F(FailureLinesTest, EachFailureLogsOneLineNamingWhatWentWrongAndNothingSecret) {
    // The folder exists but stays empty, so the case is about a bundle that is absent from a real
    // folder and not about a bad path.
    const fs::path noBundle = kit_.stores().documents() / "no-bundle";
    fs::create_directories(noBundle);
    // The start's own offer request answers as the server does, so it logs nothing.
    kit_.server().on("GET", "offer", Answer{.body = "null"});
    // The body begins with "p", which starts no JSON value, hence "byte 1 is out of place" in the
    // expected line. The "<" of the HTML page below fails at the same byte.
    kit_.server().on("POST", "api/missing", Answer{.status = 404, .body = kPageText});
    kit_.server().on("POST", "api/probe", Answer{.body = std::string("<html>") + kPageText});
    // This body can be read as an envelope, so the status alone makes the answer a foreign one,
    // and the expected line ends after "HTTP status 404".
    kit_.server().on("GET", "api/probe",
                     Answer{.status = 404, .body = R"({"payload":{"a":"page-e41"}})"});
    // The text stops inside a string: {"payload":{"a":" takes 17 bytes and page-e41 another 8,
    // which gives the "cut off after byte 25" of the expected line. Changing kPageText's length or
    // this body changes that number.
    kit_.server().on("POST", "api/cut", Answer{.body = R"({"payload":{"a":"page-e41)"});
    kit_.server().on("POST", "api/list", Answer{.body = R"(["page-e41"])"});
    kit_.server().on("POST", "api/other", Answer{.body = R"({"hello":"page-e41"})"});

    // Each case expects exactly one line. Comparing it as a whole list makes a second, duplicate
    // report fail just as a missing one does.
    struct Case {
        const char* name;
        std::function<void()> provoke;
        std::string line;
    };
    // The lambdas capture by reference and run later, inside the loop, after the kit has been
    // reset for their case. Anything a case needs beyond the registered answers must be set up in
    // its own lambda.
    const Case cases[] = {
        {"a refused connection",
         [&] {
             // Nothing listens on this port, so the connection is refused and there is no HTTP
             // status to report; the line carries the URL error's text and code instead.
             request("127.0.0.1:" + std::to_string(testing::closedLoopbackPort()),
                     Probe(HTTPMethod::get));
         },
         "warning The request GET /api/probe got no answer: Could not connect to the server. "
         "(URLError -1004)"},
        {"a 404 page", [&] { request(server(), Probe(HTTPMethod::post, "missing")); },
         "warning The request POST /api/missing got an answer that is not the payment server's: "
         "HTTP status 404 with a body that could not be read as JSON: byte 1 is out of place"},
        {"a 404 whose body reads as an envelope",
         [&] { request(server(), Probe(HTTPMethod::get)); },
         "warning The request GET /api/probe got an answer that is not the payment server's: "
         "HTTP status 404"},
        {"a page", [&] { request(server(), Probe(HTTPMethod::post)); },
         "warning The request POST /api/probe got an answer with HTTP status 200 that could not "
         "be read as JSON: byte 1 is out of place"},
        // Said once, and as what it is: the server's answer did not come whole.
        {"an answer cut off", [&] { request(server(), Probe(HTTPMethod::post, "cut")); },
         "warning The request POST /api/cut got an answer with HTTP status 200 that could not be "
         "read as JSON: it is cut off after byte 25"},
        {"JSON that is no object", [&] { request(server(), Probe(HTTPMethod::post, "list")); },
         "warning The request POST /api/list got an answer that is not the payment server's: "
         "HTTP status 200 with a body that is no envelope: it is not a JSON object"},
        {"an object that is no envelope",
         [&] { request(server(), RecordsProbe(HTTPMethod::post, "other")); },
         "warning The request POST /api/other got an answer that is not the payment server's: "
         "HTTP status 200 with a body that is no envelope: it has neither \"next\" nor "
         "\"payload\""},
        {"an empty marketplace identifier", [&] { kit_.start(""); },
         "error The Marketplace ID is empty: the kit's requests name no marketplace, and the "
         "payment server cannot tell whose they are. Pass start the Marketplace ID you were "
         "given."},
        {"a missing bundle",
         [&] {
             // The path has to be set here and before start, because the loop clears it just ahead
             // of each provocation.
             platform::Bundle::setKitPath(noBundle);
             kit_.start();
         },
         "error The kit's resource bundle was not found in " + noBundle.string() +
             ": put Tessaline.bundle there, or set TESSALINE_BUNDLE_DIR to the bundle's folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset and the cleared bundle path stand outside linesOf, so that nothing logged by
        // them is counted against the case and no case inherits the previous one's start or
        // folder.
        testing::KitEnvironment::reset();
        platform::Bundle::setKitPath(std::nullopt);
        const auto lines = linesOf(c.provoke);
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        // The whole list is printed into one text and searched for each planted value. A hit names
        // the secret that leaked, which the comparison above would not point out by itself.
        for (const char* secret : {kToken, kQueryValue, kBodyValue, kHostPassword, kPageText})
            EXPECT_EQ(::testing::PrintToString(lines).find(secret), std::string::npos) << secret;
    }
    // The identifier was logged as a problem, not refused: the kit is started.
    EXPECT_NE(detail::FacadeAccess::core(), nullptr);
}

// Status alone decides here: 404, 500 and 503 warn, while 400, 401 and 422 stay silent. The body
// is the same readable envelope for each of them, so no line can come from a failure to read it.
TEST_F(FailureLinesTest, AnErrorAnswerIsLoggedOnlyForAWrongPathOrAFailingServer) {
    kit_.server().on("GET", "offer", Answer{.body = "null"});
    // The page text sits inside the server's message, so a line that quoted the message would
    // differ from the expected one, which stops at the status number.
    const std::string envelope =
        std::string(R"({"message":{"description":"Senha incorreta )") + kPageText + R"("}})";
    struct Case {
        int status;
        std::vector<std::string> lines;
    };
    const std::string line =
        "warning The request POST /api/probe got an error answer: HTTP status ";
    const Case cases[] = {
        {404, {line + "404"}},
        {500, {line + "500"}},
        {503, {line + "503"}},
        // A buyer's refusals: a wrong password, a wrong code, an expired session.
        {400, {}},
        {401, {}},
        {422, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The loop registers the same path once per status and relies on the latest registration
        // being the one served.
        kit_.server().on("POST", "api/probe", Answer{.status = c.status, .body = envelope});
        EXPECT_EQ(linesOf([&] { request(server(), Probe(HTTPMethod::post)); }), c.lines);
    }
}

// Probe reads its payload as a map of strings. In {"a":"page-e41","b":7} the entry "a" fits and
// the number under "b" does not, so the line gives the place, payload.b, and the kind of value
// found, but neither 7 nor the text beside it.
TEST_F(FailureLinesTest, AnAnswerWhosePayloadHasAnotherShapeNamesWhatItLacks) {
    kit_.server().on("GET", "offer", Answer{.body = "null"});
    kit_.server().on(
        "POST", "api/probe",
        Answer{.body = std::string(R"({"payload":{"a":")") + kPageText + R"(","b":7}})"});
    EXPECT_EQ(linesOf([&] { request(server(), Probe(HTTPMethod::post)); }),
              std::vector<std::string>{
                  "warning The request POST /api/probe got an answer whose payload could not be "
                  "read: typeMismatch at payload.b: Expected to decode String but found a number "
                  "instead."});
}

TEST_F(FailureLinesTest, AnEnvelopeWithoutAPayloadIsLoggedWhereItsRequestReadsOne) {
    kit_.server().on("GET", "offer", Answer{.body = "null"});
    // Each body is requested twice: readingPayload holds the lines for RecordsProbe, which wants a
    // list of strings, and readingNextOnly those for Probe, whose text map stands for a screen
    // that needs just the next step.
    struct Case {
        const char* body;
        std::vector<std::string> readingPayload;
        std::vector<std::string> readingNextOnly;
    };
    const std::string missing =
        "warning The request POST /api/probe got an answer without the \"payload\" it needs";
    // An absent payload and a null one are reported alike, and just for the request that needs it.
    // "{}" lacks "next" too, so it is called no envelope at all. In the last case the list suits
    // RecordsProbe but not the map, which turns the expectations round: a payload that is present
    // with the wrong shape is reported even to the reader of the next step.
    const Case cases[] = {
        {R"({"next":"zembriopague://login"})", {missing}, {}},
        {R"({"next":"zembriopague://login","payload":null})", {missing}, {}},
        {"{}",
         {"warning The request POST /api/probe got an answer that is not the payment server's: "
          "HTTP status 200 with a body that is no envelope: it has neither \"next\" nor "
          "\"payload\""},
         {}},
        {R"({"next":"page-e41","payload":["page-e41"]})",
         {},
         {"warning The request POST /api/probe got an answer whose payload could not be read: "
          "typeMismatch at payload: Expected to decode Dictionary<String, Any> but found an "
          "array instead."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        kit_.server().on("POST", "api/probe", Answer{.body = c.body});
        EXPECT_EQ(linesOf([&] { request(server(), RecordsProbe(HTTPMethod::post)); }),
                  c.readingPayload);
        EXPECT_EQ(linesOf([&] { request(server(), Probe(HTTPMethod::post)); }), c.readingNextOnly);
    }
}

TEST_F(FailureLinesTest, AStoreWhoseFolderIsBlockedByAFileNamesThatFile) {
    // The path is worked out before the loop deletes anything; both rounds expect the same store
    // file and differ in which folder above it is blocked.
    const std::string file = kit_.stores().storeFile("probe.data").string();
    for (const fs::path& blocked : {storeFolder(), kit_.stores().documents()}) {
        SCOPED_TRACE(blocked.string());
        // Each round needs the store's first save again, so the storage is reset before the
        // folders are rebuilt.
        FileStorage::resetForTesting();
        // The tree must go first, since a file cannot be opened where a folder stands. Just the
        // parent of the blocked path is made again, which leaves its own name free for the plain
        // file.
        fs::remove_all(kit_.stores().documents());
        fs::create_directories(blocked.parent_path());
        // The temporary stream closes at the end of this statement, so the blocking file is on
        // disk before the save begins.
        std::ofstream(blocked) << "not a folder";
        // The store file cannot exist: both lines say why, as it is.
        const std::string why =
            ": a file stands where the folder " + blocked.string() + " should be";
        // Opening meets the obstacle first and saving meets it again, so two lines are expected,
        // in that order and with the same reason.
        EXPECT_EQ(saveLines(),
                  (std::vector<std::string>{"error Could not read the store file " + file + why,
                                            "error Could not save the store file " + file + why}));
    }
}

TEST_F(FailureLinesTest, AStoreInAFolderWithoutWritePermissionNamesTheFolderAndWhy) {
    // Root writes whatever the permissions say, so the folder would be made.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which ignores folder permissions";
    // Mode 0500 lets the owner list and enter the documents folder but create nothing in it. The
    // store's folder does not exist yet, so making it is the step that fails. Unlike with a
    // blocking file, no read error is expected: just the save is reported.
    ASSERT_EQ(::chmod(kit_.stores().documents().c_str(), 0500), 0);
    // The lines are kept and the permissions given back before anything is checked, so that the
    // folder can be cleaned up whatever the comparison says.
    const auto lines = saveLines();
    ::chmod(kit_.stores().documents().c_str(), 0700);
    EXPECT_EQ(lines, std::vector<std::string>{"error Could not save the store file " +
                                              kit_.stores().storeFile("probe.data").string() +
                                              ": its folder " + storeFolder().string() +
                                              " cannot be made: Permission denied"});
}

} // namespace
} // namespace tessaline

/*
 * Drives the fake HTTP server with a real client over loopback, to confirm that scripted answers
 * come back as set up and that requests are recorded faithfully. The fixture gives each test its
 * own server and a client bound to that server's port. Tests register answers with on, send
 * requests, and then check the replies or the recorded requests.
 */
#include <tessaline/testing/FakeServer.hpp>

#include <gtest/gtest.h>
#include <httplib.h>

namespace {

using tessaline::testing::FakeServer;
using Answer = FakeServer::Answer;

class FakeServerTest : public ::testing::Test {
protected:
    // Must stay above client, whose initializer reads the port: members are initialized in
    // declaration order.
    FakeServer server;
    httplib::Client client{"127.0.0.1", server.port()};

    // A transport failure becomes status -1, which no HTTP reply carries, so comparing with an
    // expected pair also catches a missing answer.
    std::pair<int, std::string> get(const std::string& path) {
        const auto result = client.Get(path.c_str());
        return result ? std::pair(result->status, result->body) : std::pair(-1, std::string());
    }
};

TEST_F(FakeServerTest, BaseURLNamesTheLoopbackPort) {
    EXPECT_GT(server.port(), 0);
    EXPECT_EQ(server.baseURL(), "http://127.0.0.1:" + std::to_string(server.port()) + "/");
}

TEST_F(FakeServerTest, RoutesAnswerInTurnRepeatTheLastAndFallBackToTheDefault) {
    // Registered without a leading slash, yet requested below as /steps: both spellings name one
    // route.
    server.on("GET", "steps",
              std::vector<Answer>{{.status = 500, .body = "one"}, {.status = 200, .body = "two"}});
    server.on("GET", "/computed", [](const FakeServer::RecordedRequest& request) {
        return Answer{.body = "for " + request.query.at("who")};
    });
    server.on("POST", "/steps", Answer{.status = 201}); // another method, another route

    // Two answers serve three requests: 500, then 200, then the last one again.
    EXPECT_EQ(get("/steps"), std::pair(500, std::string("one")));
    EXPECT_EQ(get("/steps"), std::pair(200, std::string("two")));
    EXPECT_EQ(get("/steps"), std::pair(200, std::string("two")));
    EXPECT_EQ(get("/computed?who=ana"), std::pair(200, std::string("for ana")));
    EXPECT_EQ(get("/elsewhere"), std::pair(404, std::string()));

    server.setDefaultAnswer(Answer{.status = 503, .body = "down"});
    // Registering a route again discards its old answers along with the position reached in them.
    server.on("GET", "/steps", Answer{.body = "replaced"});
    EXPECT_EQ(get("/elsewhere"), std::pair(503, std::string("down")));
    EXPECT_EQ(get("/steps"), std::pair(200, std::string("replaced")));
}

TEST_F(FakeServerTest, AnswersCarryTheirHeadersAndContentType) {
    server.on("GET", "/typed",
              Answer{.body = "<p/>", .headers = {{"Content-Type", "text/html"}, {"X-A", "1"}}});
    server.on("GET", "/plain", Answer{.body = "{}"});

    const auto typed = client.Get("/typed");
    const auto plain = client.Get("/plain");

    ASSERT_TRUE(typed && plain);
    EXPECT_EQ(typed->get_header_value("Content-Type"), "text/html");
    EXPECT_EQ(typed->get_header_value("X-A"), "1");
    EXPECT_EQ(plain->get_header_value("Content-Type"), "application/json");
}

TEST_F(FakeServerTest, RecordsEveryRequestAsReceived) {
    // Nothing has been sent yet, so the wait has to run out after 0.01 seconds and return false.
    EXPECT_FALSE(server.waitForRequests(1, 0.01));

    client.Post("/submit?a=1&b=x%20y", httplib::Headers{{"X-Token", "t1"}}, "payload",
                "text/plain");
    client.Get("/other");

    ASSERT_TRUE(server.waitForRequests(2, 5));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& post = requests[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/submit");
    EXPECT_EQ(post.query, (std::map<std::string, std::string>{{"a", "1"}, {"b", "x y"}}));
    // Sent as X-Token; the lookup in recorded headers ignores case.
    EXPECT_EQ(post.headers.at("x-token"), "t1");
    EXPECT_EQ(post.headers.at("Content-Type"), "text/plain");
    EXPECT_FALSE(post.headers.contains("REMOTE_PORT")); // the server's own, not sent
    EXPECT_EQ(post.body, "payload");
    EXPECT_GT(post.remotePort, 0);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, "/other");
}

} // namespace

#pragma once
// Waiting for the started kit's answers, for tests whose answers may change nothing visible, and
// answers the fake server gives more than one test.

#include <gtest/gtest.h>

#include "foundation/networking/URLSessionClient.hpp"
#include "sdk/ZembrioPayCore.hpp"

#include <tessaline/testing/FakeServer.hpp>
#include <tessaline/testing/KitEnvironment.hpp>

#include <memory>

namespace tessaline::testsupport {

/// Pumps the main loop until the started core's client has handled every answer it was waiting
/// for. The transport holds itself while a request is under way, so once the client is its only
/// holder again every outcome is on the main queue.
inline void handleEveryAnswer(testing::KitEnvironment& kit) {
    auto& transport =
        dynamic_cast<URLSessionClient&>(detail::FacadeAccess::core()->client()->httpClient());
    std::weak_ptr<URLSessionClient> weak = transport.weak_from_this();
    ASSERT_TRUE(kit.waitFor([&] { return weak.use_count() == 1; }));
    kit.time().runUntilIdle();
}

/// The checkout summary's two loads answered: a greeting for Ana, and one item priced in three
/// installments, with a card selected.
inline void answerTheSummary(testing::FakeServer& server) {
    server.on("GET", "user/info",
              testing::FakeServer::Answer{
                  .body = R"({"payload":{"firstName":"Ana","deviceTrusted":false}})"});
    server.on("GET", "checkout",
              testing::FakeServer::Answer{
                  .body =
                      R"({"payload":{"items":[{"label":"Tênis","amount":"R$ 19,90"}],)"
                      R"("totalAmount":"R$ 19,90","installmentOffer":"Sem juros","installments":)"
                      R"([{"id":4,"text":"3x","numberOfInstallments":3,"selected":true}],)"
                      R"("selectedCard":{"id":"c-7","holderName":"ANA","expMonth":3,)"
                      R"("expYear":2031,"lastFourDigits":"1234","type":"CREDIT"}}})"});
}

} // namespace tessaline::testsupport

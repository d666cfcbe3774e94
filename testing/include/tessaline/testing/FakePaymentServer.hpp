#pragma once

#include <tessaline/testing/FakeServer.hpp>

namespace tessaline::testing {

/// The payment server as tests script it.
class FakePaymentServer : public FakeServer {
public:
    using FakeServer::FakeServer;
};

} // namespace tessaline::testing

/*
 * Checks the defaults of HTTPRequest and the APIRequest wrapper by means of ProbeRequest, whose
 * parameters carry a count of how often they were read. The number found in an encoder therefore
 * tells which read it was built from. With it the tests show that a plain request builds a new
 * encoder at each call, while the wrapper reads the parameters when it is constructed and then
 * keeps one encoder.
 */
#include <gtest/gtest.h>

#include "foundation/networking/APIRequest.hpp"
#include "foundation/networking/HTTPRequest.hpp"
#include "foundation/networking/JSONParameterEncoder.hpp"
#include "foundation/networking/URLParameterEncoder.hpp"

#include <map>
#include <string>

namespace {

using namespace tessaline;

TEST(HTTPRequestTest, MethodsMatchTheirRawTextExactly) {
    EXPECT_EQ(httpMethodFromString("GET"), HTTPMethod::get);
    EXPECT_EQ(httpMethodFromString("POST"), HTTPMethod::post);
    EXPECT_EQ(httpMethodFromString("DELETE"), HTTPMethod::Delete);
    EXPECT_EQ(httpMethodFromString("PUT"), HTTPMethod::put);
    // Case, spaces and the whole word count: a near match gives no method and does not fall back
    // to GET.
    for (const char* text : {"get", "Post", " PUT", "PATCH", ""})
        EXPECT_EQ(httpMethodFromString(text), std::nullopt) << text;
    EXPECT_EQ(toString(HTTPMethod::Delete), "DELETE");
}

// A request that changes its own defaults, and whose parameters change between reads.
struct ProbeRequest final : HTTPRequest {
    using Response = std::map<std::string, std::string>;

    HTTPMethod verb = HTTPMethod::get;
    // Mutable because parameters() is const yet has to count. The count rises before it is
    // returned, so the first read carries 1.
    mutable int reads = 0;

    HTTPMethod method() const override { return verb; }
    std::string path() const override { return "probe"; }
    Parameters parameters() const override { return {{"read", ++reads}}; }
    std::map<std::string, std::string> headers() const override { return {{"X-Own", "1"}}; }
    int retryCount() const override { return 3; }
};

TEST(HTTPRequestTest, DefaultEncoderFollowsTheMethodAndIsBuiltAtEachRead) {
    ProbeRequest get;
    auto first = get.parameterEncoder();
    auto second = get.parameterEncoder();
    const auto* url = dynamic_cast<const URLParameterEncoder*>(first.get());
    ASSERT_NE(url, nullptr);
    // Both encoders are still held here, so different pointers mean two objects and not one
    // address used twice.
    EXPECT_NE(first, second);
    EXPECT_EQ(*url->parameters().at("read").intValue(), 1);
    EXPECT_EQ(*dynamic_cast<const URLParameterEncoder&>(*second).parameters().at("read").intValue(),
              2);

    for (HTTPMethod method : {HTTPMethod::post, HTTPMethod::put, HTTPMethod::Delete}) {
        ProbeRequest other;
        other.verb = method;
        EXPECT_NE(dynamic_cast<const JSONParameterEncoder*>(other.parameterEncoder().get()),
                  nullptr);
    }
}

TEST(HTTPRequestTest, WrapperCopiesTheWireFormButNotHeadersOrRetries) {
    ProbeRequest probe;
    probe.verb = HTTPMethod::post;
    // The wrapper reads from probe itself and not from a copy of it, or the count checked below
    // would have stayed at 0.
    const APIRequest<ProbeRequest> wrapped(probe);
    static_assert(std::is_same_v<APIRequest<ProbeRequest>::Response,
                                 APIResponse<std::map<std::string, std::string>>>);

    EXPECT_EQ(wrapped.method(), HTTPMethod::post);
    EXPECT_EQ(wrapped.path(), "probe");
    EXPECT_TRUE(wrapped.headers().empty());
    EXPECT_EQ(wrapped.retryCount(), 0);
    // Parameters were read once for the field and once more for the encoder.
    EXPECT_EQ(probe.reads, 2);
    // The field holds read 1 and the encoder read 2, so the two do not share one reading of the
    // parameters.
    EXPECT_EQ(*wrapped.parameters().at("read").intValue(), 1);
    const auto& encoder = dynamic_cast<const JSONParameterEncoder&>(*wrapped.parameterEncoder());
    EXPECT_EQ(*encoder.parameters().at("read").intValue(), 2);
    // The wrapper keeps its encoder rather than building a new one.
    EXPECT_EQ(wrapped.parameterEncoder(), wrapped.parameterEncoder());
}

} // namespace

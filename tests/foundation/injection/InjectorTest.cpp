/*
 * Pins the rule by which a dependency injector finds values: the type named when resolving must be
 * the one named when registering, with no conversion between them. The fixture gives each test an
 * empty container of its own and reaches it through the abstract Injector reference. A lookup that
 * finds nothing gives an empty result, which the tests check as false. The closing test covers
 * InjectionError by itself: equality, hashing and its shape behind an ErrorPtr.
 */
#include <gtest/gtest.h>

#include "foundation/injection/Injector.hpp"

#include <memory>
#include <string>
#include <unordered_set>

namespace {

using tessaline::DependencyInjector;
using tessaline::InjectionError;
using tessaline::Injector;

struct Client {
    virtual ~Client() = default;
    int id = 0;
};
struct SessionClient : Client {};

class InjectorTest : public ::testing::Test {
protected:
    DependencyInjector concrete;
    Injector& injector = concrete;
};

TEST_F(InjectorTest, ResolvesWhatWasRegisteredAndNothingElse) {
    EXPECT_FALSE(injector.resolve<std::string>());

    // The type is spelled out because a string literal is not a std::string and would otherwise be
    // deduced as something else.
    injector.registerValue<std::string>("purchase");
    injector.registerValue(42);
    EXPECT_EQ(injector.resolve<std::string>(), "purchase");
    EXPECT_EQ(injector.resolve<int>(), 42);
    // The 42 above would convert to long or double, but it was stored as int, so neither lookup
    // finds it.
    EXPECT_FALSE(injector.resolve<long>());
    EXPECT_FALSE(injector.resolve<double>());
}

TEST_F(InjectorTest, RegisteringAgainReplaces) {
    injector.registerValue<std::string>("first");
    injector.registerValue<std::string>("second");
    EXPECT_EQ(injector.resolve<std::string>(), "second");
}

TEST_F(InjectorTest, LooksUpTheExactTypeNamedInTheCall) {
    auto client = std::make_shared<SessionClient>();
    client->id = 7;

    // Registered under the base type: found there only, whatever the value's own type.
    injector.registerValue<std::shared_ptr<Client>>(client);
    auto asBase = injector.resolve<std::shared_ptr<Client>>();
    ASSERT_TRUE(asBase);
    EXPECT_EQ(asBase->get(), client.get());
    EXPECT_FALSE(injector.resolve<std::shared_ptr<SessionClient>>());

    // Registered under the derived type: not found under the base type.
    DependencyInjector other;
    other.registerValue(std::make_shared<SessionClient>());
    EXPECT_TRUE(other.resolve<std::shared_ptr<SessionClient>>());
    EXPECT_FALSE(other.resolve<std::shared_ptr<Client>>());
}

TEST(InjectionErrorTest, AllValuesAreEqualAndHashAlike) {
    const InjectionError a, b(InjectionError::Kind::dependencyNotRegistered);
    EXPECT_EQ(a, b);
    // Equal values must hash alike, or an unordered container could hold duplicates.
    EXPECT_EQ(std::hash<InjectionError>()(a), std::hash<InjectionError>()(b));

    tessaline::ErrorPtr error = InjectionError::dependencyNotRegistered();
    auto injection = std::dynamic_pointer_cast<const InjectionError>(error);
    ASSERT_TRUE(injection);
    EXPECT_EQ(injection->kind(), InjectionError::Kind::dependencyNotRegistered);
    EXPECT_EQ(error->description(), "dependencyNotRegistered");
}

} // namespace

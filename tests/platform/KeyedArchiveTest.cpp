#include <gtest/gtest.h>

#include <platform/KeyedArchive.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using platform::KeyedArchive;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

bool contains(const Bytes& haystack, std::string_view needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

/// `archive` with every occurrence of `from` replaced by `to` (of the same length).
Bytes patched(Bytes archive, std::string_view from, std::string_view to) {
    EXPECT_EQ(from.size(), to.size());
    auto it = archive.begin();
    bool found = false;
    while ((it = std::search(it, archive.end(), from.begin(), from.end())) != archive.end()) {
        std::copy(to.begin(), to.end(), it);
        found = true;
    }
    EXPECT_TRUE(found) << from;
    return archive;
}

const KeyedArchive::Dictionary sample = {
    {"checkoutToken", bytes(R"({"expires":64092211200,"value":"abc"})")},
    {"caf\xC3\xA9 \xE2\x82\xAC", bytes(std::string_view("binary \0 data", 13))},
    {"", bytes("")},
};

TEST(KeyedArchiveTest, WhatIsArchivedUnarchivesUnchanged) {
    for (const auto& dictionary : {KeyedArchive::Dictionary{}, sample}) {
        auto archive = KeyedArchive::archive(dictionary, "storage");
        ASSERT_TRUE(archive);
        EXPECT_EQ(KeyedArchive::unarchive(*archive, "storage"), dictionary);
    }
}

TEST(KeyedArchiveTest, IsABinaryPropertyListInTheKeyedArchiveLayout) {
    auto archive = KeyedArchive::archive(sample, "storage");
    ASSERT_TRUE(archive);
    EXPECT_TRUE(std::equal(archive->begin(), archive->begin() + 8, "bplist00"));
    for (std::string_view text :
         {"$archiver", "NSKeyedArchiver", "$version", "$top", "storage", "$objects", "$null",
          "NS.keys", "NS.objects", "$class", "$classname", "$classes", "NSMutableDictionary",
          "NSDictionary", "NSObject"})
        EXPECT_TRUE(contains(*archive, text)) << text;
}

TEST(KeyedArchiveTest, AnythingElseIsNotAKeyedArchive) {
    auto archive = KeyedArchive::archive(sample, "storage");
    ASSERT_TRUE(archive);
    Bytes truncated(archive->begin(), archive->begin() + archive->size() / 2);
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"text", bytes("storage")},
        {"XML property list",
         bytes(R"(<?xml version="1.0"?><plist version="1.0"><dict/></plist>)")},
        {"truncated", truncated},
        {"another archiver", patched(*archive, "NSKeyedArchiver", "NSKeyedArchivez")},
        {"another class", patched(*archive, "NSMutableDictionary", "NSMutableDictionarz")},
        {"no null object", patched(*archive, "$null", "$nulx")},
        {"no keys", patched(*archive, "NS.keys", "NS.kexs")},
    };
    for (const auto& [name, data] : cases)
        EXPECT_EQ(KeyedArchive::unarchive(data, "storage"), std::nullopt) << name;
    EXPECT_EQ(KeyedArchive::unarchive(*archive, "other"), std::nullopt);
}

TEST(KeyedArchiveTest, ReadingRefusesExactlyTheKeysWritingRefuses) {
    struct Case {
        const char* name;
        std::string_view key; // stands in for "checkoutToken" byte for byte
        bool inAFile;         // the container itself ends a text at a zero byte
    };
    const Case cases[] = {
        {"a byte that is not UTF-8", "checkoutT\xEFken", true},
        {"a lone continuation byte", "checkout\x80oken", true},
        {"a zero byte", std::string_view("checkout\0oken", 13), false},
    };
    auto archive = KeyedArchive::archive(sample, "storage");
    ASSERT_TRUE(archive);
    for (const auto& c : cases) {
        EXPECT_FALSE(KeyedArchive::archive({{std::string(c.key), {}}}, "storage")) << c.name;
        EXPECT_FALSE(KeyedArchive::archive({}, c.key)) << c.name;
        EXPECT_EQ(KeyedArchive::unarchive(*archive, c.key), std::nullopt) << c.name;
        if (c.inAFile) {
            auto damaged = patched(*archive, "checkoutToken", c.key);
            EXPECT_EQ(KeyedArchive::unarchive(damaged, "storage"), std::nullopt) << c.name;
        }
    }
}

} // namespace

/*
 * Checks that a dictionary of byte values survives archiving and unarchiving, that damaged or
 * foreign data is refused, and that the bytes written equal those libplist writes. patched makes
 * the damage by overwriting text in a good archive, while archiveWithLibplist builds the reference
 * from a tree. The dictionaries for the byte comparison get distinct values, because equal ones
 * might be written only once.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/KeyedArchive.hpp>

#include <plist/plist.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tessaline::platform::KeyedArchive;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// An ASCII text stands in a binary property list as plain characters, so a search of the raw bytes
// finds it without any parsing.
bool contains(const Bytes& haystack, std::string_view needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

/// `archive` with every occurrence of `from` replaced by `to` (of the same length).
Bytes patched(Bytes archive, std::string_view from, std::string_view to) {
    // The lengths must agree because the copy goes over the old bytes in place, and the offsets
    // stored in a binary property list stay right only if nothing moves.
    EXPECT_EQ(from.size(), to.size());
    auto it = archive.begin();
    bool found = false;
    // The search resumes at the spot just overwritten, so `to` must differ from `from`; with equal
    // texts the same place would be found again without end.
    while ((it = std::search(it, archive.end(), from.begin(), from.end())) != archive.end()) {
        std::copy(to.begin(), to.end(), it);
        found = true;
    }
    EXPECT_TRUE(found) << from;
    return archive;
}

// The damage tests overwrite the first key. The second value needs its length of 13, since a view
// made from the literal alone would stop at the zero byte.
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
    // Cutting the archive in half also removes the trailer, which a binary property list keeps at
    // its end and a reader needs to find the objects.
    Bytes truncated(archive->begin(), archive->begin() + archive->size() / 2);
    // The patched rows swap one character for another and stay well-formed property lists, so
    // their refusal has to come from checking the archive's own names.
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
        // The same text is tried as a dictionary key, as the root name to write and as the root
        // name to look up.
        EXPECT_FALSE(KeyedArchive::archive({{std::string(c.key), {}}}, "storage")) << c.name;
        EXPECT_FALSE(KeyedArchive::archive({}, c.key)) << c.name;
        EXPECT_EQ(KeyedArchive::unarchive(*archive, c.key), std::nullopt) << c.name;
        if (c.inAFile) {
            auto damaged = patched(*archive, "checkoutToken", c.key);
            EXPECT_EQ(KeyedArchive::unarchive(damaged, "storage"), std::nullopt) << c.name;
        }
    }
}

/// The archive as libplist writes it from a tree: the writer's former self, kept to pin the
/// layout byte for byte.
Bytes archiveWithLibplist(const KeyedArchive::Dictionary& dictionary, const std::string& root) {
    const char* classChain[] = {"NSMutableDictionary", "NSDictionary", "NSObject"};
    // The count n fixes the positions in $objects: 0 is $null, 1 the dictionary, 2 to n+1 the
    // keys, n+2 to 2n+1 the values and 2n+2 the class. With three entries the keys are 2 to 4, the
    // values 5 to 7 and the class 8. The UIDs below rely on this, so the nodes must be appended in
    // that order.
    const uint64_t count = dictionary.size();
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t dict = plist_new_dict();
    plist_array_append_item(objects, dict);
    plist_t keyRefs = plist_new_array();
    plist_t valueRefs = plist_new_array();
    plist_dict_set_item(dict, "NS.keys", keyRefs);
    plist_dict_set_item(dict, "NS.objects", valueRefs);
    plist_dict_set_item(dict, "$class", plist_new_uid(2 + 2 * count));
    uint64_t i = 0;
    for (const auto& [key, value] : dictionary) {
        plist_array_append_item(keyRefs, plist_new_uid(2 + i));
        plist_array_append_item(valueRefs, plist_new_uid(2 + count + i));
        plist_array_append_item(objects, plist_new_string(key.c_str()));
        ++i;
    }
    // A second pass, since the values come after the last key. The dictionary is unchanged between
    // the passes, so key i and value i belong together.
    for (const auto& [key, value] : dictionary) {
        plist_array_append_item(
            objects, plist_new_data(reinterpret_cast<const char*>(value.data()), value.size()));
    }
    plist_t classObject = plist_new_dict();
    plist_dict_set_item(classObject, "$classname", plist_new_string("NSMutableDictionary"));
    plist_t classes = plist_new_array();
    for (const char* name : classChain)
        plist_array_append_item(classes, plist_new_string(name));
    plist_dict_set_item(classObject, "$classes", classes);
    plist_array_append_item(objects, classObject);

    // Nodes put into a container belong to it, so freeing `top` releases the whole tree. The order
    // in which its entries are set shows in the bytes.
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "$version", plist_new_uint(100000));
    plist_dict_set_item(top, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_t roots = plist_new_dict();
    plist_dict_set_item(roots, root.c_str(), plist_new_uid(1));
    plist_dict_set_item(top, "$top", roots);
    plist_dict_set_item(top, "$objects", objects);

    char* buffer = nullptr;
    uint32_t length = 0;
    plist_to_bin(top, &buffer, &length);
    plist_free(top);
    // The buffer is separate from the tree, so it outlives plist_free; it is copied, then released
    // with the library's own function.
    Bytes result(buffer, buffer + length);
    plist_to_bin_free(buffer);
    return result;
}

/// Where two archives first differ, so that a failure does not print megabytes.
std::optional<std::size_t> firstDifference(const Bytes& a, const Bytes& b) {
    // Both ends are given, so unlike lengths are fine: if one archive is the start of the other,
    // the position reported is the shorter length.
    auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (inA == a.end() && inB == b.end())
        return std::nullopt;
    return static_cast<std::size_t>(inA - a.begin());
}

/// `keys`, each with a value of its own.
KeyedArchive::Dictionary withDistinctValues(const std::vector<std::string>& keys) {
    KeyedArchive::Dictionary dictionary;
    for (std::size_t i = 0; i < keys.size(); ++i)
        dictionary[keys[i]] = bytes("value " + std::to_string(i));
    return dictionary;
}

KeyedArchive::Dictionary numbered(std::size_t count, std::vector<std::string> more = {}) {
    for (std::size_t i = 0; i < count; ++i)
        more.push_back("key-" + std::to_string(i));
    return withDistinctValues(more);
}

TEST(KeyedArchiveTest, WritesWhatLibplistWritesForDistinctValues) {
    struct Case {
        const char* name;
        KeyedArchive::Dictionary dictionary;
        std::string root = "storage";
    };
    KeyedArchive::Dictionary sizes;
    // The sizes lie around the points where a length is stored differently: up to 14 it fits in
    // the marker byte, from 15 an integer follows, which needs two bytes at 256 and four at 65
    // 536.
    for (std::size_t size : {0, 14, 15, 255, 256, 65'536})
        sizes["size " + std::to_string(size)] = Bytes(size, static_cast<std::uint8_t>(size % 251));
    // Without merged texts an archive of n entries holds 4n + 28 objects.
    const Case cases[] = {
        {"empty", {}},
        {"one entry", numbered(1)},
        {"fourteen entries", numbered(14)},
        {"fifteen entries", numbered(15)},
        {"sixteen entries", numbered(16)},
        {"252 objects, one-byte references", numbered(56)},
        {"255 objects, a key merged", numbered(56, {"$null"})},
        {"256 objects, two-byte references", numbered(57)},
        {"65 536 objects, three-byte references", numbered(16'377)},
        {"values of every length marker, offsets of three bytes", sizes},
        {"keys beyond ASCII", withDistinctValues({"caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                                  "pre\xC3\xA7o com mais de quinze unidades"})},
        {"an empty key and a long one", withDistinctValues({"", std::string(300, 'k')})},
        {"keys equal to the archive's names",
         withDistinctValues({"$null", "NSKeyedArchiver", "NSMutableDictionary", "NSDictionary",
                             "NSObject", "$top", "$class", "NS.keys", "storage"})},
        {"a root key equal to a name written before it", numbered(2), "$top"},
        {"a root key equal to names written after it", numbered(2), "NS.keys"},
        {"a root key equal to a string value, not merged with it", numbered(2), "$null"},
        {"a root key beyond ASCII", numbered(2), "ra\xC3\xADz"},
    };
    // By that formula 56 entries make 4 * 56 + 28 = 252 objects and 57 make 256. Adding $null to
    // 56 also gives 57 entries, but that key shares the text already there, hence 255.
    for (const auto& c : cases) {
        auto archive = KeyedArchive::archive(c.dictionary, c.root);
        ASSERT_TRUE(archive) << c.name;
        const Bytes expected = archiveWithLibplist(c.dictionary, c.root);
        EXPECT_EQ(firstDifference(*archive, expected), std::nullopt)
            << c.name << ": " << archive->size() << " bytes written, " << expected.size()
            << " expected";
        EXPECT_EQ(KeyedArchive::unarchive(*archive, c.root), c.dictionary) << c.name;
    }
}

// libplist may or may not write equal values once, depending on where its nodes happen to lie;
// each is written on its own here, and either way they read back equal.
TEST(KeyedArchiveTest, EqualValuesReadBackEqual) {
    KeyedArchive::Dictionary dictionary;
    // A thousand equal values, with two empty ones added below, go through the round trip only;
    // their bytes are not compared.
    for (int i = 0; i < 1000; ++i)
        dictionary["key-" + std::to_string(i)] = bytes("a pending event of a typical size");
    dictionary["empty"] = {};
    dictionary["empty too"] = {};
    auto archive = KeyedArchive::archive(dictionary, "storage");
    ASSERT_TRUE(archive);
    EXPECT_EQ(KeyedArchive::unarchive(*archive, "storage"), dictionary);
}

} // namespace

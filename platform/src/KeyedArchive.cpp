#include "platform/KeyedArchive.hpp"

#include <plist/plist.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <set>

namespace platform {

namespace {

constexpr const char* archiverName = "NSKeyedArchiver";
constexpr std::uint64_t archiveVersion = 100000;
constexpr const char* className = "NSMutableDictionary";
constexpr const char* classChain[] = {"NSMutableDictionary", "NSDictionary", "NSObject"};

class ArchiveError final : public Error {
public:
    explicit ArchiveError(std::string message) : message_(std::move(message)) {}
    std::string description() const override { return message_; }

private:
    std::string message_;
};

ErrorPtr archiveError(std::string message) {
    return std::make_shared<ArchiveError>(std::move(message));
}

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

bool isValidUTF8(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &error);
    return error != U_INVALID_CHAR_FOUND && error != U_ILLEGAL_ARGUMENT_ERROR;
}

/// What a key may be, read or written alike: a file holding any other key could be read but
/// never saved again.
bool isValidKey(std::string_view key) {
    return key.find('\0') == std::string_view::npos && isValidUTF8(key);
}

// ---- Reading: every check answers false for anything `archive` would not have written.

plist_t dictItem(plist_t dict, const char* key) {
    return plist_dict_get_item(dict, key);
}

bool isType(plist_t node, plist_type type) {
    return node && plist_get_node_type(node) == type;
}

bool stringEquals(plist_t node, std::string_view expected) {
    if (!isType(node, PLIST_STRING))
        return false;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text && std::string_view(text, length) == expected;
}

/// The items of an array node, read in one pass: indexed access walks the array each time.
std::vector<plist_t> itemsOf(plist_t array) {
    std::vector<plist_t> items;
    plist_array_iter iter = nullptr;
    plist_array_new_iter(array, &iter);
    if (!iter)
        return items;
    for (plist_t item = nullptr;;) {
        plist_array_next_item(array, iter, &item);
        if (!item)
            break;
        items.push_back(item);
    }
    std::free(iter);
    return items;
}

/// The object a UID node refers to, never the "$null" at index 0.
plist_t referenced(const std::vector<plist_t>& objects, plist_t uidNode) {
    if (!isType(uidNode, PLIST_UID))
        return nullptr;
    uint64_t index = 0;
    plist_get_uid_val(uidNode, &index);
    if (index == 0 || index >= objects.size())
        return nullptr;
    return objects[index];
}

bool isDictionaryClass(plist_t node) {
    if (!isType(node, PLIST_DICT) || plist_dict_get_size(node) != 2 ||
        !stringEquals(dictItem(node, "$classname"), className))
        return false;
    plist_t classes = dictItem(node, "$classes");
    if (!isType(classes, PLIST_ARRAY) || plist_array_get_size(classes) != std::size(classChain))
        return false;
    for (uint32_t i = 0; i < std::size(classChain); ++i) {
        if (!stringEquals(plist_array_get_item(classes, i), classChain[i]))
            return false;
    }
    return true;
}

std::optional<KeyedArchive::Dictionary> readArchive(plist_t top, std::string_view rootKey) {
    if (!isType(top, PLIST_DICT) || plist_dict_get_size(top) != 4 ||
        !stringEquals(dictItem(top, "$archiver"), archiverName))
        return std::nullopt;
    plist_t version = dictItem(top, "$version");
    if (!isType(version, PLIST_UINT) || plist_uint_val_compare(version, archiveVersion) != 0)
        return std::nullopt;
    plist_t objectsNode = dictItem(top, "$objects");
    if (!isType(objectsNode, PLIST_ARRAY))
        return std::nullopt;
    std::vector<plist_t> objects = itemsOf(objectsNode);
    if (objects.empty() || !stringEquals(objects[0], "$null"))
        return std::nullopt;

    plist_t roots = dictItem(top, "$top");
    std::string key(rootKey);
    if (!isType(roots, PLIST_DICT) || plist_dict_get_size(roots) != 1 || !isValidKey(key))
        return std::nullopt;
    plist_t root = referenced(objects, dictItem(roots, key.c_str()));
    if (!isType(root, PLIST_DICT) || plist_dict_get_size(root) != 3 ||
        !isDictionaryClass(referenced(objects, dictItem(root, "$class"))))
        return std::nullopt;

    plist_t keysNode = dictItem(root, "NS.keys");
    plist_t valuesNode = dictItem(root, "NS.objects");
    if (!isType(keysNode, PLIST_ARRAY) || !isType(valuesNode, PLIST_ARRAY))
        return std::nullopt;
    std::vector<plist_t> keys = itemsOf(keysNode);
    std::vector<plist_t> values = itemsOf(valuesNode);
    if (keys.size() != values.size())
        return std::nullopt;

    KeyedArchive::Dictionary result;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        plist_t keyNode = referenced(objects, keys[i]);
        plist_t valueNode = referenced(objects, values[i]);
        if (!isType(keyNode, PLIST_STRING) || !isType(valueNode, PLIST_DATA))
            return std::nullopt;
        uint64_t keyLength = 0;
        const char* keyText = plist_get_string_ptr(keyNode, &keyLength);
        uint64_t dataLength = 0;
        const char* data = plist_get_data_ptr(valueNode, &dataLength);
        if (!keyText || (!data && dataLength != 0))
            return std::nullopt;
        std::string keyString(keyText, keyLength);
        if (!isValidKey(keyString))
            return std::nullopt;
        std::vector<std::uint8_t> bytes(data, data + dataLength);
        if (!result.emplace(std::move(keyString), std::move(bytes)).second)
            return std::nullopt; // the same key twice
    }
    return result;
}

} // namespace

std::expected<std::vector<std::uint8_t>, ErrorPtr>
KeyedArchive::archive(const Dictionary& dictionary, std::string_view rootKey) {
    try {
        std::string root(rootKey);
        if (!isValidKey(root))
            return std::unexpected(archiveError("The root key is not a valid text."));
        for (const auto& [key, value] : dictionary) {
            if (!isValidKey(key))
                return std::unexpected(archiveError("A dictionary key is not a valid text."));
        }

        // $objects: "$null", the dictionary, its keys, its values, the dictionary's class.
        const uint64_t count = dictionary.size();
        const uint64_t firstKey = 2;
        const uint64_t firstValue = firstKey + count;
        const uint64_t classIndex = firstValue + count;

        Plist objects(plist_new_array());
        plist_array_append_item(objects.get(), plist_new_string("$null"));
        plist_t dict = plist_new_dict();
        plist_array_append_item(objects.get(), dict);
        plist_t keyRefs = plist_new_array();
        plist_t valueRefs = plist_new_array();
        plist_dict_set_item(dict, "NS.keys", keyRefs);
        plist_dict_set_item(dict, "NS.objects", valueRefs);
        plist_dict_set_item(dict, "$class", plist_new_uid(classIndex));
        uint64_t i = 0;
        for (const auto& entry : dictionary) {
            plist_array_append_item(keyRefs, plist_new_uid(firstKey + i));
            plist_array_append_item(valueRefs, plist_new_uid(firstValue + i));
            plist_array_append_item(objects.get(), plist_new_string(entry.first.c_str()));
            ++i;
        }
        for (const auto& entry : dictionary) {
            const auto& bytes = entry.second;
            plist_array_append_item(
                objects.get(),
                plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        plist_t classObject = plist_new_dict();
        plist_dict_set_item(classObject, "$classname", plist_new_string(className));
        plist_t classes = plist_new_array();
        for (const char* name : classChain)
            plist_array_append_item(classes, plist_new_string(name));
        plist_dict_set_item(classObject, "$classes", classes);
        plist_array_append_item(objects.get(), classObject);

        Plist top(plist_new_dict());
        plist_dict_set_item(top.get(), "$version", plist_new_uint(archiveVersion));
        plist_dict_set_item(top.get(), "$archiver", plist_new_string(archiverName));
        plist_t roots = plist_new_dict();
        plist_dict_set_item(roots, root.c_str(), plist_new_uid(1));
        plist_dict_set_item(top.get(), "$top", roots);
        plist_dict_set_item(top.get(), "$objects", objects.release());

        char* buffer = nullptr;
        uint32_t length = 0;
        plist_to_bin(top.get(), &buffer, &length);
        if (!buffer)
            return std::unexpected(archiveError("The archive could not be written."));
        std::unique_ptr<char, decltype(&plist_to_bin_free)> owned(buffer, &plist_to_bin_free);
        return std::vector<std::uint8_t>(buffer, buffer + length);
    } catch (const std::bad_alloc&) {
        return std::unexpected(archiveError("Out of memory while writing the archive."));
    }
}

std::optional<KeyedArchive::Dictionary> KeyedArchive::unarchive(std::span<const std::uint8_t> bytes,
                                                                std::string_view rootKey) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    const char* data = reinterpret_cast<const char*>(bytes.data());
    // Only the binary form: anything else is not what `archive` writes.
    if (!plist_is_binary(data, static_cast<uint32_t>(bytes.size())))
        return std::nullopt;
    try {
        plist_t parsed = nullptr;
        plist_from_bin(data, static_cast<uint32_t>(bytes.size()), &parsed);
        Plist top(parsed);
        if (!top)
            return std::nullopt;
        return readArchive(top.get(), rootKey);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace platform

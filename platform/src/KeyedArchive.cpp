#include "tessaline/platform/KeyedArchive.hpp"

#include <plist/plist.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <set>

namespace tessaline::platform {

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

/// Longer texts are beyond what ICU converts.
bool fitsICU(std::string_view text) {
    return text.size() <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
}

/// Bytes 0x01-0x7F only: valid as they stand, and written as they stand. Nearly every key.
bool isPlainASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c - 1) < 0x7F; });
}

bool isValidUTF8(std::string_view text) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &error);
    return error != U_INVALID_CHAR_FOUND && error != U_ILLEGAL_ARGUMENT_ERROR;
}

/// What a key may be, read or written alike: a file holding any other key could be read but
/// never saved again.
bool isValidKey(std::string_view key) {
    if (!fitsICU(key))
        return false;
    return isPlainASCII(key) || (key.find('\0') == std::string_view::npos && isValidUTF8(key));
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

// ---- Writing: the binary property list laid out directly, with no tree in between. Objects come
// in the order and form libplist's writer gives the same tree (depth first, a container before
// its children, a dictionary's keys before its values, equal texts of one kind written once), so
// files stay byte for byte what they were. Two passes: sizes, then one buffer of the exact size.

constexpr std::uint8_t intMarker = 0x10;
constexpr std::uint8_t dataMarker = 0x40;
constexpr std::uint8_t asciiMarker = 0x50;
constexpr std::uint8_t utf16Marker = 0x60;
constexpr std::uint8_t uidMarker = 0x80;
constexpr std::uint8_t arrayMarker = 0xA0;
constexpr std::uint8_t dictMarker = 0xD0;
constexpr std::string_view magic = "bplist00";
constexpr std::uint64_t trailerSize = 32;
constexpr std::string_view nullName = "$null";

int bytesFor(std::uint64_t value) {
    if (value < (1ULL << 8))
        return 1;
    if (value < (1ULL << 16))
        return 2;
    if (value < (1ULL << 24))
        return 3;
    return value < (1ULL << 32) ? 4 : 8;
}

/// Integers are never three bytes wide; references and offsets may be.
int intBytesFor(std::uint64_t value) {
    const int bytes = bytesFor(value);
    return bytes == 3 ? 4 : bytes;
}

void putBigEndian(std::uint8_t* at, std::uint64_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        *at++ = static_cast<std::uint8_t>(value >> shift);
}

/// A text as it is written: ASCII byte for byte, anything else in UTF-16.
struct Text {
    std::string_view utf8;
    bool ascii = true;
    std::size_t utf16Begin = 0; // in the archiver's UTF-16 buffer
    std::size_t utf16Length = 0;
};

/// An object's number, and whether it is written where it is met: an equal text of the same
/// kind met earlier is that object again.
struct Object {
    std::uint64_t number = 0;
    bool first = true;
};

enum class TextKind { key, value };

class Numbering {
public:
    std::uint64_t count() const { return next_; }

    Object next() { return run(1); }

    /// The first of `length` objects in a row.
    Object run(std::uint64_t length) {
        Object first{next_, true};
        next_ += length;
        return first;
    }

    Object text(std::string_view text, TextKind kind) {
        for (const auto& named : named_) {
            if (named.kind == kind && named.text == text)
                return {named.number, false};
        }
        name(text, kind, next_);
        return next();
    }

    /// Notes a text numbered elsewhere, for equal texts met later.
    void name(std::string_view text, TextKind kind, std::uint64_t number) {
        named_.push_back({text, kind, number});
    }

private:
    struct Named {
        std::string_view text;
        TextKind kind;
        std::uint64_t number;
    };
    std::vector<Named> named_; // the archive's own names, the root key and keys equal to them
    std::uint64_t next_ = 0;
};

bool isClassName(std::string_view text) {
    return std::find(std::begin(classChain), std::end(classChain), text) != std::end(classChain);
}

/// First pass: counts the bytes.
struct Measure {
    std::uint64_t size = 0;

    void begin(std::uint64_t) {}
    void byte(std::uint8_t) { ++size; }
    void bytes(const void*, std::size_t count) { size += count; }
    void bigEndian(std::uint64_t, int width) { size += static_cast<std::uint64_t>(width); }
    void utf16(const UChar*, std::size_t count) { size += 2 * static_cast<std::uint64_t>(count); }
};

/// Second pass: writes in place, noting each object's offset in the table after the objects.
class Write {
public:
    Write(std::uint8_t* base, std::uint8_t* table, int offsetSize)
        : base_(base), at_(base + magic.size()), table_(table), offsetSize_(offsetSize) {}

    std::uint8_t* at() const { return at_; }

    void begin(std::uint64_t number) {
        putBigEndian(table_ + number * static_cast<std::uint64_t>(offsetSize_),
                     static_cast<std::uint64_t>(at_ - base_), offsetSize_);
    }
    void byte(std::uint8_t value) { *at_++ = value; }
    void bytes(const void* data, std::size_t count) {
        if (count != 0)
            std::memcpy(at_, data, count);
        at_ += count;
    }
    void bigEndian(std::uint64_t value, int width) {
        putBigEndian(at_, value, width);
        at_ += width;
    }
    void utf16(const UChar* units, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            *at_++ = static_cast<std::uint8_t>(units[i] >> 8);
            *at_++ = static_cast<std::uint8_t>(units[i]);
        }
    }

private:
    std::uint8_t* base_;
    std::uint8_t* at_;
    std::uint8_t* table_;
    int offsetSize_;
};

/// A marker with a count of 0-14 in its low bits, or 0xF and the count as an integer after it.
template <class Out> void writeMarker(Out& out, std::uint8_t marker, std::uint64_t count) {
    if (count < 15) {
        out.byte(static_cast<std::uint8_t>(marker | count));
        return;
    }
    out.byte(marker | 0x0F);
    const int width = intBytesFor(count);
    out.byte(static_cast<std::uint8_t>(intMarker | std::countr_zero(unsigned(width))));
    out.bigEndian(count, width);
}

class Archiver {
public:
    explicit Archiver(const KeyedArchive::Dictionary& dictionary) : dictionary_(dictionary) {}

    std::expected<std::vector<std::uint8_t>, ErrorPtr> archive(std::string_view rootKey) {
        if (!prepare(rootKey, root_))
            return std::unexpected(archiveError("The root key is not a valid text."));
        for (const auto& entry : dictionary_) {
            Text key;
            if (!prepare(entry.first, key))
                return std::unexpected(archiveError("A dictionary key is not a valid text."));
            if (!key.ascii)
                wideKeys_.push_back(key);
        }
        const std::uint64_t count = number();
        refSize_ = bytesFor(count);

        Measure measure;
        writeObjects(measure);
        const std::uint64_t tableOffset = magic.size() + measure.size;
        const int offsetSize = bytesFor(tableOffset);
        const std::uint64_t size = tableOffset + count * offsetSize + trailerSize;
        // What could not be read back is never written.
        if (size > std::numeric_limits<std::uint32_t>::max())
            return std::unexpected(archiveError("The archive is too large for the container."));

        std::vector<std::uint8_t> bytes(size);
        std::copy(magic.begin(), magic.end(), bytes.begin());
        std::uint8_t* table = bytes.data() + tableOffset;
        Write write(bytes.data(), table, offsetSize);
        writeObjects(write);
        if (write.at() != table)
            return std::unexpected(archiveError("The archive could not be written."));

        // Trailer: six unused bytes, the offset and reference sizes, the object count, the root
        // object (the first) and where the offset table starts.
        std::uint8_t* trailer = table + count * offsetSize;
        trailer[6] = static_cast<std::uint8_t>(offsetSize);
        trailer[7] = static_cast<std::uint8_t>(refSize_);
        putBigEndian(trailer + 8, count, 8);
        putBigEndian(trailer + 16, 0, 8);
        putBigEndian(trailer + 24, tableOffset, 8);
        return bytes;
    }

private:
    /// False for a key that is not valid UTF-8 or holds a zero byte; converts any other
    /// non-ASCII key to UTF-16 on the way.
    bool prepare(std::string_view utf8, Text& text) {
        text = Text{utf8};
        if (!fitsICU(utf8))
            return false;
        if (isPlainASCII(utf8))
            return true;
        if (utf8.find('\0') != std::string_view::npos)
            return false;
        text.ascii = false;
        text.utf16Begin = utf16_.size();
        // UTF-16 never needs more units than UTF-8 has bytes.
        utf16_.resize(text.utf16Begin + utf8.size());
        UErrorCode error = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(utf16_.data() + text.utf16Begin, static_cast<int32_t>(utf8.size()), &length,
                      utf8.data(), static_cast<int32_t>(utf8.size()), &error);
        if (U_FAILURE(error))
            return false;
        text.utf16Length = static_cast<std::size_t>(length);
        utf16_.resize(text.utf16Begin + text.utf16Length);
        return true;
    }

    /// A key equal to a string written before the keys is that string; any other takes the
    /// next number of the keys' run.
    Object keyObject(std::string_view key, std::uint64_t& nextKey) const {
        if (key == archiverName)
            return {archiver_.number, false};
        if (key == nullName)
            return {null_.number, false};
        return {nextKey++, true};
    }

    /// Calls `visit(object, text, value)` for each entry in order, alike in every pass. Nothing
    /// is kept per entry: a large buffer alive beside the archive's own would only make the
    /// allocator reach for fresh memory on every save.
    template <class Visit> void forEachEntry(Visit&& visit) const {
        std::uint64_t nextKey = firstKey_.number;
        std::size_t nextWide = 0;
        for (const auto& [key, value] : dictionary_) {
            const Text text = isPlainASCII(key) ? Text{key} : wideKeys_[nextWide++];
            visit(keyObject(key, nextKey), text, value);
        }
    }

    /// Numbers the objects in the order they are written; answers how many there are.
    std::uint64_t number() {
        const std::uint64_t count = dictionary_.size();
        Numbering numbering;
        top_ = numbering.next();
        versionKey_ = numbering.text("$version", TextKind::key);
        version_ = numbering.next();
        archiverKey_ = numbering.text("$archiver", TextKind::key);
        archiver_ = numbering.text(archiverName, TextKind::value);
        topKey_ = numbering.text("$top", TextKind::key);
        roots_ = numbering.next();
        rootKey_ = numbering.text(root_.utf8, TextKind::key);
        rootUID_ = numbering.next();
        objectsKey_ = numbering.text("$objects", TextKind::key);
        objects_ = numbering.next();
        null_ = numbering.text(nullName, TextKind::value);
        rootObject_ = numbering.next();
        keysKey_ = numbering.text("NS.keys", TextKind::key);
        keyRefs_ = numbering.next();
        firstKeyUID_ = numbering.run(count);
        valuesKey_ = numbering.text("NS.objects", TextKind::key);
        valueRefs_ = numbering.next();
        firstValueUID_ = numbering.run(count);
        classKey_ = numbering.text("$class", TextKind::key);
        classUID_ = numbering.next();
        firstKey_ = numbering.run(0);
        std::uint64_t nextKey = firstKey_.number;
        for (const auto& entry : dictionary_) {
            // The class names come later: a key equal to one is the object they refer to.
            const Object key = keyObject(entry.first, nextKey);
            if (key.first && isClassName(entry.first))
                numbering.name(entry.first, TextKind::value, key.number);
        }
        numbering.run(nextKey - firstKey_.number);
        firstValue_ = numbering.run(count);
        classObject_ = numbering.next();
        classNameKey_ = numbering.text("$classname", TextKind::key);
        className_ = numbering.text(className, TextKind::value);
        classesKey_ = numbering.text("$classes", TextKind::key);
        classes_ = numbering.next();
        for (std::size_t i = 0; i < std::size(classChain); ++i)
            chain_[i] = numbering.text(classChain[i], TextKind::value);
        return numbering.count();
    }

    template <class Out> void writeObjects(Out& out) const {
        auto refs = [&](std::initializer_list<Object> objects) {
            for (const Object& object : objects)
                out.bigEndian(object.number, refSize_);
        };
        auto run = [&](Object first, std::uint64_t count) {
            for (std::uint64_t i = 0; i < count; ++i)
                out.bigEndian(first.number + i, refSize_);
        };
        auto container = [&](Object object, std::uint8_t marker, std::uint64_t count) {
            out.begin(object.number);
            writeMarker(out, marker, count);
        };
        auto text = [&](Object object, const Text& text) {
            if (!object.first)
                return;
            out.begin(object.number);
            if (text.ascii) {
                writeMarker(out, asciiMarker, text.utf8.size());
                out.bytes(text.utf8.data(), text.utf8.size());
            } else {
                writeMarker(out, utf16Marker, text.utf16Length);
                out.utf16(utf16_.data() + text.utf16Begin, text.utf16Length);
            }
        };
        auto name = [&](Object object, std::string_view name) { text(object, Text{name}); };
        auto integer = [&](Object object, std::uint8_t marker, std::uint64_t value) {
            out.begin(object.number);
            const int width = intBytesFor(value);
            // A UID's marker holds its width less one; an integer's, the power of two.
            out.byte(static_cast<std::uint8_t>(
                marker | (marker == uidMarker ? width - 1 : std::countr_zero(unsigned(width)))));
            out.bigEndian(value, width);
        };
        const std::uint64_t count = dictionary_.size();
        // Indexes into $objects: "$null", the dictionary, its keys, its values, its class.
        const std::uint64_t firstKeyIndex = 2;
        const std::uint64_t firstValueIndex = firstKeyIndex + count;
        const std::uint64_t classIndex = firstValueIndex + count;

        container(top_, dictMarker, 4);
        refs({versionKey_, archiverKey_, topKey_, objectsKey_});
        refs({version_, archiver_, roots_, objects_});
        name(versionKey_, "$version");
        integer(version_, intMarker, archiveVersion);
        name(archiverKey_, "$archiver");
        name(archiver_, archiverName);
        name(topKey_, "$top");
        container(roots_, dictMarker, 1);
        refs({rootKey_, rootUID_});
        text(rootKey_, root_);
        integer(rootUID_, uidMarker, 1);
        name(objectsKey_, "$objects");

        container(objects_, arrayMarker, 2 * count + 3);
        refs({null_, rootObject_});
        forEachEntry([&](Object key, const Text&, const auto&) { refs({key}); });
        run(firstValue_, count);
        refs({classObject_});
        name(null_, nullName);
        container(rootObject_, dictMarker, 3);
        refs({keysKey_, valuesKey_, classKey_, keyRefs_, valueRefs_, classUID_});
        name(keysKey_, "NS.keys");
        container(keyRefs_, arrayMarker, count);
        run(firstKeyUID_, count);
        for (std::uint64_t i = 0; i < count; ++i)
            integer({firstKeyUID_.number + i}, uidMarker, firstKeyIndex + i);
        name(valuesKey_, "NS.objects");
        container(valueRefs_, arrayMarker, count);
        run(firstValueUID_, count);
        for (std::uint64_t i = 0; i < count; ++i)
            integer({firstValueUID_.number + i}, uidMarker, firstValueIndex + i);
        name(classKey_, "$class");
        integer(classUID_, uidMarker, classIndex);
        forEachEntry([&](Object key, const Text& keyText, const auto&) { text(key, keyText); });
        std::uint64_t valueNumber = firstValue_.number;
        for (const auto& entry : dictionary_) {
            out.begin(valueNumber++);
            writeMarker(out, dataMarker, entry.second.size());
            out.bytes(entry.second.data(), entry.second.size());
        }

        container(classObject_, dictMarker, 2);
        refs({classNameKey_, classesKey_, className_, classes_});
        name(classNameKey_, "$classname");
        name(className_, className);
        name(classesKey_, "$classes");
        container(classes_, arrayMarker, std::size(classChain));
        refs({chain_[0], chain_[1], chain_[2]});
        for (std::size_t i = 0; i < std::size(classChain); ++i)
            name(chain_[i], classChain[i]);
    }

    const KeyedArchive::Dictionary& dictionary_;
    std::vector<UChar> utf16_; // of the texts beyond ASCII
    std::vector<Text> wideKeys_;
    Text root_;
    int refSize_ = 1;
    // Each object's number, in the order the objects are written.
    Object top_, versionKey_, version_, archiverKey_, archiver_, topKey_, roots_, rootKey_,
        rootUID_, objectsKey_, objects_, null_, rootObject_, keysKey_, keyRefs_, firstKeyUID_,
        valuesKey_, valueRefs_, firstValueUID_, classKey_, classUID_, firstKey_, firstValue_,
        classObject_, classNameKey_, className_, classesKey_, classes_, chain_[3];
};

} // namespace

std::expected<std::vector<std::uint8_t>, ErrorPtr>
KeyedArchive::archive(const Dictionary& dictionary, std::string_view rootKey) {
    try {
        return Archiver(dictionary).archive(rootKey);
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

} // namespace tessaline::platform

#pragma once
// The text of the Linux settings file, read and written byte for byte as QSettings' native
// format does, so that files older versions wrote, files a person edits and files an old
// version writes beside this one all read the same either way.
//
// Text is held as UTF-16, as QSettings holds it: the order of sections and keys, the escaping of
// keys and the reach of `\x` escapes all follow UTF-16 code units.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ardevo::settings::ini {

// One value as QSettings understands it once read.
struct Value {
    enum class Kind {
        Text,       // a plain string
        Bytes,      // @ByteArray(...): `text` holds one byte per code unit
        Invalid,    // @Invalid()
        Geometry,   // @Rect, @Size, @Point: `text` is the normalised form
        Opaque,     // @Variant(...), @DateTime(...): kept as read
        TextList,   // unquoted commas, every item plain text
        MixedList,  // unquoted commas, some item is one of the kinds above
    };
    Kind kind = Kind::Text;
    std::u16string text;
    std::vector<Value> items;
};

// Full keys "section/key" (a key of no section has no slash), as QSettings names them.
using Entries = std::map<std::u16string, Value>;

// Parses the whole file. `wellFormed` turns false on lines QSettings reports as format errors
// (it reads the rest all the same).
Entries Parse(std::string_view bytes, bool* wellFormed = nullptr);

// The file QSettings writes for these entries.
std::string Serialise(const Entries& entries);

// The string the profile reads from a value; none where QSettings' value has no string.
std::optional<std::string> AsText(const Value& value);

// QSettings' key: "a//b/" is "a/b".
std::u16string NormalisedKey(std::u16string_view key);

std::u16string FromUtf8(std::string_view bytes);
std::string ToUtf8(std::u16string_view text);

}  // namespace ardevo::settings::ini

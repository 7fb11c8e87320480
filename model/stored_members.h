#pragma once
// The stored members of a record, listed once with the name each is stored under, and used both
// to write the record and to read it back: a member cannot be written and never read, or read
// under another name than the one it was written under.
//
//   using Member = StoredMember<Card>;
//   constexpr Member kCardMembers[] = {
//       Member::Value<&Card::Name>("Name"),
//       Member::Enum<&Card::Kind, &KindFromName, kKindCount>("Kind"),
//   };
//   Json j = WriteMembers(kCardMembers, card);
//   ReadMembers(kCardMembers, reader, card);
//
// Reading follows JsonReader: an absent member leaves the field as it was (its construction
// value), and a member of the wrong type leaves it too and adds one problem line.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/core/interned_text.h"
#include "platform/json/json.h"

namespace stored_members {

inline std::string Quoted(const char* name) {
    return "\"" + std::string(name) + "\"";
}

// Plain values: numbers, truth values, texts and lists of them.
inline void ReadValue(platform::JsonReader& r, const char* name, int& v) {
    r.Int(name, v);
}
inline void ReadValue(platform::JsonReader& r, const char* name, float& v) {
    r.Float(name, v);
}
inline void ReadValue(platform::JsonReader& r, const char* name, bool& v) {
    r.Bool(name, v);
}
inline void ReadValue(platform::JsonReader& r, const char* name, std::string& v) {
    r.String(name, v);
}
inline void ReadValue(platform::JsonReader& r, const char* name, std::vector<int>& v) {
    r.IntList(name, v);
}
inline void ReadValue(platform::JsonReader& r, const char* name, std::vector<std::string>& v) {
    r.StringList(name, v);
}
inline void ReadValue(platform::JsonReader& r, const char* name, BoardGameModel::InternedText& v) {
    std::string text = v;
    if (r.String(name, text))
        v = text;
}
inline void ReadValue(platform::JsonReader& r, const char* name, std::vector<bool>& v) {
    const platform::Json* member = r.Member(name);
    if (!member)
        return;
    std::vector<bool> values;
    if (member->is_array()) {
        for (const platform::Json& item : *member) {
            if (!item.is_boolean())
                break;
            values.push_back(item.get<bool>());
        }
    }
    if (!member->is_array() || values.size() != member->size()) {
        r.Problem(Quoted(name) + " must be a list of true or false");
        return;
    }
    v = std::move(values);
}

template <class T>
platform::Json WriteValue(const T& v) {
    return platform::Json(v);
}
inline platform::Json WriteValue(const BoardGameModel::InternedText& v) {
    return platform::Json(v.str());
}

// Reads a nested object; its problems are passed on to the reader of the record that holds it.
template <class T, void (*Read)(platform::JsonReader&, T&)>
void ReadNested(platform::JsonReader& outer, const std::string& where, const platform::Json& object,
                T& into) {
    std::vector<std::string> problems;
    platform::JsonReader inner(object, where, &problems);
    Read(inner, into);
    for (const auto& problem : problems)
        outer.Problem(problem);
}

}  // namespace stored_members

template <class Record>
struct StoredMember {
    const char* name;
    void (*write)(platform::Json& object, const char* name, const Record& record);
    // Null for a member written for whoever reads the text and never read back.
    void (*read)(platform::JsonReader& reader, const char* name, Record& record);

    // A plain value (see stored_members::ReadValue).
    template <auto Field>
    static constexpr StoredMember Value(const char* name) {
        return {name, &WriteField<Field>, &ReadField<Field>};
    }

    // An enumeration, stored as its number; read from its number or, when fromName is given,
    // from its name.
    template <auto Field, auto FromName, int Count>
    static constexpr StoredMember Enum(const char* name) {
        return {name, &WriteEnum<Field>, &ReadEnum<Field, FromName, Count>};
    }

    // A record of another kind held by shared pointer: an object, or null for none.
    template <auto Field, auto Read>
    static constexpr StoredMember Object(const char* name) {
        return {name, &WriteObject<Field>, &ReadObject<Field, Read>};
    }

    // A record of another kind held by value, always an object.
    template <auto Field, auto Read>
    static constexpr StoredMember Nested(const char* name) {
        return {name, &WriteField<Field>, &ReadNestedField<Field, Read>};
    }

    // A list of records of another kind held by shared pointers.
    template <auto Field, auto Read>
    static constexpr StoredMember ObjectList(const char* name) {
        return {name, &WriteObjectList<Field>, &ReadObjectList<Field, Read>};
    }

  private:
    template <auto Field>
    static void WriteField(platform::Json& object, const char* name, const Record& record) {
        object[name] = stored_members::WriteValue(record.*Field);
    }
    template <auto Field>
    static void ReadField(platform::JsonReader& reader, const char* name, Record& record) {
        stored_members::ReadValue(reader, name, record.*Field);
    }

    template <auto Field>
    static void WriteEnum(platform::Json& object, const char* name, const Record& record) {
        object[name] = static_cast<int>(record.*Field);
    }
    template <auto Field, auto FromName, int Count>
    static void ReadEnum(platform::JsonReader& reader, const char* name, Record& record) {
        const platform::Json* member = reader.Member(name);
        if (!member)
            return;
        constexpr bool byName = !std::is_null_pointer_v<decltype(FromName)>;
        int value = 0;
        if constexpr (byName) {
            if (member->is_string()) {
                if (!FromName(member->template get_ref<const std::string&>(), record.*Field))
                    reader.Problem(stored_members::Quoted(name) + " \"" +
                                   member->template get<std::string>() + "\" is not a known name");
                return;
            }
        }
        if (platform::JsonReader::ToInt(*member, value) && value >= 0 && value < Count) {
            record.*Field = static_cast<std::remove_reference_t<decltype(record.*Field)>>(value);
        } else {
            reader.Problem(stored_members::Quoted(name) + " must be " + (byName ? "a name or " : "") +
                           "a number from 0 to " + std::to_string(Count - 1));
        }
    }

    template <auto Field>
    static void WriteObject(platform::Json& object, const char* name, const Record& record) {
        const auto& held = record.*Field;
        object[name] = held ? platform::Json(*held) : platform::Json(nullptr);
    }
    template <auto Field, auto Read>
    static void ReadObject(platform::JsonReader& reader, const char* name, Record& record) {
        using Held = typename std::remove_reference_t<decltype(record.*Field)>::element_type;
        const platform::Json* member = reader.Member(name);
        if (!member)
            return;
        if (member->is_null()) {
            (record.*Field).reset();
            return;
        }
        if (!member->is_object()) {
            reader.Problem(stored_members::Quoted(name) + " must be an object or null");
            return;
        }
        auto held = std::make_shared<Held>();
        stored_members::ReadNested<Held, Read>(reader, stored_members::Quoted(name), *member, *held);
        record.*Field = std::move(held);
    }

    template <auto Field, auto Read>
    static void ReadNestedField(platform::JsonReader& reader, const char* name, Record& record) {
        using Held = std::remove_reference_t<decltype(record.*Field)>;
        const platform::Json* member = reader.Member(name);
        if (!member)
            return;
        if (!member->is_object()) {
            reader.Problem(stored_members::Quoted(name) + " must be an object");
            return;
        }
        stored_members::ReadNested<Held, Read>(reader, stored_members::Quoted(name), *member, record.*Field);
    }

    template <auto Field>
    static void WriteObjectList(platform::Json& object, const char* name, const Record& record) {
        platform::Json list = platform::Json::array();
        for (const auto& held : record.*Field) {
            if (held)
                list.push_back(platform::Json(*held));
        }
        object[name] = std::move(list);
    }
    template <auto Field, auto Read>
    static void ReadObjectList(platform::JsonReader& reader, const char* name, Record& record) {
        using Pointer = typename std::remove_reference_t<decltype(record.*Field)>::value_type;
        using Held = typename Pointer::element_type;
        const platform::Json* member = reader.Member(name);
        if (!member)
            return;
        if (!member->is_array()) {
            reader.Problem(stored_members::Quoted(name) + " must be a list of objects");
            return;
        }
        std::remove_reference_t<decltype(record.*Field)> list;
        for (std::size_t i = 0; i < member->size(); ++i) {
            const platform::Json& item = (*member)[i];
            if (!item.is_object()) {
                reader.Problem(stored_members::Quoted(name) + " entry " + std::to_string(i) +
                               " must be an object");
                return;
            }
            auto held = std::make_shared<Held>();
            stored_members::ReadNested<Held, Read>(
                reader, stored_members::Quoted(name) + " entry " + std::to_string(i), item, *held);
            list.push_back(std::move(held));
        }
        record.*Field = std::move(list);
    }
};

// The record as one object with every member of the list.
template <class Record, std::size_t N>
platform::Json WriteMembers(const StoredMember<Record> (&members)[N], const Record& record) {
    platform::Json object = platform::Json::object();
    for (const auto& member : members)
        member.write(object, member.name, record);
    return object;
}

// Reads every member of the list that is read back.
template <class Record, std::size_t N>
void ReadMembers(const StoredMember<Record> (&members)[N], platform::JsonReader& reader, Record& record) {
    for (const auto& member : members) {
        if (member.read)
            member.read(reader, member.name, record);
    }
}

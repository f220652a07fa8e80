#pragma once
// A typed setting or restriction value. The value is always kept as text; the type tag says what
// the text stands for, and the typed getters parse it on demand.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Support
{
    class Variant
    {
    public:
        /// Value type codes. Codes below TYPE_UINT16 are the string types.
        enum ValueType : talvo_int32
        {
            TYPE_WSTRING = 0,
            TYPE_STRING = 1,
            TYPE_UINT16 = 2,
            TYPE_UINT32 = 3,
            TYPE_UINT64 = 4,
            TYPE_INT16 = 5,
            TYPE_INT32 = 6,
            TYPE_INT64 = 7,
            /// No value: the type of a default-constructed Variant and of one made from NULL.
            TYPE_NULL = 8
        };

        /// No value (TYPE_NULL).
        Variant();

        /// Wide text (TYPE_WSTRING); the NULL string gives a Variant with no value.
        Variant(const talvo_wstring& in_value);
        Variant(talvo_wstring&& io_value);

        Variant(talvo_int16 in_value);
        Variant(talvo_uint16 in_value);

        Variant(const Variant& in_other) = default;
        Variant(Variant&& io_other) noexcept = default;
        Variant& operator=(const Variant& in_other) = default;
        Variant& operator=(Variant&& io_other) noexcept = default;

        /// Replaces the value with wide text (TYPE_WSTRING; NULL gives TYPE_NULL).
        Variant& operator=(const talvo_wstring& in_value);

        ~Variant() = default;

        ValueType GetValueType() const { return m_type; }

        /// The stored text; NULL when there is no value.
        const talvo_wstring& GetWStringValue() const { return m_value; }

        /// The stored text as UTF-8; "" when there is no value.
        std::string GetStringValue() const;

        /// The text read as a number of the getter's type. Text that is not a decimal integer
        /// (leading and trailing blanks allowed) throws NumberConversionInvalidDataException;
        /// a number that does not fit throws NumberConversionOutOfRangeException.
        talvo_int16 GetInt16Value() const;
        talvo_uint16 GetUInt16Value() const;
        talvo_int32 GetInt32Value() const;
        talvo_uint32 GetUInt32Value() const;
        talvo_size_t GetUIntNativeValue() const;

        /// False for no value, else StringToBool of the text.
        bool GetBoolValue() const;

        /// Same type and same text.
        bool operator==(const Variant& in_other) const;
        bool operator!=(const Variant& in_other) const { return !(*this == in_other); }

        /// False for "", "false" and "no" (any case) and for "0", "F", "f", "N", "n"; true for
        /// anything else.
        static bool StringToBool(const std::string& in_text);

    private:
        ValueType m_type;
        talvo_wstring m_value;
    };
}
}

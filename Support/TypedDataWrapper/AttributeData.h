#pragma once
// The typed value held in every property and attribute store: one datum of the kind its
// AttributeType tag names, fixed when the value is made.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class AttributeData
    {
    public:
        /// Selects the in-place constructor of one kind.
        template <AttributeType T>
        struct TypeTag
        {
        };

        /// A pointer or handle, kept as a number and never dereferenced (ATTR_POINTER).
        AttributeData(talvo_uintnative in_value, TypeTag<ATTR_POINTER>);

        /// Takes ownership of the string (ATTR_WSTRING); an empty AutoPtr holds a NULL string.
        AttributeData(AutoPtr<talvo_wstring> in_value, TypeTag<ATTR_WSTRING>);

        AttributeData(talvo_int32 in_value, TypeTag<ATTR_INT32>);
        AttributeData(talvo_uint32 in_value, TypeTag<ATTR_UINT32>);
        AttributeData(talvo_int16 in_value, TypeTag<ATTR_INT16>);
        AttributeData(talvo_uint16 in_value, TypeTag<ATTR_UINT16>);
        AttributeData(talvo_intnative in_value, TypeTag<ATTR_INT_NATIVE>);
        AttributeData(talvo_uintnative in_value, TypeTag<ATTR_UINT_NATIVE>);

        /// Deletes the owned string of an ATTR_WSTRING value.
        ~AttributeData();

        // Copies are made explicitly with Clone.
        AttributeData(const AttributeData&) = delete;
        AttributeData& operator=(const AttributeData&) = delete;

        /// Factories; each returns a new heap value owned by the caller.
        static AutoPtr<AttributeData> MakeNewPointerAttributeData(talvo_uintnative in_value);

        /// Takes ownership of the string.
        static AutoPtr<AttributeData> MakeNewWStringAttributeData(AutoPtr<talvo_wstring> in_value);

        /// Holds a new heap copy of the string.
        static AutoPtr<AttributeData> MakeNewWStringAttributeData(const talvo_wstring& in_value);

        /// Takes over the text; the source is left NULL.
        static AutoPtr<AttributeData> MakeNewWStringAttributeData(talvo_wstring&& io_value);

        static AutoPtr<AttributeData> MakeNewInt32AttributeData(talvo_int32 in_value);
        static AutoPtr<AttributeData> MakeNewUInt32AttributeData(talvo_uint32 in_value);
        static AutoPtr<AttributeData> MakeNewInt16AttributeData(talvo_int16 in_value);
        static AutoPtr<AttributeData> MakeNewUInt16AttributeData(talvo_uint16 in_value);
        static AutoPtr<AttributeData> MakeNewIntNativeAttributeData(talvo_intnative in_value);
        static AutoPtr<AttributeData> MakeNewUIntNativeAttributeData(talvo_uintnative in_value);

        AttributeType GetType() const { return m_type; }

        /// Getters. Each accepts only the tags listed; another valid tag throws
        /// InvalidOperationException (QV_ERR_INVALID_OPR with the getter's name, file and line),
        /// a broken tag (1, or above 8) fails the assertion "Invalid attribute type %d".

        /// ATTR_POINTER.
        talvo_uintnative GetPointerValue() const;

        /// ATTR_WSTRING; the owned string itself, not a copy.
        const talvo_wstring& GetWStringValue() const;

        /// ATTR_INT32; ATTR_INT16 sign-extended; ATTR_UINT16 zero-extended.
        talvo_int32 GetInt32Value() const;

        /// ATTR_UINT32; ATTR_UINT16 zero-extended.
        talvo_uint32 GetUInt32Value() const;

        /// ATTR_INT16.
        talvo_int16 GetInt16Value() const;

        /// ATTR_UINT16.
        talvo_uint16 GetUInt16Value() const;

        /// ATTR_INT_NATIVE; ATTR_INT32 sign-extended.
        talvo_intnative GetIntNativeValue() const;

        /// ATTR_UINT_NATIVE; ATTR_UINT32 zero-extended.
        talvo_uintnative GetUIntNativeValue() const;

        /// A new heap value of the same kind and data; a string is copied, not shared.
        AutoPtr<AttributeData> Clone() const;

        /// Same tag and same data (strings compared code unit by code unit, NULL equal only to
        /// NULL); different tags are never equal, whatever the numbers.
        bool operator==(const AttributeData& in_other) const;
        bool operator!=(const AttributeData& in_other) const { return !(*this == in_other); }

    private:
        union Value
        {
            talvo_uintnative m_pointer;
            talvo_wstring* m_wstring;
            talvo_int32 m_int32;
            talvo_uint32 m_uint32;
            talvo_int16 m_int16;
            talvo_uint16 m_uint16;
            talvo_intnative m_intNative;
            talvo_uintnative m_uintNative;
        };

        /// Throws for a valid tag the getter refuses, asserts for a broken tag.
        [[noreturn]] void ThrowWrongType(const char* in_getter, int in_line) const;

        AttributeType m_type;
        Value m_value;
    };
}
}

/*
 * Holds one attribute value in a union, with m_type saying which member is live. The MakeNew
 * functions choose the constructor by a type tag, and the getters, Clone and the comparison look
 * at m_type before they touch the union. Getters accept the stored type and in some cases a
 * narrower one that fits without loss; otherwise they end in ThrowWrongType. Only the string
 * member owns memory, which the destructor frees.
 */
#include "Support/TypedDataWrapper/AttributeData.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/SupportError.h"

#include <string>
#include <utility>

namespace Talvo
{
namespace Support
{
namespace
{
    // Relies on the enumerators from ATTR_WSTRING to ATTR_UINT_NATIVE forming one run, with
    // ATTR_POINTER tested on its own. A type added outside that run would be rejected until it is
    // named here.
    bool IsValidType(AttributeType in_type)
    {
        return (ATTR_POINTER == in_type) || ((ATTR_WSTRING <= in_type) && (in_type <= ATTR_UINT_NATIVE));
    }

    void CheckValidType(AttributeType in_type)
    {
        TALVO_ASSERT_MSG(IsValidType(in_type), "Invalid attribute type %d", static_cast<int>(in_type));
    }
}

    // The tag parameter is unused at run time but needed for overloading: the pointer and the
    // unsigned native constructors take the same value type and would otherwise be the same
    // signature.
    AttributeData::AttributeData(talvo_uintnative in_value, TypeTag<ATTR_POINTER>) : m_type(ATTR_POINTER)
    {
        m_value.m_pointer = in_value;
    }

    // Takes over the string: Detach gives up the AutoPtr's ownership, and from then on the
    // destructor of this object is what frees it.
    AttributeData::AttributeData(AutoPtr<talvo_wstring> in_value, TypeTag<ATTR_WSTRING>) : m_type(ATTR_WSTRING)
    {
        // The getter hands out a reference, so there must always be a string object.
        m_value.m_wstring = (nullptr == in_value.Get()) ? new talvo_wstring() : in_value.Detach();
    }

    AttributeData::AttributeData(talvo_int32 in_value, TypeTag<ATTR_INT32>) : m_type(ATTR_INT32)
    {
        m_value.m_int32 = in_value;
    }

    AttributeData::AttributeData(talvo_uint32 in_value, TypeTag<ATTR_UINT32>) : m_type(ATTR_UINT32)
    {
        m_value.m_uint32 = in_value;
    }

    AttributeData::AttributeData(talvo_int16 in_value, TypeTag<ATTR_INT16>) : m_type(ATTR_INT16)
    {
        m_value.m_int16 = in_value;
    }

    AttributeData::AttributeData(talvo_uint16 in_value, TypeTag<ATTR_UINT16>) : m_type(ATTR_UINT16)
    {
        m_value.m_uint16 = in_value;
    }

    AttributeData::AttributeData(talvo_intnative in_value, TypeTag<ATTR_INT_NATIVE>) : m_type(ATTR_INT_NATIVE)
    {
        m_value.m_intNative = in_value;
    }

    AttributeData::AttributeData(talvo_uintnative in_value, TypeTag<ATTR_UINT_NATIVE>) : m_type(ATTR_UINT_NATIVE)
    {
        m_value.m_uintNative = in_value;
    }

    AttributeData::~AttributeData()
    {
        // For the other types the union holds a plain number, and deleting through m_wstring would
        // treat that number as an address.
        if (ATTR_WSTRING == m_type)
        {
            delete m_value.m_wstring;
        }
    }

    AutoPtr<AttributeData> AttributeData::MakeNewPointerAttributeData(talvo_uintnative in_value)
    {
        return AutoPtr<AttributeData>(new AttributeData(in_value, TypeTag<ATTR_POINTER>()));
    }

    // The two other string overloads end here. A null pointer is accepted and becomes a
    // default-constructed string.
    AutoPtr<AttributeData> AttributeData::MakeNewWStringAttributeData(AutoPtr<talvo_wstring> in_value)
    {
        return AutoPtr<AttributeData>(new AttributeData(std::move(in_value), TypeTag<ATTR_WSTRING>()));
    }

    // Creates a separate string object, so the caller keeps in_value and the attribute has its own
    // to delete.
    AutoPtr<AttributeData> AttributeData::MakeNewWStringAttributeData(const talvo_wstring& in_value)
    {
        return MakeNewWStringAttributeData(AutoPtr<talvo_wstring>(new talvo_wstring(in_value)));
    }

    // Moves the content into a new string object; the caller should not count on what io_value
    // holds afterwards.
    AutoPtr<AttributeData> AttributeData::MakeNewWStringAttributeData(talvo_wstring&& io_value)
    {
        return MakeNewWStringAttributeData(AutoPtr<talvo_wstring>(new talvo_wstring(std::move(io_value))));
    }

    AutoPtr<AttributeData> AttributeData::MakeNewInt32AttributeData(talvo_int32 in_value)
    {
        return AutoPtr<AttributeData>(new AttributeData(in_value, TypeTag<ATTR_INT32>()));
    }

    AutoPtr<AttributeData> AttributeData::MakeNewUInt32AttributeData(talvo_uint32 in_value)
    {
        return AutoPtr<AttributeData>(new AttributeData(in_value, TypeTag<ATTR_UINT32>()));
    }

    AutoPtr<AttributeData> AttributeData::MakeNewInt16AttributeData(talvo_int16 in_value)
    {
        return AutoPtr<AttributeData>(new AttributeData(in_value, TypeTag<ATTR_INT16>()));
    }

    AutoPtr<AttributeData> AttributeData::MakeNewUInt16AttributeData(talvo_uint16 in_value)
    {
        return AutoPtr<AttributeData>(new AttributeData(in_value, TypeTag<ATTR_UINT16>()));
    }

    AutoPtr<AttributeData> AttributeData::MakeNewIntNativeAttributeData(talvo_intnative in_value)
    {
        return AutoPtr<AttributeData>(new AttributeData(in_value, TypeTag<ATTR_INT_NATIVE>()));
    }

    AutoPtr<AttributeData> AttributeData::MakeNewUIntNativeAttributeData(talvo_uintnative in_value)
    {
        return AutoPtr<AttributeData>(new AttributeData(in_value, TypeTag<ATTR_UINT_NATIVE>()));
    }

    // Accepts ATTR_POINTER alone. An ATTR_UINT_NATIVE value is refused although it has the same
    // C++ type.
    talvo_uintnative AttributeData::GetPointerValue() const
    {
        if (ATTR_POINTER != m_type)
        {
            ThrowWrongType("GetPointerValue", __LINE__);
        }
        return m_value.m_pointer;
    }

    // The reference points into this object and is valid only as long as the attribute lives. The
    // constructor guarantees a string object, so the dereference needs no null check.
    const talvo_wstring& AttributeData::GetWStringValue() const
    {
        if (ATTR_WSTRING != m_type)
        {
            ThrowWrongType("GetWStringValue", __LINE__);
        }
        return *m_value.m_wstring;
    }

    // Both 16-bit types widen without loss, since even 65535 fits in a signed 32-bit value.
    // ATTR_UINT32 is refused because its upper half, from 2147483648 on, does not fit.
    talvo_int32 AttributeData::GetInt32Value() const
    {
        switch (m_type)
        {
            case ATTR_INT32:
                return m_value.m_int32;
            case ATTR_INT16:
                return m_value.m_int16;
            case ATTR_UINT16:
                return m_value.m_uint16;
            default:
                ThrowWrongType("GetInt32Value", __LINE__);
        }
    }

    // Takes unsigned sources only: a signed 16-bit -1 would turn into 4294967295 here, so
    // ATTR_INT16 goes to the default case.
    talvo_uint32 AttributeData::GetUInt32Value() const
    {
        switch (m_type)
        {
            case ATTR_UINT32:
                return m_value.m_uint32;
            case ATTR_UINT16:
                return m_value.m_uint16;
            default:
                ThrowWrongType("GetUInt32Value", __LINE__);
        }
    }

    // Exact type only, as no narrower signed type exists among the attributes; wider values are
    // refused even when the number would fit.
    talvo_int16 AttributeData::GetInt16Value() const
    {
        if (ATTR_INT16 != m_type)
        {
            ThrowWrongType("GetInt16Value", __LINE__);
        }
        return m_value.m_int16;
    }

    talvo_uint16 AttributeData::GetUInt16Value() const
    {
        if (ATTR_UINT16 != m_type)
        {
            ThrowWrongType("GetUInt16Value", __LINE__);
        }
        return m_value.m_uint16;
    }

    // Widens from ATTR_INT32 but not from the 16-bit types, so an attribute that GetInt32Value can
    // read may still throw here.
    talvo_intnative AttributeData::GetIntNativeValue() const
    {
        switch (m_type)
        {
            case ATTR_INT_NATIVE:
                return m_value.m_intNative;
            case ATTR_INT32:
                // The case label has already fixed the type, so this nested getter takes its own
                // ATTR_INT32 branch and cannot throw.
                return GetInt32Value();
            default:
                ThrowWrongType("GetIntNativeValue", __LINE__);
        }
    }

    // The unsigned counterpart: ATTR_UINT32 widens, while ATTR_UINT16 and ATTR_POINTER throw.
    talvo_uintnative AttributeData::GetUIntNativeValue() const
    {
        switch (m_type)
        {
            case ATTR_UINT_NATIVE:
                return m_value.m_uintNative;
            case ATTR_UINT32:
                return GetUInt32Value();
            default:
                ThrowWrongType("GetUIntNativeValue", __LINE__);
        }
    }

    // Rebuilds the value through the factory of the same type, so the copy keeps its exact type
    // and not just its number. A new attribute type needs a case here, or its clone is an empty
    // pointer.
    AutoPtr<AttributeData> AttributeData::Clone() const
    {
        switch (m_type)
        {
            case ATTR_POINTER:
                return MakeNewPointerAttributeData(m_value.m_pointer);
            case ATTR_WSTRING:
                // Goes through the copying overload, giving the clone a string object of its own;
                // sharing the pointer would make both destructors delete it.
                return MakeNewWStringAttributeData(*m_value.m_wstring);
            case ATTR_INT32:
                return MakeNewInt32AttributeData(m_value.m_int32);
            case ATTR_UINT32:
                return MakeNewUInt32AttributeData(m_value.m_uint32);
            case ATTR_INT16:
                return MakeNewInt16AttributeData(m_value.m_int16);
            case ATTR_UINT16:
                return MakeNewUInt16AttributeData(m_value.m_uint16);
            case ATTR_INT_NATIVE:
                return MakeNewIntNativeAttributeData(m_value.m_intNative);
            case ATTR_UINT_NATIVE:
                return MakeNewUIntNativeAttributeData(m_value.m_uintNative);
            default:
                break;
        }
        // Reached only for a type without a case above. A value outside the valid set is reported
        // by the assertion; the empty result covers the path on which the assertion lets the call
        // continue.
        CheckValidType(m_type);
        return AutoPtr<AttributeData>();
    }

    // Types must match before values are compared, so a 16-bit 5 and a 32-bit 5 are unequal even
    // though GetInt32Value returns 5 for both. The check also ensures that both sides read the
    // same live union member.
    bool AttributeData::operator==(const AttributeData& in_other) const
    {
        if (m_type != in_other.m_type)
        {
            return false;
        }
        switch (m_type)
        {
            case ATTR_POINTER:
                return m_value.m_pointer == in_other.m_value.m_pointer;
            case ATTR_WSTRING:
                // Compares the strings themselves, not the pointers, so an attribute equals its
                // clone.
                return *m_value.m_wstring == *in_other.m_value.m_wstring;
            case ATTR_INT32:
                return m_value.m_int32 == in_other.m_value.m_int32;
            case ATTR_UINT32:
                return m_value.m_uint32 == in_other.m_value.m_uint32;
            case ATTR_INT16:
                return m_value.m_int16 == in_other.m_value.m_int16;
            case ATTR_UINT16:
                return m_value.m_uint16 == in_other.m_value.m_uint16;
            case ATTR_INT_NATIVE:
                return m_value.m_intNative == in_other.m_value.m_intNative;
            case ATTR_UINT_NATIVE:
                return m_value.m_uintNative == in_other.m_value.m_uintNative;
            default:
                break;
        }
        CheckValidType(m_type);
        return false;
    }

    // The getter passes its own __LINE__, because one taken here would always name this function.
    // __FILE__ can be taken here since the callers are in the same source file.
    void AttributeData::ThrowWrongType(const char* in_getter, int in_line) const
    {
        // Checked first so that a corrupt type value is reported as such and not as a call to the
        // wrong getter.
        CheckValidType(m_type);
        TALVO_THROW(InvalidOperationException(SupportError(QV_ERR_INVALID_OPR),
                                              LocalizableStringVecBuilder(3)
                                                  .AddParameter(in_getter)
                                                  .AddParameter(__FILE__)
                                                  .AddParameter(std::to_string(in_line))
                                                  .GetParameters()));
    }
}
}

/*
 * Gives type descriptions a neutral starting state and default answers about custom fields:
 * reading or setting one throws, while listing them yields an empty map. A derived class with
 * fields of its own should override all three together, so that the list agrees with what can be
 * read and set.
 */
#include "Support/TypedDataWrapper/TypeMetadata.h"

#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"

namespace Talvo
{
namespace Support
{
    namespace
    {
        const char* const UNIT_NAME = "TypedDataWrapper/TypeMetadata";
    }

    TypeMetadata::TypeMetadata() :
        m_tdwType(TDW_C_NOTYPE),
        m_numPrecRadix(0),
        m_length(0),
        m_intervalPrecision(0),
        m_encoding(ENC_INVALID),
        m_isApproximateNumeric(false),
        m_isBinary(false),
        m_isCharacter(false),
        m_isDatetime(false),
        m_isExactNumeric(false),
        m_isInteger(false),
        m_isInterval(false),
        m_isLOB(false),
        m_isTime(false),
        m_isWideCharacter(false)
    {
    }

    TypeMetadata::~TypeMetadata() = default;

    void TypeMetadata::SetField(talvo_int16 /*in_fieldId*/, AutoPtr<AttributeData> /*in_value*/)
    {
        TypeFrameworkErrors::ThrowInvalidOperation("TypeMetadata::SetField", UNIT_NAME, __LINE__);
    }

    const AttributeData* TypeMetadata::GetField(talvo_int16 /*in_fieldId*/) const
    {
        // No return statement follows because ThrowInvalidOperation is declared noreturn.
        TypeFrameworkErrors::ThrowInvalidOperation("TypeMetadata::GetField", UNIT_NAME, __LINE__);
    }

    const std::map<talvo_int16, AttributeType>& TypeMetadata::GetCustomFields() const
    {
        // Static, so the returned reference stays valid after the metadata object is gone.
        static const std::map<talvo_int16, AttributeType> s_noFields;
        return s_noFields;
    }

    // Identifier, radix, length, interval precision and encoding keep their values. A flag added
    // to the class must be reset here too, or it would survive a change of type.
    void TypeMetadata::ClearTypeFlags()
    {
        m_isApproximateNumeric = false;
        m_isBinary = false;
        m_isCharacter = false;
        m_isDatetime = false;
        m_isExactNumeric = false;
        m_isInteger = false;
        m_isInterval = false;
        m_isLOB = false;
        m_isTime = false;
        m_isWideCharacter = false;
    }
}
}

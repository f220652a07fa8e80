/*
 * Starts a C type description empty except for its code, and checks the one rule it must meet.
 */
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"

#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"

#include <sqlext.h>

namespace Talvo
{
namespace Support
{
    SqlCTypeMetadata::SqlCTypeMetadata(talvo_int16 in_cType) :
        m_cType(in_cType),
        m_octetLength(0),
        m_bufferLength(0),
        m_precision(0),
        m_scale(0),
        m_isFixedLength(false)
    {
    }

    SqlCTypeMetadata::~SqlCTypeMetadata() = default;

    void SqlCTypeMetadata::CheckValidity() const
    {
        // Precision is a signed 16-bit field, so a negative value can be stored; zero passes.
        if ((SQL_C_NUMERIC == m_cType) && (m_precision < 0))
        {
            TypeFrameworkErrors::ThrowPrecisionLessThanZero();
        }
    }
}
}

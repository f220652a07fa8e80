#include "ODBC/Descriptor/DescriptorRecord.h"

#include "DSI/Core/IConnection.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TypeMetadata.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    [[noreturn]] void ThrowInconsistent(const char* in_key)
    {
        TALVO_THROW(ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, ODBC_ERROR, in_key));
    }
}

DescriptorRecord::DescriptorRecord(DSI::IConnection& in_connection, talvo_int16 in_type, talvo_int16 in_datetimeIntervalCode)
    : m_type(in_type),
      m_datetimeIntervalCode(in_datetimeIntervalCode),
      m_connection(in_connection),
      m_sqlDataTypeUtilities(&in_connection.GetSqlDataTypeUtilities()),
      m_cDataTypeUtilities(&in_connection.GetSqlCDataTypeUtilities()),
      m_isConsistent(false)
{
}

DescriptorRecord::~DescriptorRecord() = default;

void DescriptorRecord::SetTypeAndIntervalCode(talvo_int16 in_conciseType)
{
    m_type = DescriptorHelper::GetDescTypeFromConciseType(in_conciseType);
    m_datetimeIntervalCode = DescriptorHelper::GetIntervalCodeFromConciseType(in_conciseType);
}

void DescriptorRecord::SetType(talvo_int16 in_type)
{
    if (SQL_INTERVAL == in_type)
    {
        if (!DescriptorHelper::IsIntervalCode(m_datetimeIntervalCode))
        {
            ThrowInconsistent("InvalidIntervalCode");
        }
        SetConciseType(DescriptorHelper::GetConciseTypeForIntervalSubcode(m_datetimeIntervalCode));
        return;
    }
    if (SQL_DATETIME == in_type)
    {
        if (!DescriptorHelper::IsDatetimeCode(m_datetimeIntervalCode))
        {
            ThrowInconsistent("InvalidDatetimeCodeIdent");
        }
        SetConciseType(DescriptorHelper::GetConciseTypeForDatetimeSubcode(m_datetimeIntervalCode));
        return;
    }
    if (!IsLegalGeneralType(in_type))
    {
        ThrowInconsistent("IllegalDescType");
    }
    m_type = in_type;
    SetConciseType(in_type);
}

bool DescriptorRecord::IsLegalConciseType(talvo_int16 in_type) const
{
    // Date, time and interval codes are the same numbers for C and SQL types, so the SQL
    // utilities answer for both.
    return IsLegalGeneralType(in_type) || m_sqlDataTypeUtilities->IsDatetimeType(in_type) ||
           m_sqlDataTypeUtilities->IsIntervalType(in_type) || m_cDataTypeUtilities->IsSupportedCustomType(in_type) ||
           m_sqlDataTypeUtilities->IsSupportedCustomType(in_type);
}

void DescriptorRecord::CheckConsistency(talvo_int16 in_conciseType, TypeMetadata* in_metadata)
{
    if (m_isConsistent)
    {
        return;
    }
    const bool typeLegal = IsLegalGeneralType(m_type) || m_cDataTypeUtilities->IsSupportedCustomType(m_type) ||
                           m_sqlDataTypeUtilities->IsSupportedCustomType(m_type) ||
                           ((SQL_INTERVAL == m_type) && m_sqlDataTypeUtilities->IsIntervalType(in_conciseType)) ||
                           ((SQL_DATETIME == m_type) && m_sqlDataTypeUtilities->IsDatetimeType(in_conciseType));
    if (!typeLegal)
    {
        ThrowInconsistent("IllegalDescType");
    }
    if (!IsLegalConciseType(in_conciseType))
    {
        ThrowInconsistent("IllegalDescConciseType");
    }
    if ((SQL_INTERVAL == m_type) && !DescriptorHelper::IsIntervalCode(m_datetimeIntervalCode))
    {
        ThrowInconsistent("InvalidIntervalCode");
    }
    if ((SQL_DATETIME == m_type) && !DescriptorHelper::IsDatetimeCode(m_datetimeIntervalCode))
    {
        ThrowInconsistent("InvalidDatetimeCodeIdent");
    }
    try
    {
        in_metadata->CheckValidity();
    }
    catch (const BadScaleException& e)
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_PRECISION_OR_SCALE, e.GetDiagnostic()));
    }
    catch (const BadPrecisionException& e)
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_PRECISION_OR_SCALE, e.GetDiagnostic()));
    }
    catch (const BadTypeMetadataException& e)
    {
        TALVO_THROW(ErrorException(DIAG_INCONSISTENT_DSCPTR_INFO, e.GetDiagnostic()));
    }
    m_isConsistent = true;
}

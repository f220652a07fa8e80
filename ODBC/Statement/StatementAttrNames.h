#pragma once
// ODBC names of statement attribute codes and column attribute field identifiers, for log lines.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace ODBC
{
    /// The name of a statement attribute code, or "Unknown Attribute".
    const char* GetStmtAttrName(talvo_int32 in_attribute);

    /// The name of a column attribute field identifier, or "Unknown FieldIdentifier".
    const char* GetColAttrName(talvo_int32 in_fieldIdentifier);
}
}

/*
 * Pairs each argument's data request with the expression that computes it and with a folded type,
 * fixed at construction, so that users of GetType have fewer types to tell apart.
 */
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
using namespace Support;

DSIExtInputParameterValue::DSIExtInputParameterValue(const SqlTypeMetadata& in_metadata, ETValueExpr* in_expr, bool in_isDefault)
    : m_request(in_metadata, true), m_expr(in_expr), m_type(FoldType(in_metadata.GetTDWType())), m_isDefault(in_isDefault)
{
    m_request.SetMaxSize(-1);
}

DSIExtInputParameterValue::~DSIExtInputParameterValue() {}

// Folding changes neither the character width nor the request's own metadata: a WVARCHAR argument
// reports WCHAR here while its request is still built from WVARCHAR. Base types and types without
// variants come back unchanged, so folding twice gives the same result.
TDWType DSIExtInputParameterValue::FoldType(TDWType in_type)
{
    switch (in_type)
    {
        case TDW_SQL_VARCHAR:
        case TDW_SQL_LONGVARCHAR:
            return TDW_SQL_CHAR;
        case TDW_SQL_WVARCHAR:
        case TDW_SQL_WLONGVARCHAR:
            return TDW_SQL_WCHAR;
        case TDW_SQL_VARBINARY:
        case TDW_SQL_LONGVARBINARY:
            return TDW_SQL_BINARY;
        case TDW_SQL_DECIMAL:
            return TDW_SQL_NUMERIC;
        case TDW_SQL_FLOAT:
            return TDW_SQL_DOUBLE;
        default:
            return in_type;
    }
}

DSIExtNamedInputParameterValue::DSIExtNamedInputParameterValue(const talvo_wstring& in_name, const SqlTypeMetadata& in_metadata,
                                                               ETValueExpr* in_expr)
    : DSIExtInputParameterValue(in_metadata, in_expr, false), m_name(in_name)
{
}
}
}

/*
 * Helpers that keep no state between calls, used while algebra trees are built and inspected.
 * Those that take a data engine context read connection properties to decide what a statement may
 * name or do, and report refusals as SQL errors. The translation and naming helpers instead throw
 * argument or parse-tree exceptions for values outside their range. The tree searches return null
 * when nothing matches, and the name printers build on each other, from table qualifier to full
 * column name.
 */
#include "SQLEngine/AETree/AEUtils.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/Parser/PSParseNode.h"
#include "SQLEngine/Parser/PSTreeWalker.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <set>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    // A null string and an empty one both count as not given.
    bool IsGiven(const talvo_wstring& in_part)
    {
        return !in_part.IsNull() && (0 < in_part.GetLength());
    }

    bool IsYes(const Support::AttributeData* in_value)
    {
        static const talvo_wstring s_yes(L"Y");
        // A property that is not there counts as no.
        return (nullptr != in_value) && (s_yes == in_value->GetWStringValue());
    }

    // The types that win over the other operand's, strongest first.
    constexpr talvo_int16 PRECEDENCE[] = {
        SQL_TYPE_TIMESTAMP, SQL_TIMESTAMP, SQL_TYPE_DATE, SQL_DATE, SQL_TYPE_TIME, SQL_TIME,
        SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_DAY_TO_MINUTE,
        SQL_INTERVAL_MINUTE_TO_SECOND, SQL_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_HOUR_TO_MINUTE,
        SQL_INTERVAL_YEAR_TO_MONTH, SQL_INTERVAL_SECOND, SQL_INTERVAL_DAY, SQL_INTERVAL_HOUR, SQL_INTERVAL_MINUTE,
        SQL_INTERVAL_MONTH, SQL_INTERVAL_YEAR, SQL_WLONGVARCHAR, SQL_LONGVARCHAR, SQL_GUID, SQL_NUMERIC,
        SQL_DECIMAL, SQL_DOUBLE, SQL_FLOAT, SQL_REAL, SQL_BIGINT, SQL_INTEGER, SQL_SMALLINT, SQL_TINYINT, SQL_BIT,
        SQL_WVARCHAR, SQL_WCHAR};

    // Case-insensitive order of names for the uniqueness check.
    struct NoCaseLess
    {
        // Names that differ only in case are equivalent under this order, so a set that uses it
        // refuses the second one.
        bool operator()(const talvo_wstring& in_left, const talvo_wstring& in_right) const
        {
            return in_left.Compare(in_right, false) < 0;
        }
    };

    // The set type carries the comparison, so one loop serves both the case-sensitive and the
    // case-insensitive check.
    template <typename SetT>
    void CheckUnique(SetT& io_seen, const std::vector<talvo_wstring>& in_names, const talvo_wstring& in_correlationName)
    {
        for (const talvo_wstring& name : in_names)
        {
            // insert reports false when an equivalent name is already in the set. The error
            // therefore names the later of the two, in the spelling it has in the list.
            if (io_seen.insert(name).second)
            {
                continue;
            }
            if (IsGiven(in_correlationName))
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_COR_SPEC_NON_UNIQUE_COLUMNS), {in_correlationName, name}));
            }
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_UNIQUE_COL_REF), {name}));
        }
    }
}

void AEUtils::AdjustCatalogAndSchema(DSIExtDataEngineContext* in_context, talvo_wstring& io_catalog,
                                     talvo_wstring& io_schema, bool in_useCurrentCatalog)
{
    TALVO_ASSERT(in_context);
    const bool catalogsSupported = IsYes(in_context->GetProperty(DSI::DSI_CONN_CATALOG_NAME));
    // The catalog is checked before the schema, so a name with both parts unsupported raises the
    // catalog error.
    if (IsGiven(io_catalog) && !catalogsSupported)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_CATALOG_NOT_SUPPORTED)));
    }
    const Support::AttributeData* schemaTerm = in_context->GetProperty(DSI::DSI_CONN_SCHEMA_TERM);
    // Schema support is read from the schema term: a missing or empty term means there are no
    // schemas.
    const bool schemasSupported = (nullptr != schemaTerm) && IsGiven(schemaTerm->GetWStringValue());
    if (IsGiven(io_schema) && !schemasSupported)
    {
        // The schema can only be reinterpreted when the catalog place is free and catalogs exist.
        // Otherwise there is nowhere to put it.
        if (IsGiven(io_catalog) || !catalogsSupported)
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_SCHEMA_NOT_SUPPORTED)));
        }
        // With catalogs but no schemas, a name written as sales.orders arrives with schema
        // "sales". It leaves with catalog "sales" and an empty schema, and the early return keeps
        // the current catalog from being considered.
        io_catalog = io_schema;
        io_schema = talvo_wstring();
        return;
    }
    if (!IsGiven(io_catalog) && in_useCurrentCatalog && catalogsSupported)
    {
        const Support::AttributeData* attribute = in_context->GetProperty(DSI::DSI_CONN_CURRENT_CATALOG);
        TALVO_ASSERT(attribute);
        // An empty current catalog leaves io_catalog as the caller passed it.
        if (IsGiven(attribute->GetWStringValue()))
        {
            io_catalog = attribute->GetWStringValue();
        }
    }
}

void AEUtils::CheckReadOnly(DSIExtDataEngineContext* in_context, const talvo_wstring& in_statementKind)
{
    TALVO_ASSERT(in_context);
    const Support::AttributeData* accessMode = in_context->GetProperty(DSI::DSI_CONN_ACCESS_MODE);
    // Either property is enough to refuse the statement. If both are missing, the data source
    // counts as writable.
    if (IsYes(in_context->GetProperty(DSI::DSI_CONN_DATA_SOURCE_READ_ONLY)) ||
        ((nullptr != accessMode) && (1 == accessMode->GetUInt32Value())))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_DRIVER_READ_ONLY), {in_statementKind}));
    }
}

bool AEUtils::IsTypeNumeric(const Support::SqlTypeMetadata* in_metadata)
{
    TALVO_ASSERT(in_metadata);
    const talvo_int16 type = in_metadata->GetSqlType();
    // BIT is tested by itself, so the answer for it does not depend on how the type utilities
    // class it.
    return (SQL_BIT == type) || Support::SqlDataTypeUtilitiesSingleton::GetInstance()->IsNumericType(type);
}

bool AEUtils::IsCoercedTypeUnsigned(talvo_int16 in_resultType, bool in_leftUnsigned, bool in_rightUnsigned)
{
    // For SQL_INTEGER, one signed operand makes the result signed. For SQL_DOUBLE the answer is
    // true whatever the operands are, because it is not an integer type.
    return (in_leftUnsigned && in_rightUnsigned) ||
           !Support::SqlDataTypeUtilitiesSingleton::GetInstance()->IsIntegerType(in_resultType);
}

talvo_int16 AEUtils::ComputeTypeUsingPrecedence(talvo_int16 in_type1, talvo_int16 in_type2)
{
    // The order of the list decides, not the order of the arguments. SQL_INTEGER with SQL_DOUBLE
    // gives SQL_DOUBLE either way round, since it stands earlier in the list. Moving an entry
    // changes the result type of each pair it takes part in.
    for (talvo_int16 type : PRECEDENCE)
    {
        if ((type == in_type1) || (type == in_type2))
        {
            return type;
        }
    }
    // Reached when neither type is in the list, as with SQL_CHAR and SQL_VARCHAR. That pair gives
    // SQL_VARCHAR in either order; for other pairs the first type stands.
    return (SQL_VARCHAR == in_type2) ? in_type2 : in_type1;
}

talvo_wstring AEUtils::StripCharFromEnds(const talvo_wstring& in_text, const talvo_wstring& in_char)
{
    if (!in_text.StartsWith(in_char))
    {
        return in_text;
    }
    const talvo_int32 length = in_text.GetLength();
    // In a text of length 1 the first and last character are the same one. It is handled here
    // because the length passed to Substr below would be -1.
    if (1 == length)
    {
        return talvo_wstring("");
    }
    // The tail compared is one character long, so in_char must be a single character to match. A
    // quoted abc has length 5 and yields the 3 characters from index 1. With only the opening
    // quote the text comes back unchanged.
    if (in_text.Substr(length - 1) == in_char)
    {
        return in_text.Substr(1, length - 2);
    }
    return in_text;
}

PSParseNode* AEUtils::FindNextParseNodeOfType(PSParseNode* in_root, PSDataType in_type, const talvo_wstring& in_text)
{
    PSTreeWalker walker(in_root);
    while (walker.HasMore())
    {
        PSParseNode* node = walker.GetNext();
        // in_text matters only when an identifier is sought; for other types the first node of
        // that type wins.
        if ((in_type == node->GetDataType()) && ((PS_DT_IDENTIFIER != in_type) || (in_text == node->ToString())))
        {
            return node;
        }
    }
    return nullptr;
}

AENode* AEUtils::FindNextAENodeOfType(AENode* in_root, AENodeType in_type)
{
    // The walker refuses a null root with SEInvalidArgumentException, so null comes back only when
    // no node matches.
    AETreeWalker walker(in_root);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (in_type == node->GetNodeType())
        {
            return node;
        }
    }
    return nullptr;
}

talvo_wstring AEUtils::GetQualifier(const AEQTableName& in_name)
{
    talvo_wstring result("");
    if (IsGiven(in_name.m_catalog.m_name))
    {
        result += in_name.m_catalog.m_name;
        result += ".";
    }
    if (IsGiven(in_name.m_schema.m_name))
    {
        result += in_name.m_schema.m_name;
        result += ".";
    }
    else if (0 < result.GetLength())
    {
        // The extra dot holds the place of the missing schema. Catalog c and table t give c..t;
        // with a single dot, c would read as a schema.
        result += ".";
    }
    if (IsGiven(in_name.m_table.m_name))
    {
        result += in_name.m_table.m_name;
    }
    return result;
}

talvo_wstring AEUtils::GetQColString(const AEQColumnName& in_name)
{
    if (!IsGiven(in_name.m_column.m_name))
    {
        SE_THROW_INVALID_ARG();
    }
    // Table t in schema s with column x gives s.t.x; with no qualifier the result is just x,
    // without a leading dot.
    talvo_wstring result = GetQualifier(in_name);
    if (0 < result.GetLength())
    {
        result += ".";
    }
    result += in_name.m_column.m_name;
    return result;
}

talvo_wstring AEUtils::GetQColString(AEColumn* in_column)
{
    if (nullptr == in_column)
    {
        SE_THROW_INVALID_ARG();
    }
    // The names are gathered into a qualified name so that the other overload does the formatting.
    // It also refuses a column whose name comes back empty.
    AEQColumnName name;
    in_column->GetCatalogName(name.m_catalog.m_name);
    in_column->GetSchemaName(name.m_schema.m_name);
    in_column->GetTableName(name.m_table.m_name);
    in_column->GetName(name.m_column.m_name);
    return GetQColString(name);
}

SESetQuantifier AEUtils::GetSetQuantifier(PSParseNode* in_parent, size_t in_index)
{
    TALVO_ASSERT(in_parent);
    TALVO_ASSERT(1 < in_parent->GetChildCount());
    PSParseNode* child = in_parent->GetChild(in_index);
    TALVO_ASSERT(child);
    // The quantifier's place in the parse tree is kept even when none was written; a null-type
    // child then stands there, and ALL is the SQL default.
    if (PS_DT_NULL == child->GetDataType())
    {
        return SE_SQ_ALL;
    }
    TALVO_ASSERT(PS_DT_FLAG == child->GetDataType());
    switch (child->GetFlagValue())
    {
    case PS_FLAG_ALL:
        return SE_SQ_ALL;
    case PS_FLAG_DISTINCT:
        return SE_SQ_DISTINCT;
    default:
        SE_THROW_INVALID_PT();
    }
}

bool AEUtils::IsDynamicParameter(const AENode& in_node)
{
    if (AE_NT_VX_PARAMETER == in_node.GetNodeType())
    {
        return true;
    }
    // Only one level of negation is looked through. A negated parameter qualifies, but a doubly
    // negated one does not, because the operand is then another negation.
    if ((AE_NT_VX_NEGATE != in_node.GetNodeType()) || (1 != in_node.GetChildCount()))
    {
        return false;
    }
    const AENode* operand = in_node.GetChild(0);
    return (nullptr != operand) && (AE_NT_VX_PARAMETER == operand->GetNodeType());
}

void AEUtils::CopyColMetadata(DSI::IColumn* in_column, DSI::DSIColumnMetadata* in_dstMetadata)
{
    TALVO_ASSERT(in_column);
    TALVO_ASSERT(in_dstMetadata);
    // Only these three fields are written; whatever else the destination holds stays as it was.
    in_dstMetadata->m_nullable = in_column->IsNullable();
    in_dstMetadata->m_collatingCoercibility = in_column->GetCollatingCoercibility();
    in_dstMetadata->m_collation = in_column->GetCollation();
}

SEComparisonType AEUtils::TranslatePTComparisonType(PSNonTerminalType in_type)
{
    // Accepts the six comparison operators. Any other parse node type throws
    // SEInvalidArgumentException, so callers must have recognised a comparison first.
    switch (in_type)
    {
    case PS_NT_EQUALS_OP:
        return SE_COMP_EQ;
    case PS_NT_NOT_EQUALS_OP:
        return SE_COMP_NE;
    case PS_NT_GREATER_THAN_OP:
        return SE_COMP_GT;
    case PS_NT_GREATER_THAN_OR_EQUALS_OP:
        return SE_COMP_GE;
    case PS_NT_LESS_THAN_OP:
        return SE_COMP_LT;
    case PS_NT_LESS_THAN_OR_EQUALS_OP:
        return SE_COMP_LE;
    default:
        SE_THROW_INVALID_ARG();
    }
}

SEQuantifierType AEUtils::TranslatePTQuantifierFlag(PSFlagValue in_flag)
{
    // DISTINCT shares this flag type but is no quantifier of a comparison, so it ends in the
    // throwing default.
    switch (in_flag)
    {
    case PS_FLAG_ALL:
        return SE_QUANT_ALL;
    case PS_FLAG_ANY:
        return SE_QUANT_ANY;
    default:
        SE_THROW_INVALID_ARG();
    }
}

void AEUtils::CheckNameUniqueness(bool in_caseSensitive, const std::vector<talvo_wstring>& in_names,
                                  const talvo_wstring& in_correlationName)
{
    // The names Id and ID pass the case-sensitive check together and fail the other one.
    if (in_caseSensitive)
    {
        std::set<talvo_wstring> seen;
        CheckUnique(seen, in_names, in_correlationName);
        return;
    }
    std::set<talvo_wstring, NoCaseLess> seen;
    CheckUnique(seen, in_names, in_correlationName);
}

void AEUtils::CheckNativeParameterForNullMetadata(Support::AutoVector<Support::SqlTypeMetadata>& in_parameterTypes)
{
    for (size_t i = 0; i < in_parameterTypes.size(); ++i)
    {
        // A null entry stands for a parameter whose type is not known. The first one ends the
        // check, and the error shows the type as NULL; an empty vector passes.
        if (nullptr == in_parameterTypes[i])
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE_SPECIFIED), {talvo_wstring("NULL")}));
        }
    }
}
}
}

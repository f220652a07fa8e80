/*
 * Builds a native query node from three children: the query text, the PASSING clause and the
 * column definitions. The columns are built first, then the PASSING values, since the data engine
 * needs the text and the parameter names to create the result set. Values, types and names travel
 * as three parallel sequences, in which one index describes one parameter. The result set sees the
 * types before they are checked, and the finished node receives all the parts.
 */
#include "SQLEngine/AEBuilder/Relational/AENativeRelationExprBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtNativeResultSet.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSIntervalDataTypeParseNode.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IStatement.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;
using Support::SqlTypeMetadata;
using Support::talvo_wstring;

namespace
{
    // GetNonTerminalType is asked only once the data type shows a parent node.
    bool IsNativeNodeOf(PSParseNode* in_node, PSNonTerminalType in_type)
    {
        return (PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType());
    }

    // The factory belongs to the connection of the context's statement, so the context must
    // already have both.
    AutoPtr<SqlTypeMetadata> NewTypeMetadata(DSIExtDataEngineContext& in_context, talvo_int16 in_sqlType)
    {
        return in_context.GetStatement()->GetParentConnection()->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
            in_sqlType, false);
    }

    // An interval keeps its leading and fractional seconds precisions, as a declared column does.
    AutoPtr<SqlTypeMetadata> IntervalMetadata(DSIExtDataEngineContext& in_context, PSParseNode* in_node)
    {
        // The cast is unchecked: callers must have seen PS_DT_INTERVAL_DATATYPE on the node first,
        // as both calls in PassingType do.
        PSIntervalDataTypeParseNode* interval = static_cast<PSIntervalDataTypeParseNode*>(in_node);
        AutoPtr<SqlTypeMetadata> metadata = NewTypeMetadata(in_context, interval->GetSqlType());
        // The two precisions go to different fields: INTERVAL DAY(3) TO SECOND(6) gives an
        // interval precision of 3 and a precision of 6.
        metadata->SetIntervalPrecision(static_cast<talvo_int32>(interval->GetLeadingFieldPrecision()));
        metadata->SetPrecision(static_cast<talvo_int16>(interval->GetFractionalSecondsPrecision()));
        return metadata;
    }

    // The type a PASSING definition declares; a null node takes the value's own type.
    AutoPtr<SqlTypeMetadata> PassingType(DSIExtDataEngineContext& in_context, PSParseNode* in_type, AEValueExpr& in_value)
    {
        if (IsNull(in_type))
        {
            // A marker has no type before it stands in a tree: the native result set may give one.
            if (AEUtils::IsDynamicParameter(in_value))
            {
                // The empty pointer still takes a place in the caller's metadata, so later
                // parameters keep their index.
                return AutoPtr<SqlTypeMetadata>();
            }
            // A copy, because the metadata vector owns its entries while the value keeps its own
            // type.
            return in_value.GetMetadata()->Clone();
        }
        // An interval can stand directly as the type or as the first child of a data type node, as
        // handled further down; both forms end in IntervalMetadata.
        if (PS_DT_INTERVAL_DATATYPE == in_type->GetDataType())
        {
            return IntervalMetadata(in_context, in_type);
        }
        if (!IsNativeNodeOf(in_type, PS_NT_DATA_TYPE) || (0 == in_type->GetChildCount()))
        {
            SE_THROW_INVALID_PT();
        }
        PSParseNode* name = in_type->GetChild(0);
        if (PS_DT_INTERVAL_DATATYPE == name->GetDataType())
        {
            return IntervalMetadata(in_context, name);
        }
        // Length, precision and scale written after the name are not read.
        const talvo_wstring typeName = AEReadNamePart(name, SE_ERR_INVALID_SQL_TYPE_SPECIFIED);
        const talvo_int16 sqlType = in_context.GetSqlTypeForTypeName(typeName);
        // Zero means that the context knows no type of this name.
        if (0 == sqlType)
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE_SPECIFIED), {typeName}));
        }
        return NewTypeMetadata(in_context, sqlType);
    }
}

// Each pass of the loop appends one entry to each of the three sequences, so they stay equal in
// length. Entries already there are kept, as nothing is cleared.
void Talvo::SQLEngine::BuildNativePassingClause(PSParseNode& in_passingClause, SharedPtr<AEQueryScope> in_scope,
                                                AEValueList& io_values,
                                                Support::AutoVector<SqlTypeMetadata>& io_metadata,
                                                std::vector<talvo_wstring>& io_names)
{
    TALVO_ASSERT(IsNativeNodeOf(&in_passingClause, PS_NT_PASSING_CLAUSE_LIST) && !in_scope.IsNull());
    DSIExtDataEngineContext& context = *in_scope->GetDataEngine()->GetContext();
    AEValueExprBuilder valueBuilder(in_scope);
    for (size_t i = 0; i < in_passingClause.GetChildCount(); ++i)
    {
        PSParseNode* definition = in_passingClause.GetChild(i);
        TALVO_ASSERT(IsNativeNodeOf(definition, PS_NT_PASSING_CLAUSE_DEFINITION) &&
                     (3 == definition->GetChildCount()));
        PSParseNode* name = definition->GetChild(0);
        // A null node is allowed and stands for an unnamed parameter; a name that is present must
        // be an identifier.
        if (!IsNull(name) && (PS_DT_IDENTIFIER != name->GetDataType()))
        {
            SE_THROW_INVALID_PT();
        }
        io_names.push_back(AEReadNamePart(name, SE_ERR_EMPTY_NAME));
        // The value is built before its type is worked out, because a definition without a type
        // takes the type from the built value.
        SharedPtr<AEValueExpr> value = valueBuilder.Build(definition->GetChild(1));
        io_metadata.push_back(PassingType(context, definition->GetChild(2), *value).Detach());
        io_values.AddNode(value);
    }
}

AENativeRelationExprBuilder::AENativeRelationExprBuilder(SharedPtr<AEQueryScope> in_scope) :
    AEBuilderBaseT(std::move(in_scope))
{
    if (m_queryScope.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

void AENativeRelationExprBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_NATIVE_QUERY == in_node->GetNonTerminalType()));
    BuildNativeQuery(in_node);
    TALVO_ASSERT(!m_nodePtr.IsNull());
}

void AENativeRelationExprBuilder::BuildNativeQuery(PSNonTerminalParseNode* in_node)
{
    // Only the text is required to be a literal; the PASSING clause and the column definitions may
    // be null nodes, but their places must exist.
    if ((3 != in_node->GetChildCount()) || IsNull(in_node->GetChild(0)) ||
        (PS_DT_LITERAL != in_node->GetChild(0)->GetDataType()))
    {
        SE_THROW_INVALID_PT();
    }
    const talvo_wstring text = in_node->GetChild(0)->ToString();

    // Without definitions this list stays empty, and the node still receives a list, not a null
    // pointer.
    AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
    PSParseNode* definitions = in_node->GetChild(2);
    if (!IsNull(definitions))
    {
        // A definition list that is present must hold at least one column; leaving columns out is
        // expressed by a null node alone.
        if (!IsNativeNodeOf(definitions, PS_NT_COLUMN_DEFINITION_LIST) || (0 == definitions->GetChildCount()))
        {
            SE_THROW_INVALID_PT();
        }
        for (size_t i = 0; i < definitions->GetChildCount(); ++i)
        {
            PSParseNode* definition = definitions->GetChild(i);
            AutoPtr<DSI::IColumn> column = CreateColumn(definition, *m_queryScope);
            PSParseNode* nameNode = definition->GetChild(0);
            // The name being added decides how it is compared with the earlier ones: a quoted name
            // follows the scope's rule for quoted identifiers, another the rule for plain ones.
            // Where plain names ignore case, the unquoted definitions id and ID collide.
            const bool caseSensitive = (!IsNull(nameNode) && nameNode->IsQuoted())
                                           ? m_queryScope->IsQuotedIdentifierCaseSensitive()
                                           : m_queryScope->IsIdentifierCaseSensitive();
            // This reference points into the column's metadata, so the comparisons must be
            // finished before the column moves into the list.
            const talvo_wstring& name = column->GetColumnMetadata()->m_name;
            for (talvo_uint16 c = 0; c < columns->GetColumnCount(); ++c)
            {
                if (columns->GetColumn(c)->GetColumnMetadata()->m_name.IsEqual(name, caseSensitive))
                {
                    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_UNIQUE_COL_REF), {name}));
                }
            }
            columns->AddColumn(std::move(column));
        }
    }

    AutoPtr<AEValueList> values(new AEValueList());
    Support::AutoVector<SqlTypeMetadata> metadata;
    std::vector<talvo_wstring> names;
    PSParseNode* passing = in_node->GetChild(1);
    TALVO_ASSERT(nullptr != passing);
    if (!IsNull(passing))
    {
        BuildNativePassingClause(*passing, m_queryScope, *values, metadata, names);
    }

    // The names are needed at creation, so the PASSING clause must be complete by now; without
    // one, names is empty.
    SharedPtr<DSIExtNativeResultSet> resultSet = m_queryScope->GetDataEngine()->CreateNativeResultSet(text, names);
    TALVO_ASSERT(!resultSet.IsNull());
    // The order of these two calls matters. An untyped marker has a null entry, for which the
    // result set may supply a type; checking first would refuse the marker too early.
    resultSet->SetParameterMetadata(metadata, true);
    AEUtils::CheckNativeParameterForNullMetadata(metadata);
    m_nodePtr.Attach(new AENativeRelationalExpr(resultSet, std::move(values), metadata, names, std::move(columns)));
}

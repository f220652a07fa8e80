/*
 * Turns the parse node of a procedure call into an AEProcedure node. The name is read and the
 * procedure opened through the data engine before the arguments are built, because empty
 * parentheses are expanded from the opened procedure's own parameter metadata. An AEProcCallInfo
 * carries the procedure, the argument list and the return-value flag from step to step, and gives
 * its list up to the finished node.
 */
#include "SQLEngine/AEBuilder/Relational/AEProcedureBuilder.h"

#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/AEBuilder/Value/AEValueExprBuilder.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/Core/SEUtils.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Parser/PSParseNodes.h"

#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;
using Support::talvo_wstring;

namespace
{
    // Null and empty both count as not given; the answer only shapes the error text for an unknown
    // procedure.
    bool IsNamePartGiven(const talvo_wstring& in_part)
    {
        return !in_part.IsNull() && (0 < in_part.GetLength());
    }

    // An absent part stays null, as the engine is asked for it.
    talvo_wstring NamePartText(PSParseNode* in_node)
    {
        return IsNull(in_node) ? talvo_wstring() : AEReadName(in_node, SE_ERR_STORED_PROCEDURE_NOT_FOUND);
    }
}

AEProcedureBuilder::AEProcedureBuilder(DSIExtSqlDataEngine* in_dataEngine) :
    AEBuilderBaseT(SharedPtr<AEQueryScope>()), m_dataEngine(in_dataEngine)
{
    TALVO_ASSERT(nullptr != in_dataEngine);
}

void AEProcedureBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_PROCEDURE_CALL == in_node->GetNonTerminalType()));
    BuildProcedureCall(in_node);
}

void AEProcedureBuilder::BuildProcedureCall(PSNonTerminalParseNode* in_node)
{
    // Child 0 is the return-value target, a null node when none is written, and child 1 the
    // procedure. The count is tested first, so that GetChild(1) is asked only when it exists.
    if ((2 != in_node->GetChildCount()) || IsNull(in_node->GetChild(1)))
    {
        SE_THROW_INVALID_PT();
    }
    AEProcCallInfo info = BuildProcInfo(*in_node);
    m_nodePtr.Attach(new AEProcedure(info.m_procedure, std::move(info.m_arguments), info.m_hasReturnValue));
}

AEProcCallInfo AEProcedureBuilder::BuildProcInfo(PSNonTerminalParseNode& in_node)
{
    // Tested again because this method is public and can be reached without BuildProcedureCall.
    if (2 != in_node.GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    PSParseNode* procedure = in_node.GetChild(1);
    TALVO_ASSERT((nullptr != procedure) && (0 < procedure->GetChildCount()));
    PSParseNode* nameNode = procedure->GetChild(0);
    // The name node is a pair: an optional qualifier, itself catalog and schema, and then the
    // plain name.
    TALVO_ASSERT((nullptr != nameNode) && (2 == nameNode->GetChildCount()) && (nullptr != nameNode->GetChild(1)));
    const talvo_wstring name = AEReadName(nameNode->GetChild(1), SE_ERR_STORED_PROCEDURE_NOT_FOUND);
    talvo_wstring catalog;
    talvo_wstring schema;
    PSParseNode* qualifier = nameNode->GetChild(0);
    if (!IsNull(qualifier))
    {
        TALVO_ASSERT(2 == qualifier->GetChildCount());
        catalog = NamePartText(qualifier->GetChild(0));
        schema = NamePartText(qualifier->GetChild(1));
    }
    DSIExtDataEngineContext* context = m_dataEngine->GetContext().Get();
    // Comes before the lookup, so that OpenProcedure and the error text below both use the parts
    // as this call leaves them.
    AEUtils::AdjustCatalogAndSchema(context, catalog, schema, true);

    AEProcCallInfo info;
    info.m_procedure = m_dataEngine->OpenProcedure(catalog, schema, name);
    if (info.m_procedure.IsNull())
    {
        const Support::AttributeData* separator = context->GetProperty(DSI::DSI_CONN_CATALOG_NAME_SEPARATOR);
        const talvo_wstring sep = (nullptr == separator) ? talvo_wstring::Empty() : separator->GetWStringValue();
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_STORED_PROCEDURE_NOT_FOUND),
                                        {GetSchemaQualifiedNameForEntity(IsNamePartGiven(schema), catalog, schema, name, sep)}));
    }
    BuildParamsList(in_node, info);
    return info;
}

void AEProcedureBuilder::BuildParamsList(PSNonTerminalParseNode& in_node, AEProcCallInfo& io_info)
{
    io_info.m_hasReturnValue = false;
    io_info.m_arguments.Attach(new AEValueList());
    AEValueExprBuilder builder(AEQueryScope::CreateQueryScope(*m_dataEngine));

    PSParseNode* returnValue = in_node.GetChild(0);
    TALVO_ASSERT(nullptr != returnValue);
    if (!IsNull(returnValue))
    {
        io_info.m_hasReturnValue = true;
        // The flag is what tells this first argument from the written ones: {? = call p(1, 2)}
        // gives three arguments with the flag set, CALL p(1, 2) gives two without it.
        io_info.m_arguments->AddNode(builder.Build(returnValue));
    }

    PSParseNode* procedure = in_node.GetChild(1);
    TALVO_ASSERT(nullptr != procedure);
    PSParseNode* arguments = (1 < procedure->GetChildCount()) ? procedure->GetChild(1) : nullptr;
    // A call without parentheses ends here, with at most the return-value target in the list; the
    // declared parameters are not consulted.
    if ((nullptr == arguments) || IsNull(arguments))
    {
        return;
    }
    if (0 == arguments->GetChildCount())
    {
        // Empty parentheses: every input of the procedure with its default.
        const std::vector<DSIExtParameterMetadata*>* declared = io_info.m_procedure->GetParameters();
        // No metadata, or a return value alone, leaves nothing to fill in. An empty vector passes
        // this test, but the loop below then adds nothing.
        if ((nullptr == declared) ||
            ((1 == declared->size()) && (SQL_RETURN_VALUE == (*declared)[0]->GetParameterType())))
        {
            return;
        }
        DSIExtDataEngineContext* context = m_dataEngine->GetContext().Get();
        for (size_t i = 0; i < declared->size(); ++i)
        {
            if (SQL_RETURN_VALUE == (*declared)[i]->GetParameterType())
            {
                continue;
            }
            // The number is the one-based place in the declared list, with the return value
            // counted: if that is entry 0, the parameters at 1 and 2 get the numbers 2 and 3.
            SharedPtr<AEParameter> parameter(new AEParameter(static_cast<talvo_uint16>(i + 1), true, context));
            context->AddParameter(parameter.Get());
            io_info.m_arguments->AddNode(parameter);
        }
        return;
    }
    for (size_t i = 0; i < arguments->GetChildCount(); ++i)
    {
        io_info.m_arguments->AddNode(builder.Build(arguments->GetChild(i)));
    }
}

// The SQL data engine's road from statement text to query executor: parse, build, settle the
// parameters' types, dump the trees the properties ask for, and hand the tree to the executor hook.

#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"

#include "DSI/Core/IStatement.h"
#include "SQLEngine/AEBuilder/AEAetBuilder.h"
#include "SQLEngine/AETree/AETreeLog.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/Parser/PSParameterParseNode.h"
#include "SQLEngine/Parser/PSParseTreeLog.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Pipeline/DSIExtQueryExecutor.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
using Support::AttributeData;
using Support::AutoPtr;
using Support::talvo_wstring;

namespace
{
    constexpr const char* PREPARE_LOG_NAMESPACE = "Talvo::SQLEngine";
    constexpr const char* PREPARE_LOG_CLASS = "DSIExtSqlDataEngine";

    // Bits of the algebra-tree log mask that this road reads.
    constexpr talvo_uint32 AETREE_LOG_PRE_OPTIMIZE = 0x01;
    constexpr talvo_uint32 AETREE_LOG_GRAPHVIZ = 0x20;

    // A switch of these properties is on only for the text "Y" exactly.
    bool IsExactlyY(const AttributeData* in_value)
    {
        static const talvo_wstring s_y(L"Y");
        return (nullptr != in_value) && (Support::ATTR_WSTRING == in_value->GetType()) &&
               (s_y == in_value->GetWStringValue());
    }

    // Each parameter's type is worked out from its place in the tree, which the executor no
    // longer has to hand once it describes the parameters.
    void SettleParameterTypes(const DSIExtDataEngineContext& in_context)
    {
        for (AEParameter* param : in_context.GetNonDefaultParameters())
        {
            TALVO_ASSERT(param);
            param->GetMetadata();
        }
    }

    // The ODBC layer numbers markers with a signed 16-bit count (SQLNumParams): a statement with
    // more is refused before its tree is built, which for tens of thousands of markers took
    // seconds only to fail at the first descriptor call.
    constexpr size_t MAX_NUMBERED_PARAMETERS = 32767;

    void CheckParameterCount(PSParseNode* in_root)
    {
        size_t highest = 0;
        // Room for a small statement's open nodes at once, not grown by doubling.
        std::vector<PSParseNode*> pending;
        pending.reserve(32);
        pending.push_back(in_root);
        while (!pending.empty())
        {
            PSParseNode* node = pending.back();
            pending.pop_back();
            if (nullptr == node)
            {
                continue;
            }
            if (PS_DT_PARAMETER == node->GetDataType())
            {
                const PSParameterParseNode& parameter = *static_cast<PSParameterParseNode*>(node);
                if (!parameter.IsDefaultValue() && (parameter.GetIndex() > highest))
                {
                    highest = parameter.GetIndex();
                }
                continue;
            }
            for (size_t i = 0; i < node->GetChildCount(); ++i)
            {
                pending.push_back(node->GetChild(i));
            }
        }
        if (highest > MAX_NUMBERED_PARAMETERS)
        {
            TALVO_THROW(SESqlEngineException(Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION,
                                             talvo_wstring(L"TooManyNumberedParameters"),
                                             {Support::NumberConverter::ConvertUInt64ToWString(highest),
                                              Support::NumberConverter::ConvertUInt64ToWString(
                                                  MAX_NUMBERED_PARAMETERS)}));
        }
    }

    void LogPreOptimizeTree(DSIExtDataEngineContext& in_context, AEStatement& in_statement)
    {
        const talvo_uint32 mask = in_context.GetProperty(DSIEXT_DATAENGINE_LOG_AETREE)->GetUInt32Value();
        if (0 == (mask & AETREE_LOG_PRE_OPTIMIZE))
        {
            return;
        }
        {
            AETreeLog log(talvo_wstring(L"AETree.log"));
            TALVO_LOG_TRACE(&log, PREPARE_LOG_NAMESPACE, PREPARE_LOG_CLASS, "Prepare", "%s",
                            "Pre-Optimize ==========================================================");
            log.DumpToLog(&in_statement);
        }
        if (0 != (mask & AETREE_LOG_GRAPHVIZ))
        {
            AEGraphVizLog graph(talvo_wstring(L"AETreePreOptimize.dot"));
            graph.DumpToLog(&in_statement);
        }
    }
}

AutoPtr<DSI::IQueryExecutor> DSIExtSqlDataEngine::Prepare(const talvo_wstring& in_sqlQuery, bool)
{
    const bool relaxLimits = IsExactlyY(GetProperty(DSIEXT_DATAENGINE_RELAX_PARSER_LIMITS));
    // Held to the end: the executor is made before the parse tree goes.
    AutoPtr<PSRootParseNode> parseTree(PSParser::Parse(m_statement->GetParentConnection(), in_sqlQuery, relaxLimits));
    if (parseTree.IsNull() || (nullptr == parseTree->GetRootNode()))
    {
        SE_THROW_INVALID_PT();
    }
    CheckParameterCount(parseTree->GetRootNode());
    Support::SharedPtr<DSIExtDataEngineContext> context = GetContext();
    OnSqlParsed(in_sqlQuery, *parseTree);

    AutoPtr<AEStatement> statement = AEAetBuilder::Build(parseTree->GetRootNode(), this);
    try
    {
        SettleParameterTypes(*context);
        LogPreOptimizeTree(*context, *statement);
        AutoPtr<AEStatements> statements(new AEStatements());
        statements->AddStatement(std::move(statement));
        // A tree parsed without the limits is not the one a strict parse would give or refuse.
        m_preparedParseTree = relaxLimits ? nullptr : &parseTree;
        AutoPtr<DSI::IQueryExecutor> executor = CreateQueryExecutor(std::move(statements));
        m_preparedParseTree = nullptr;
        return executor;
    }
    catch (...)
    {
        m_preparedParseTree = nullptr;
        // The built tree is gone or going; the context outlives it and must not keep its
        // parameters, which a later reader of the lists would meet freed.
        statement = AutoPtr<AEStatement>();
        context->SettleParameters(0, false);
        throw;
    }
}

void DSIExtSqlDataEngine::OnSqlParsed(const talvo_wstring&, PSRootParseNode& in_parseTree)
{
    if (!IsExactlyY(GetProperty(DSIEXT_DATAENGINE_LOG_PARSETREE)))
    {
        return;
    }
    PSParseTreeLog log(talvo_wstring(L"ParseTree.log"));
    TALVO_LOG_TRACE(&log, PREPARE_LOG_NAMESPACE, PREPARE_LOG_CLASS, "OnSqlParsed", "%s",
                    "ParseTree ==========================================================");
    log.DumpParseTreeToLog(in_parseTree.GetRootNode());
}

AutoPtr<PSRootParseNode> DSIExtSqlDataEngine::TakeParseTree()
{
    return (nullptr == m_preparedParseTree) ? AutoPtr<PSRootParseNode>() : std::move(*m_preparedParseTree);
}

AutoPtr<DSI::IQueryExecutor> DSIExtSqlDataEngine::CreateQueryExecutor(AutoPtr<AEStatements> in_statements)
{
    AutoPtr<DSIExtQueryExecutor> executor(
        new DSIExtQueryExecutor(std::move(in_statements), GetContext(), m_statement->GetLog()));
    executor->PrepareResults();
    return AutoPtr<DSI::IQueryExecutor>(executor.Detach());
}
}
}

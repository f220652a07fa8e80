/*
 * Takes one statement through a fixed sequence of tree passes that rewrite it in place, with an
 * optional dump of the tree after a pass. The constructor draws the shared inputs of the passes
 * from the executor context, and Optimize hands them to pass objects that live for a single call.
 * The dump mask and the open log sit in one helper object per call, so the pass sequence carries
 * no logging conditions of its own. The order of the passes matters, since a pass works on the
 * tree that the one before it left.
 */
#include "SQLEngine/AEOptimizer/AETalvoOptimizer.h"

#include "SQLEngine/AEOptimizer/AEDeMorgansProcessor.h"
#include "SQLEngine/AEOptimizer/AEFilterOptimizer.h"
#include "SQLEngine/AEOptimizer/AEPassdownOpOptimizer.h"
#include "SQLEngine/AEOptimizer/AEReorderer.h"
#include "SQLEngine/AEOptimizer/AEValueExprSimplifier.h"
#include "SQLEngine/AETree/AETreeLog.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtOperationHandlerFactory.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <memory>

using namespace Talvo::SQLEngine;
using Talvo::Support::AttributeData;
using Talvo::Support::talvo_wstring;

namespace
{
    /// A tree dump after a pass: its bit of property 4, its label and its GraphViz file.
    struct DumpStep
    {
        // Tested against the mask alone, so two steps sharing a bit could not be switched
        // separately.
        talvo_uint32 bit;
        const char* label;
        const wchar_t* graphFile;
    };

    // A modifier rather than a step: After tests it only once the step's own bit has matched. A
    // mask of 0x22 writes the Post-ReOrder dump to the log and to its graph file, while 0x20 alone
    // opens the log and dumps nothing.
    constexpr talvo_uint32 LOG_GRAPHVIZ = 0x20;
    constexpr DumpStep POST_DEMORGAN = {0x10, "Post-DeMorgan's", L"AETreePostDeMorgan.dot"};
    constexpr DumpStep POST_REORDER = {0x02, "Post-ReOrder", L"AETreePostReOrder.dot"};
    constexpr DumpStep POST_OPTIMIZE = {0x04, "Post-Optimize", L"AETreePostOptimize.dot"};
    constexpr DumpStep POST_SIMPLIFY = {0x40, "Post-Simplify", L"AETreePostSimplify.dot"};
    constexpr DumpStep POST_PASSDOWN = {0x08, "Post-Passdown", L"AETreePostPassdown.dot"};

    // Case-sensitive: "y" is off.
    bool IsY(const AttributeData* in_value)
    {
        // An absent property counts as off.
        return (nullptr != in_value) && (talvo_wstring(L"Y") == in_value->GetWStringValue());
    }

    // Lets the constructor's initializer list assert a pointer before storing it.
    template <typename T>
    T* CheckAndDeref(T* in_toCheckAndDeref)
    {
        TALVO_ASSERT(in_toCheckAndDeref);
        return in_toCheckAndDeref;
    }

    /// The dumps of one Optimize call, over a tree log open for the call when the mask is not 0.
    class TreeDumps
    {
    public:
        explicit TreeDumps(talvo_uint32 in_mask) : m_mask(in_mask)
        {
            if (0 != m_mask)
            {
                // The log exists exactly when the mask is not 0. After relies on this: a matching
                // step bit implies a nonzero mask, so m_log can be dereferenced there without a
                // test.
                m_log.reset(new AETreeLog(talvo_wstring(L"AETree.log")));
            }
        }

        void After(const DumpStep& in_step, AEStatement* in_statement)
        {
            if (0 == (m_mask & in_step.bit))
            {
                return;
            }
            TALVO_LOG_TRACE(m_log.get(), "Talvo::SQLEngine", "AETalvoOptimizer", "Optimize",
                            "%s ==========================================================", in_step.label);
            m_log->DumpToLog(in_statement);
            if (0 != (m_mask & LOG_GRAPHVIZ))
            {
                AEGraphVizLog(talvo_wstring(in_step.graphFile)).DumpToLog(in_statement);
            }
        }

    private:
        const talvo_uint32 m_mask;
        std::unique_ptr<AETreeLog> m_log;
    };
}

AETalvoOptimizer::AETalvoOptimizer(DSIExtExecutorContext& in_context, unsigned long in_parameterSetCount)
    : m_factory(in_context.GetOperationHandlerFactory()),
      m_passdownInfo(CheckAndDeref(in_context.GetPassdownInformation())),
      m_context(CheckAndDeref(in_context.GetDataEngineContext()))
{
    if (nullptr != m_factory)
    {
        m_factory->SetParameterSetCount(in_parameterSetCount);
    }
}

void AETalvoOptimizer::Optimize(AEStatement* io_node)
{
    TALVO_ASSERT_MSG(io_node, "%s", "io_node");
    TreeDumps dumps(m_context->GetProperty(DSIEXT_DATAENGINE_LOG_AETREE)->GetUInt32Value());
    if (IsY(m_context->GetProperty(DSIEXT_DATAENGINE_OPTIMIZE)))
    {
        AEDeMorgansProcessor::apply(*m_context, io_node);
        dumps.After(POST_DEMORGAN, io_node);
        // Statements other than queries get De Morgan and the pass-down, but none of the passes in
        // this block.
        if (AE_NT_STMT_QUERY == io_node->GetNodeType())
        {
            // Runs before the filter push-down, while the WHERE condition still stands in its
            // Select above the cross joins, which is the shape the reorderer works on.
            AEReorderer(*m_context).Optimize(io_node);
            dumps.After(POST_REORDER, io_node);
            AEFilterOptimizer(*m_context, *m_passdownInfo).Optimize(io_node);
            dumps.After(POST_OPTIMIZE, io_node);
            AEValueExprSimplifier().Optimize(io_node);
            dumps.After(POST_SIMPLIFY, io_node);
        }
    }
    AEPassdownOpOptimizer(m_factory).Optimize(io_node);
    dumps.After(POST_PASSDOWN, io_node);
    if (IsY(m_context->GetProperty(DSIEXT_DATAENGINE_USE_RESULT_CACHE)))
    {
        // Comes after the last rewrite, so the caching decision is made on the nodes that remain
        // in the final tree.
        for (AETreeWalker walker(io_node); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (node->IsRelationalExpr())
            {
                node->GetAsRelationalExpr()->EvaluateUseCaching();
            }
        }
    }
}
